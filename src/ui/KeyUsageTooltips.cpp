#include "ui/KeyUsageTooltips.h"

#include <QPushButton>

#include "profile/SlotLabels.h"
#include "ui/QtText.h"

namespace quenvar {

void KeyUsageTooltips::Update(std::span<QPushButton* const, kSlotCount> buttons,
                              const ModeBlock& block, int mode, int tab) {
  m_texts.Compute(std::span<const Byte, kBlockSize>(block.bytes), mode, tab);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string_view text =
        SlotExistsInMode(slot, mode) ? m_texts.Text(slot) : std::string_view();
    std::string& shown = m_shown[static_cast<std::size_t>(slot)];
    if (text == shown)
      continue;
    shown = text;
    buttons[static_cast<std::size_t>(slot)]->setToolTip(Utf8(text));
  }
}

}  // namespace quenvar

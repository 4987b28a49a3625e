#include "ui/KeyUsageTooltips.h"

#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include "editing/ProfileEditor.h"
#include "profile/SlotLabels.h"
#include "ui/QtText.h"

namespace quenvar {

void KeyUsageTooltips::Watch(QWidget* page, std::span<QPushButton* const, kSlotCount> buttons) {
  m_page = page;
  page->installEventFilter(this);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QPushButton* button = buttons[static_cast<std::size_t>(slot)];
    m_buttons[static_cast<std::size_t>(slot)] = button;
    button->installEventFilter(this);
  }
}

void KeyUsageTooltips::Refresh() {
  const int mode = m_editor.Mode();
  m_texts.Compute(std::span<const Byte, kBlockSize>(m_editor.Working().bytes), mode,
                  m_editor.Tab());
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string_view text =
        SlotExistsInMode(slot, mode) ? m_texts.Text(slot) : std::string_view();
    std::string& shown = m_shown[static_cast<std::size_t>(slot)];
    if (text == shown)
      continue;
    shown = text;
    m_buttons[static_cast<std::size_t>(slot)]->setToolTip(Utf8(text));
  }
}

bool KeyUsageTooltips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return false;
  Refresh();
  if (watched != m_page)
    return false;  // the button shows its own, now current, tooltip
  // Over a button that lets the pointer through: show that button's tooltip.
  const auto* help = static_cast<const QHelpEvent*>(event);
  for (QPushButton* button : m_buttons) {
    if (button->isVisible() && button->rect().contains(button->mapFromGlobal(help->globalPos())) &&
        !button->toolTip().isEmpty()) {
      QToolTip::showText(help->globalPos(), button->toolTip(), button);
      return true;
    }
  }
  return false;
}

}  // namespace quenvar

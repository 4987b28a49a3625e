// The assignment buttons' tooltips: the key a button holds and the other profiles of the mode
// that use it ("Q — F3: ○-1, F7: △"). The texts come from KeyUsageTexts, which does the work
// in plain C++; a tooltip is set only when its text changed, so a redraw that changes nothing
// costs one pass over the block and 37 comparisons.
#pragma once

#include <array>
#include <span>
#include <string>

#include "profile/KeyUsage.h"
#include "profile/ProfileSet.h"

class QPushButton;

namespace quenvar {

class KeyUsageTooltips {
 public:
  // `buttons` in slot order. A slot that does not exist in `mode` gets no tooltip, as its button
  // shows no key.
  void Update(std::span<QPushButton* const, kSlotCount> buttons, const ModeBlock& block, int mode,
              int tab);

 private:
  KeyUsageTexts m_texts;
  std::array<std::string, kSlotCount> m_shown;  // what each button's tooltip holds, UTF-8
};

}  // namespace quenvar

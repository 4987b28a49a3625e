// The texts by which a person knows a slot: its group and its label in each console mode.
#pragma once

#include <array>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

enum class SlotGroup { DPad, TurboButtons, CentreButtons, LeftStick, DPadOrLeftStick, Special };

// The label of `slot` in `mode` (UTF-8); empty where the slot has no label in that mode (slot 11
// outside mode 1). Modes other than 1, 2 and 3 use the mode 0 texts.
std::string_view SlotLabel(int slot, int mode);

// The caption of the group the slot's button sits in on the page (UTF-8).
SlotGroup GroupOf(int slot);
std::string_view GroupCaption(SlotGroup group);

// True for the eleven slots with a turbo selector: 6, 7, 8, 9, 12..17, 26.
bool HasTurbo(int slot);

// Items of the page's turbo, stick and Y-axis selectors; the item index is the value stored.
inline constexpr std::array<std::string_view, 3> kTurboItems = {" ", "連射ホールド", "連射"};
inline constexpr std::array<std::string_view, 2> kStickItems = {"左スティック", "右スティック"};
inline constexpr std::array<std::string_view, 2> kYAxisItems = {"通常", "反転"};

// Texts of a turbo value (value AND 3; 3 gives an empty text), of the stick and Y-axis settings.
std::string_view TurboText(Byte turbo);
std::string_view StickText(bool rightStick);  // "左スティック" / "右スティック"
std::string_view YAxisText(bool invertY);     // "通常" / "反転"

}  // namespace quenvar

// The texts by which a person knows a slot: its group and its label in each console mode.
#pragma once

#include <array>
#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

enum class SlotGroup { DPad, TurboButtons, CentreButtons, LeftStick, DPadOrLeftStick, Special };

// The captions of the page's groups, which the command-line tool uses as group names too.
inline constexpr std::string_view kDPadCaption = QUENVAR_TR_NOOP("Quenvar", "十字キー");
// The second word stands above the turbo column on the page: 19 spaces.
inline constexpr std::string_view kTurboButtonsCaption =
    QUENVAR_TR_NOOP("Quenvar", "ボタン                   連射/連射ホールド");
inline constexpr std::string_view kCentreButtonsCaption = QUENVAR_TR_NOOP("Quenvar", "ボタン");
inline constexpr std::string_view kLeftStickCaption = QUENVAR_TR_NOOP("Quenvar", "左スティック");
inline constexpr std::string_view kDPadOrLeftStickCaption =
    QUENVAR_TR_NOOP("Quenvar", "十字キー/左スティック");
inline constexpr std::string_view kSpecialCaption = QUENVAR_TR_NOOP("Quenvar", "特殊動作");
// The group of the stick the mouse drives, and the captions of its four settings (the names of
// those settings wherever they are shown).
inline constexpr std::string_view kMouseStickCaption = QUENVAR_TR_NOOP("Quenvar", "マウス移動");
inline constexpr std::string_view kStickCaption = QUENVAR_TR_NOOP("Quenvar", "割り当て");
inline constexpr std::string_view kYAxisCaption = QUENVAR_TR_NOOP("Quenvar", "マウスY軸");
inline constexpr std::string_view kDeadZoneCaption = QUENVAR_TR_NOOP("Quenvar", "デッドゾーン");
inline constexpr std::string_view kSensitivityCaption = QUENVAR_TR_NOOP("Quenvar", "マウス感度");

// The touch pad exists only on the console of mode 1: elsewhere its slot has no label and its
// button shows nothing, whatever the slot holds.
inline constexpr int kTouchPadSlot = 11;
inline constexpr int kTouchPadMode = 1;
constexpr bool SlotExistsInMode(int slot, int mode) {
  return slot != kTouchPadSlot || mode == kTouchPadMode;
}

// The label of `slot` in `mode` (UTF-8); empty where the slot does not exist in that mode
// (SlotExistsInMode). Modes other than 1, 2 and 3 use the mode 0 texts.
std::string_view SlotLabel(int slot, int mode);

// The caption of the group the slot's button sits in on the page (UTF-8).
SlotGroup GroupOf(int slot);
std::string_view GroupCaption(SlotGroup group);

// True for the eleven slots with a turbo selector: 6, 7, 8, 9, 12..17, 26.
bool HasTurbo(int slot);

// Items of the page's turbo, stick and Y-axis selectors; the item index is the value stored.
inline constexpr std::array<std::string_view, 3> kTurboItems = {
    " ", QUENVAR_TR_NOOP("Quenvar", "連射ホールド"), QUENVAR_TR_NOOP("Quenvar", "連射")};
inline constexpr std::array<std::string_view, 2> kStickItems = {
    QUENVAR_TR_NOOP("Quenvar", "左スティック"), QUENVAR_TR_NOOP("Quenvar", "右スティック")};
inline constexpr std::array<std::string_view, 2> kYAxisItems = {QUENVAR_TR_NOOP("Quenvar", "通常"),
                                                                QUENVAR_TR_NOOP("Quenvar", "反転")};

// Texts of a turbo value (value AND 3; 3 gives an empty text), of the stick and Y-axis settings.
std::string_view TurboText(Byte turbo);
std::string_view StickText(bool rightStick);  // "左スティック" / "右スティック"
std::string_view YAxisText(bool invertY);     // "通常" / "反転"

}  // namespace quenvar

/*
 * Answers text questions about a slot from one constant table indexed by slot number, so a slot's
 * labels, group and turbo flag sit in the same row and cannot drift apart. The slot lookups test
 * the range before they index, and an outside number gets a harmless default instead of a failure.
 * The setting texts come from the item arrays in the header, indexed by the stored value. Returned
 * views point at string literals, so they stay valid for the whole run and the caller frees
 * nothing. Texts come back untranslated.
 */
#include "profile/SlotLabels.h"

#include "profile/Translatable.h"

#include <array>

namespace quenvar {
namespace {

// The position of a row is its slot number; nothing in the row repeats it. Inserting or swapping
// rows therefore relabels slots without a compile error.
struct SlotLabelRow {
  SlotGroup group;
  std::array<std::string_view, kModeCount> labels;  // modes 0, 1, 2, 3; empty: no label
  bool turbo;                                       // the slot has a turbo selector
};

// Repeats one label across the four mode columns. With a larger kModeCount the added columns would
// be empty views here, not copies of the label.
constexpr SlotLabelRow Same(SlotGroup group, std::string_view label, bool turbo = false) {
  return {group, {label, label, label, label}, turbo};
}

// One row per slot, in slot order (the record order, which is not the page order).
constexpr std::array<SlotLabelRow, kSlotCount> kSlotLabels = {{
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "上↑")),                    // 0
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "下↓")),                    // 1
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "左←")),                    // 2
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "右→")),                    // 3
    {SlotGroup::CentreButtons, {"Start", "OPTION", "Start", "Menu"}, false},     // 4
    {SlotGroup::CentreButtons, {"Select", "SHARE", "Back", "Share"}, false},     // 5
    Same(SlotGroup::TurboButtons, "L3", true),                                   // 6
    Same(SlotGroup::TurboButtons, "R3", true),                                   // 7
    {SlotGroup::TurboButtons, {"L2", "L1", "LB", "LB"}, true},                   // 8
    {SlotGroup::TurboButtons, {"R2", "R1", "RB", "RB"}, true},                   // 9
    Same(SlotGroup::CentreButtons, "PS"),                                        // 10
    Same(SlotGroup::CentreButtons, QUENVAR_TR_NOOP("Quenvar", "タッチパッド")),  // 11
    {SlotGroup::TurboButtons, {"×", "×", "A", "A"}, true},                       // 12
    {SlotGroup::TurboButtons, {"○-1", "○-1", "B", "B"}, true},                   // 13
    {SlotGroup::TurboButtons, {"□", "□", "X", "X"}, true},                       // 14
    {SlotGroup::TurboButtons, {"△", "△", "Y", "Y"}, true},                       // 15
    {SlotGroup::TurboButtons, {"L1", "L2", "LT", "LT"}, true},                   // 16
    {SlotGroup::TurboButtons, {"R1", "R2", "RT", "RT"}, true},                   // 17
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "上↑")),               // 18
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "下↓")),               // 19
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "左←")),               // 20
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "右→")),               // 21
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "左上↖")),                  // 22
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "右上➚")),                  // 23
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "左下↙")),                  // 24
    Same(SlotGroup::DPad, QUENVAR_TR_NOOP("Quenvar", "右下↘")),                  // 25
    {SlotGroup::TurboButtons, {"○-2", "○-2", "B2", "B2"}, true},                 // 26
    Same(SlotGroup::DPadOrLeftStick, QUENVAR_TR_NOOP("Quenvar", "上↑")),         // 27
    Same(SlotGroup::DPadOrLeftStick, QUENVAR_TR_NOOP("Quenvar", "下↓")),         // 28
    Same(SlotGroup::DPadOrLeftStick, QUENVAR_TR_NOOP("Quenvar", "左←")),         // 29
    Same(SlotGroup::DPadOrLeftStick, QUENVAR_TR_NOOP("Quenvar", "右→")),         // 30
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "左上↖")),             // 31
    Same(SlotGroup::LeftStick, QUENVAR_TR_NOOP("Quenvar", "右上➚")),             // 32
    Same(SlotGroup::Special, QUENVAR_TR_NOOP("Quenvar", "特殊動作②")),           // 33
    Same(SlotGroup::Special, QUENVAR_TR_NOOP("Quenvar", "特殊動作①")),           // 34
    Same(SlotGroup::Special, QUENVAR_TR_NOOP("Quenvar", "特殊動作④")),           // 35
    Same(SlotGroup::Special, QUENVAR_TR_NOOP("Quenvar", "特殊動作③")),           // 36
}};

// Written by hand so that it can be compared with the count taken from the table.
constexpr int kTurboSlotCount = 11;

// Runs at compile time, which is possible because the table is constexpr.
constexpr int CountTurboSlots() {
  int n = 0;
  for (const auto& row : kSlotLabels)
    n += row.turbo ? 1 : 0;
  return n;
}
// Stops the build when a turbo flag is added or lost: slots 6 to 9, 12 to 17 and 26 make 4 + 6 + 1
// = 11. Moving a flag from one slot to another keeps the sum and passes.
static_assert(CountTurboSlots() == kTurboSlotCount);

// Takes a signed int so that -1, which kNoSlot uses, is rejected before a cast to size_t would
// turn it into a huge index.
constexpr bool InSlotRange(int slot) {
  return slot >= 0 && slot < kSlotCount;
}

}  // namespace

std::string_view SlotLabel(int slot, int mode) {
  if (!InSlotRange(slot) || !SlotExistsInMode(slot, mode))
    return {};
  // Keeps the column inside the array for any mode, negative ones included. Slot 8 gives "L1" in
  // mode 1, but "L2" in mode 0 and also in mode 7.
  const int column = (mode == 1 || mode == 2 || mode == 3) ? mode : 0;
  return kSlotLabels[static_cast<std::size_t>(slot)].labels[static_cast<std::size_t>(column)];
}

SlotGroup GroupOf(int slot) {
  // Special is also the group of slots 33 to 36, so the result alone does not tell a caller that
  // the slot was out of range.
  if (!InSlotRange(slot))
    return SlotGroup::Special;
  return kSlotLabels[static_cast<std::size_t>(slot)].group;
}

std::string_view GroupCaption(SlotGroup group) {
  switch (group) {
    case SlotGroup::DPad:
      return kDPadCaption;
    case SlotGroup::TurboButtons:
      return kTurboButtonsCaption;
    case SlotGroup::CentreButtons:
      return kCentreButtonsCaption;
    case SlotGroup::LeftStick:
      return kLeftStickCaption;
    case SlotGroup::DPadOrLeftStick:
      return kDPadOrLeftStickCaption;
    case SlotGroup::Special:
      return kSpecialCaption;
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return {};
}

bool HasTurbo(int slot) {
  return InSlotRange(slot) && kSlotLabels[static_cast<std::size_t>(slot)].turbo;
}

std::string_view TurboText(Byte turbo) {
  // A value of 3 or more can only come from a file or the adaptor; its low two bits pick the text.
  const int item = turbo & 3;
  // The mask leaves 0..3 while the array has three items, so 3 needs this test. A turbo byte of 6
  // reads as item 2, and 7 reads as 3 and gives an empty text. Item 0 is a single space, not an
  // empty text.
  return item < static_cast<int>(kTurboItems.size()) ? kTurboItems[static_cast<std::size_t>(item)]
                                                     : std::string_view();
}

std::string_view StickText(bool rightStick) {
  return kStickItems[rightStick ? 1 : 0];
}

std::string_view YAxisText(bool invertY) {
  return kYAxisItems[invertY ? 1 : 0];
}

}  // namespace quenvar

// Where each slot sits on the controller picture: the id of its element in the SVG of the mode's
// console family. The pictures are drawn for this program (pads/*.svg); each input has one
// element, and the four slots whose meaning moves between the shoulders and the triggers with the
// mode name a different element in mode 0.
#pragma once

#include <array>
#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/SlotLabels.h"

namespace quenvar {

enum class PadFamily { Ps3, Ps4, Abxy };

// Mode 0 "PS3", mode 1 "PS4", modes 2 and 3 the pad with A, B, X and Y.
constexpr PadFamily FamilyOfMode(int mode) {
  return mode == 0 ? PadFamily::Ps3 : mode == 1 ? PadFamily::Ps4 : PadFamily::Abxy;
}

// The resource path of a family's SVG.
constexpr std::string_view PadResource(PadFamily family) {
  switch (family) {
    case PadFamily::Ps3:
      return ":/pads/ps3.svg";
    case PadFamily::Ps4:
      return ":/pads/ps4.svg";
    case PadFamily::Abxy:
      return ":/pads/abxy.svg";
  }
  return {};
}

struct PadElementRow {
  int slot;
  std::string_view id;     // the element in modes 1, 2 and 3
  std::string_view idPs3;  // the element in mode 0
};

// One row per slot, in slot order.
inline constexpr std::array<PadElementRow, kSlotCount> kPadElements = {{
    {0, "dpad-up", "dpad-up"},
    {1, "dpad-down", "dpad-down"},
    {2, "dpad-left", "dpad-left"},
    {3, "dpad-right", "dpad-right"},
    {4, "start", "start"},
    {5, "select", "select"},
    {6, "l3", "l3"},
    {7, "r3", "r3"},
    {8, "l1", "l2"},  // "L2" in mode 0, "L1" / "LB" elsewhere
    {9, "r1", "r2"},
    {10, "home", "home"},
    {11, "touchpad", "touchpad"},  // only in mode 1 (SlotExistsInMode)
    {12, "face-bottom", "face-bottom"},
    {13, "face-right", "face-right"},
    {14, "face-left", "face-left"},
    {15, "face-top", "face-top"},
    {16, "l2", "l1"},
    {17, "r2", "r1"},
    {18, "left-stick-up", "left-stick-up"},
    {19, "left-stick-down", "left-stick-down"},
    {20, "left-stick-left", "left-stick-left"},
    {21, "left-stick-right", "left-stick-right"},
    {22, "dpad-up-left", "dpad-up-left"},
    {23, "dpad-up-right", "dpad-up-right"},
    {24, "dpad-down-left", "dpad-down-left"},
    {25, "dpad-down-right", "dpad-down-right"},
    {26, "face-right-2", "face-right-2"},  // the second key of the right face button
    {27, "dpad-stick-up", "dpad-stick-up"},
    {28, "dpad-stick-down", "dpad-stick-down"},
    {29, "dpad-stick-left", "dpad-stick-left"},
    {30, "dpad-stick-right", "dpad-stick-right"},
    {31, "left-stick-up-left", "left-stick-up-left"},
    {32, "left-stick-up-right", "left-stick-up-right"},
    {33, "special-2", "special-2"},
    {34, "special-1", "special-1"},
    {35, "special-4", "special-4"},
    {36, "special-3", "special-3"},
}};

// The rings of the two sticks, where the picture marks the stick the mouse drives.
inline constexpr std::string_view kLeftStickRing = "left-stick";
inline constexpr std::string_view kRightStickRing = "right-stick";

// The element of `slot` in `mode`; empty where the slot does not exist in that mode.
constexpr std::string_view PadElementId(int slot, int mode) {
  if (slot < 0 || slot >= kSlotCount || !SlotExistsInMode(slot, mode))
    return {};
  const PadElementRow& row = kPadElements[static_cast<std::size_t>(slot)];
  return FamilyOfMode(mode) == PadFamily::Ps3 ? row.idPs3 : row.id;
}

namespace detail {
constexpr bool PadRowsInSlotOrder() {
  for (std::size_t i = 0; i < kPadElements.size(); ++i)
    if (kPadElements[i].slot != static_cast<int>(i))
      return false;
  return true;
}
}  // namespace detail
static_assert(detail::PadRowsInSlotOrder());

}  // namespace quenvar

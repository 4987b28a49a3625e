// Which controls of the page show which slot: one row per slot, in the capture's slot order
// (editing/SlotOrder.h), with the slot's assignment button and its turbo selector.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "editing/SlotOrder.h"
#include "profile/ProfileSet.h"

namespace quenvar {

struct SlotControlRow {
  std::int32_t slot;
  std::int32_t buttonId;  // the slot's assignment button
  std::int32_t turboId;   // its turbo selector, 0 for none
};

inline constexpr std::array<SlotControlRow, kSlotCount> kSlotControlTable = {{
    {0, 1007, 0},     {1, 1018, 0},     {2, 1023, 0},     {3, 1027, 0},     {4, 1032, 0},
    {5, 1033, 0},     {6, 1016, 1065},  {7, 1017, 1069},  {8, 1014, 1064},  {9, 1015, 1066},
    {10, 1034, 0},    {12, 1006, 1049}, {13, 1008, 1080}, {14, 1009, 1061}, {15, 1010, 1060},
    {16, 1012, 1062}, {17, 1013, 1063}, {18, 1035, 0},    {19, 1036, 0},    {20, 1037, 0},
    {21, 1038, 0},    {22, 1028, 0},    {23, 1029, 0},    {24, 1030, 0},    {25, 1031, 0},
    {26, 1011, 1079}, {27, 1041, 0},    {28, 1042, 0},    {29, 1043, 0},    {30, 1044, 0},
    {31, 1039, 0},    {32, 1040, 0},    {33, 1046, 0},    {34, 1045, 0},    {35, 1068, 0},
    {36, 1067, 0},    {11, 1050, 0},
}};

// The turbo selector of `slot`, 0 where it has none.
constexpr int TurboSelectorId(int slot) {
  for (const auto& row : kSlotControlTable)
    if (row.slot == slot)
      return row.turboId;
  return 0;
}

namespace detail {
constexpr bool FollowsSlotOrder() {
  for (std::size_t i = 0; i < kSlotControlTable.size(); ++i)
    if (kSlotControlTable[i].slot != kSlotOrder[i])
      return false;
  return true;
}
constexpr int TurboRowCount() {
  int n = 0;
  for (const auto& row : kSlotControlTable)
    n += row.turboId != 0 ? 1 : 0;
  return n;
}
}  // namespace detail
static_assert(detail::FollowsSlotOrder());
static_assert(detail::TurboRowCount() == 11);

}  // namespace quenvar

// The order in which the capture hit-tests the slots' buttons: slot order, except that slot 11
// (the touch pad) comes last. Where buttons overlap, the later slot wins, so the touch pad's
// button beats every other.
#pragma once

#include <array>
#include <cstddef>

#include "profile/ProfileSet.h"
#include "profile/SlotLabels.h"

namespace quenvar {

inline constexpr std::array<int, kSlotCount> kSlotOrder = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 11,
};

namespace detail {
constexpr bool EverySlotOnce(const std::array<int, kSlotCount>& order) {
  std::array<int, kSlotCount> seen{};
  for (int slot : order) {
    if (slot < 0 || slot >= kSlotCount)
      return false;
    ++seen[static_cast<std::size_t>(slot)];
  }
  for (int n : seen)
    if (n != 1)
      return false;
  return true;
}
}  // namespace detail
static_assert(detail::EverySlotOnce(kSlotOrder));
static_assert(kSlotOrder.back() == kTouchPadSlot);

}  // namespace quenvar

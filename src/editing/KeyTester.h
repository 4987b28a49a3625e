// The key tester: which slots of a profile a held key or mouse button drives, so that the window
// lights them up while it is held. It reads keys as the capture does (the same capture values
// and key table rows) and never changes a profile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "profile/ProfileSet.h"

namespace quenvar {

// The key code that a capture value stands for, as the capture would store it; none for values
// that no key-table row carries (Esc, F1..F12, the value of no key).
std::optional<Byte> TesterKeyCode(std::uint8_t captureValue);

// The slots of `record` that hold `code` in `mode`, in slot order; a slot that does not exist in
// the mode (the touch pad outside mode 1) drives nothing, whatever it holds.
std::vector<int> SlotsDrivenBy(ConstProfileRecord record, Byte code, int mode);

// The profiles (tabs 0..11) of `block` in which `code` drives at least one slot.
std::vector<int> ProfilesDriving(const ModeBlock& block, Byte code, int mode);

// The keys and buttons held, by key code, in the order they went down.
class KeyTester {
 public:
  // False when `code` was held already (a key's auto-repeat).
  bool Press(Byte code);
  // False when `code` was not held.
  bool Release(Byte code);
  void ReleaseAll();

  const std::vector<Byte>& Held() const { return m_held; }
  // The key pressed last, which the line names; kept after its release until the next press or
  // ReleaseAll, so that the line stays to be read.
  std::optional<Byte> Last() const { return m_last; }
  // The slots of `record` that any held key drives.
  std::array<bool, kSlotCount> Lit(ConstProfileRecord record, int mode) const;

 private:
  std::vector<Byte> m_held;
  std::optional<Byte> m_last;
};

}  // namespace quenvar

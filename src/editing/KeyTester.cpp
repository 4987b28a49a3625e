/*
 * Tracks held key codes and finds the slots they drive by scanning the given record on each call,
 * so no result is stored that an edit could make stale.
 */
#include "editing/KeyTester.h"

#include <algorithm>

#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"

namespace quenvar {

std::optional<Byte> TesterKeyCode(std::uint8_t captureValue) {
  // 0 finds the no-key row, which only a double click on the armed button produces.
  if (captureValue == 0)
    return std::nullopt;
  return CodeForCapture(captureValue);
}

std::vector<int> SlotsDrivenBy(ConstProfileRecord record, Byte code, int mode) {
  std::vector<int> slots;
  // Without this, the no-key code would match every existing slot that holds kNoKey.
  if (code == kNoKey)
    return slots;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (SlotExistsInMode(slot, mode) && record.keyCode(slot) == code)
      slots.push_back(slot);
  return slots;
}

std::vector<int> ProfilesDriving(const ModeBlock& block, Byte code, int mode) {
  std::vector<int> tabs;
  for (int tab = 0; tab < kProfileCount; ++tab)
    if (!SlotsDrivenBy(block.Record(tab), code, mode).empty())
      tabs.push_back(tab);
  return tabs;
}

bool KeyTester::Press(Byte code) {
  // Keeps codes unique, so one erase in Release suffices. A repeat also leaves m_last alone: press
  // A, press B, A repeats, and Last() stays B.
  if (std::ranges::find(m_held, code) != m_held.end())
    return false;
  m_held.push_back(code);
  m_last = code;
  return true;
}

bool KeyTester::Release(Byte code) {
  const auto held = std::ranges::find(m_held, code);
  if (held == m_held.end())
    return false;
  m_held.erase(held);
  return true;
}

void KeyTester::ReleaseAll() {
  m_held.clear();
  m_last.reset();
}

std::array<bool, kSlotCount> KeyTester::Lit(ConstProfileRecord record, int mode) const {
  std::array<bool, kSlotCount> lit{};
  // Slots add up over the held keys; a slot already lit just stays true.
  for (Byte code : m_held)
    for (int slot : SlotsDrivenBy(record, code, mode))
      lit[static_cast<std::size_t>(slot)] = true;
  return lit;
}

}  // namespace quenvar

// From a key event as the platform reports it to the one-byte virtual-key value the capture
// works with. The translation goes by physical key position, so it depends neither on the
// keyboard layout nor on Num Lock: on X11 and Wayland the native scan code is the evdev key
// code + 8, on Windows the set-1 scan code with bit 8 for the extended keys.
#pragma once

#include <cstdint>

namespace quenvar {

// A value that no key-table row carries: a key without a mapping is ignored by the capture.
inline constexpr std::uint8_t kUnmappedKey = 0xFF;

// Linux (X11 / Wayland): native scan code = evdev code + 8. Codes below 8 give kUnmappedKey.
std::uint8_t VirtualKeyFromXkbKeycode(std::uint32_t nativeScanCode);
// Windows: the key message's scan code with the extended-key flag as bit 8 (Qt's native scan
// code there), read as the key at that position on a US keyboard: the keypad's keys give the
// keypad's codes with Num Lock off too (0x47 is keypad 7, the grey Home key is 0x147), and a
// French or German layout's letters give the US letter of their position, as on Linux. The
// same keys as on Linux give kUnmappedKey (the ISO key left of Z, the Japanese keys).
std::uint8_t VirtualKeyFromWindowsScanCode(std::uint32_t nativeScanCode);
// evdev key code (linux/input-event-codes.h numbering). Letters, digits and punctuation by their
// US position; both Enter keys 0x0D; Shift, Ctrl and Alt as the generic 0x10, 0x11, 0x12 (the
// capture asks its KeyStateProbe which side is down); Esc, F1..F24 and Num Lock as their own
// virtual keys, which no key-table row carries. Keys without a virtual key here give
// kUnmappedKey, among them the ISO key left of Z (KEY_102ND) and the Japanese keys (KEY_YEN,
// KEY_RO, the conversion and kana keys).
std::uint8_t VirtualKeyFromEvdevCode(std::uint32_t evdevCode);

// Which side a modifier evdev code belongs to, for the key-state probe.
enum class ModifierSide {
  None,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt
};
ModifierSide ModifierFromEvdevCode(std::uint32_t evdevCode);
// The same from a native scan code (evdev code + 8).
ModifierSide ModifierFromXkbKeycode(std::uint32_t nativeScanCode);
// Windows: the key message's scan code with the extended-key flag as bit 8 (what Qt reports as
// the native scan code there). The right-hand Ctrl and Alt are the extended ones.
ModifierSide ModifierFromWindowsScanCode(std::uint32_t nativeScanCode);

// A key event in the platform's own words, as the window toolkit hands them on.
struct NativeKey {
  std::uint32_t scanCode = 0;  // X11 / Wayland: evdev code + 8; Windows: scan code, bit 8 extended
  std::uint32_t virtualKey = 0;  // Windows: the virtual key; not used for the capture
};
// The capture's virtual key and the modifier side of a key event on the platform this program
// was built for, both from the physical key: Windows's scan code (the right-hand modifiers
// marked as extended), X11's and Wayland's evdev code + 8. The virtual key Windows reports is
// not looked at: it follows the layout and Num Lock.
std::uint8_t VirtualKeyOfNative(NativeKey key);
ModifierSide ModifierOfNative(NativeKey key);

}  // namespace quenvar

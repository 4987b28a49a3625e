// From a key event as the platform reports it to the one-byte virtual-key value the capture
// works with. On X11 and Wayland the native scan code is the evdev key code + 8, and the
// translation goes by physical key position, so it does not depend on the keyboard layout.
#pragma once

#include <cstdint>

namespace quenvar {

// A value that no key-table row carries: a key without a mapping is ignored by the capture.
inline constexpr std::uint8_t kUnmappedKey = 0xFF;

// Linux (X11 / Wayland): native scan code = evdev code + 8.
std::uint8_t VirtualKeyFromXkbKeycode(std::uint32_t nativeScanCode);
// evdev key code (linux/input-event-codes.h numbering).
std::uint8_t VirtualKeyFromEvdevCode(std::uint32_t evdevCode);

// Which side a modifier evdev code belongs to, for the key-state probe.
enum class ModifierSide { None, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt };
ModifierSide ModifierFromEvdevCode(std::uint32_t evdevCode);

}  // namespace quenvar

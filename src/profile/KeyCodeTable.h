// The one table that ties each key code to the name shown on an assignment button and to the
// value by which the key capture recognises a pressed key or mouse button.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

struct KeyCodeRow {
  std::uint32_t keyCode;        // the key code stored in a slot; lookups compare the low 8 bits
  const char16_t* displayName;  // button text, or nullptr for a row without a name (0x32)
  std::uint32_t captureCode;    // Windows-style virtual key; 0x01/0x02/0x04 left/right/middle
                                // button, 0xFD/0xFE buttons 4/5, 0 for keys that cannot be captured
};

inline constexpr std::size_t kKeyCodeRowCount = 112;

// All 112 rows in ascending key-code order: 0x03, 0x04..0x65, 0xE0..0xEC.
std::span<const KeyCodeRow, kKeyCodeRowCount> KeyCodeTable();

// The name of the first row whose key code equals `code`; none when no row has the code or the
// row has no name.
std::optional<std::u16string_view> NameOf(Byte code);

// The key code of the first row whose capture code equals `value`; none when no row has it.
// 0 gives kNoKey (the first of the rows with capture code 0); 0xFF gives none.
std::optional<Byte> CodeForCapture(Byte value);

}  // namespace quenvar

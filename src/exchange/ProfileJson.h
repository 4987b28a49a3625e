// The JSON form of a whole profile set: readable, stable, and keeping every byte.
//
// {
//   "format": "quenvar-profile-set", "version": 1,
//   "modes": [                      four, in mode order
//     { "mode": 0, "name": "PS3",
//       "profiles": [               twelve, F1..F12
//         { "profile": "F1",
//           "slots": [              37, in slot order
//             {"slot": 0, "label": "上↑", "key": "2", "turbo": 0}, ...],
//           "deadZone": 25,
//           "options": {"rightStick": true, "invertY": true, "sensitivity": 6, "bits4and5": 0} },
//         ...],
//       "extra": "00...00" },       bytes 912..1023 of the block, 224 hexadecimal digits
//     ...]
// }
//
// "key" is the key's name from the key code table, "0x66"-style hexadecimal for a code without
// a (unique) name, or null for no key (0x03). "label" and "name" are for the reader and are not
// read back.
#pragma once

#include <string>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

inline constexpr std::string_view kJsonFormatName = "quenvar-profile-set";
inline constexpr int kJsonFormatVersion = 1;

// The whole set as JSON text (UTF-8, two-space indent, one line per slot, ends in a newline).
std::string ExportProfileJson(const ProfileSet& set);

struct JsonImportResult {
  bool ok = false;
  std::string field;    // where the problem is, e.g. "modes[1].profiles[0].slots[5].key"
  std::string problem;  // what is wrong with it
};

// Reads JSON text in the form above. On success `out` holds the set; on failure `out` is left
// as it was and the result names the field.
JsonImportResult ImportProfileJson(std::string_view text, ProfileSet& out);

}  // namespace quenvar

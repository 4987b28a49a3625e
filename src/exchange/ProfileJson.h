// Profiles as JSON text: readable, stable, and keeping every byte. Two documents share one
// profile object and one reader, so a profile reads the same wherever it comes from.
//
// The whole set (quenvar-cli export and import):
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
// One profile (the editor's copy and paste, through the clipboard): the members of a profile
// object above, after a header of their own.
//
// { "format": "quenvar-profile", "version": 1,
//   "mode": 1, "name": "PS4",       the mode it was copied from, whose labels the slots carry
//   "profile": "F3",                the tab it was copied from: any of "F1".."F12"
//   "slots": [...], "deadZone": 25, "options": {...} }
//
// "key" is the key's name from the key code table, "0x66"-style hexadecimal for a code without
// a (unique) name, or null for no key (0x03). "label" and "name" are for the reader and are not
// read back; nor are the one profile's "mode" and "profile", which are checked but do not say
// where it may go.
//
// Both readers refuse a text longer than kMaxJsonTextSize and nesting deeper than
// kMaxJsonDepth before they look at a single field.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

inline constexpr std::string_view kJsonFormatName = "quenvar-profile-set";
inline constexpr int kJsonFormatVersion = 1;
inline constexpr std::string_view kProfileJsonFormatName = "quenvar-profile";
inline constexpr int kProfileJsonFormatVersion = 1;

// The longest text either reader takes: far above a whole set (about 140 KB), and small enough
// that a wrong file or a clipboard full of something else costs nothing.
inline constexpr std::size_t kMaxJsonTextMiB = 16;
inline constexpr std::size_t kMaxJsonTextSize = kMaxJsonTextMiB * 1024 * 1024;
// The deepest nesting read at all: far above either document, far below what costs memory.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The whole set as JSON text (UTF-8, two-space indent, one line per slot, ends in a newline).
std::string ExportProfileJson(const ProfileSet& set);

// The field a problem of the whole text is reported at: not JSON, or not an object.
inline constexpr std::string_view kWholeDocumentField = "(document)";

struct JsonImportResult {
  bool ok = false;
  std::string field;    // where the problem is, e.g. "modes[1].profiles[0].slots[5].key", or
                        // kWholeDocumentField
  std::string problem;  // what is wrong with it
};

// Reads JSON text in the form above. On success `out` holds the set; on failure `out` is left
// as it was and the result names the field.
JsonImportResult ImportProfileJson(std::string_view text, ProfileSet& out);

// One profile, record (mode, tab) of `set`, as JSON text in the same layout.
std::string ExportProfileRecordJson(const ProfileSet& set, int mode, int tab);

// Reads one profile's JSON text. On success `out` holds its 76 bytes; on failure `out` is left
// as it was and the result names the field ("slots[5].key", "deadZone").
JsonImportResult ImportProfileRecordJson(std::string_view text, std::span<Byte, kRecordSize> out);

}  // namespace quenvar

// Finds what the window never produces but a profile file or the adaptor can hold: a key on two
// slots of one profile, key codes and turbo values the program has no meaning for, stick settings
// that read as no level, the two unused option bits set, and a first byte that a load refuses.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "profile/ProfileFile.h"
#include "profile/ProfileSet.h"

namespace quenvar {

enum class FindingKind {
  FirstByte,           // byte 0 of the set is below kMinFirstByte: a load refuses the file
  DuplicateKey,        // the slot's key code is already on an earlier slot of the profile
  UnknownKeyCode,      // the key code has no row in the key code table
  TurboOutOfRange,     // the turbo byte is 3 or more
  DeadZoneNoLevel,     // the dead-zone byte reads as no level (0..4)
  SensitivityNoLevel,  // options bits 0..3 read as no level (0, 10..15)
  UnusedOptionBits,    // options bit 4 or 5 is set
};

struct SetFinding {
  FindingKind kind;
  int mode;
  int tab;
  int slot;       // kNoSlot for the dead zone and the options byte
  Byte value;     // the byte found: key code, turbo, dead zone, options or first byte
  int otherSlot;  // DuplicateKey: the first slot of the profile that holds the code; else
                  // kNoSlot
  friend bool operator==(const SetFinding&, const SetFinding&) = default;
};

// Every finding of the set, or of one mode only when `onlyMode` is given, ordered by mode,
// profile and slot; a profile's dead zone and options come after its slots. The first byte
// decides whether the whole file loads, so it is checked whichever mode is asked for. Slots with
// no key (0x03) never count as sharing a key.
std::vector<SetFinding> CheckProfileSet(const ProfileSet& set,
                                        std::optional<int> onlyMode = std::nullopt);

// Reads a profile file for checking, read-only. Like LoadProfileFile, except that a file of at
// least 4096 bytes whose first byte a load refuses is read anyway, so that the check can report
// that byte; only the first 4096 bytes are read then. Every other failure (a file that cannot be
// opened or read, one shorter than 4096 bytes) is the loader's, and leaves `out` as it was.
FileResult LoadSetForCheck(const std::filesystem::path& path, ProfileSet& out);

// True when the key code table has a row for `code` (0x32 has one, without a name).
bool HasKeyCodeRow(Byte code);

}  // namespace quenvar

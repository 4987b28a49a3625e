// The words in which the command line shows profiles: the show table and the diff lines.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "exchange/ProfileNames.h"
#include "legends/KeyLegends.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// A mode given as 0..3 or "PS3"/"PS4" (any case); none for anything else.
std::optional<int> ParseMode(std::string_view text);
// A profile given as "F1".."F12" (any case); the tab index 0..11, or none.
std::optional<int> ParseProfile(std::string_view text);
// A tab index given as 0..11; none for anything else.
std::optional<int> ParseTab(std::string_view text);

// A key code as a person reads it: its name from the key code table, "no key" for 0x03, and
// "0x66"-style hexadecimal for a code without a row or without a name.
std::string KeyText(Byte code);
// The same, as `legends` names the key where it has a legend for it.
std::string KeyText(Byte code, const LegendTable* legends);
// A turbo byte: "none", "連射ホールド", "連射", or hexadecimal for 3 and above.
std::string TurboWord(Byte turbo);
// The dead-zone byte: its level 1..9, or "no level"; the raw byte follows in brackets when it is
// not exactly five times the level.
std::string DeadZoneText(Byte deadZone);
// Bits 0..3 of the options byte: the level 1..9, or "no level (N)".
std::string SensitivityText(Byte options);

// Prints the table of every (mode, tab) pair asked for, modes outermost.
// `legends`: the keys' names as a keyboard layout prints them; null: the key code table's names.
void ShowProfiles(const ProfileSet& set, std::span<const int> modes, std::span<const int> tabs,
                  std::ostream& out, const LegendTable* legends = nullptr);

// Prints one line per difference, by mode, profile and slot. Returns true when the sets differ.
bool DiffProfiles(const ProfileSet& a, const ProfileSet& b, std::ostream& out);

// ASCII letters compared without their case; every other byte as it is.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace quenvar

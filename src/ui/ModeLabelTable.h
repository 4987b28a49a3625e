// The twelve labels of the mapping page whose texts follow the console mode. Their texts are the
// slots' labels (profile/SlotLabels.h), which the command-line tool prints too.
#pragma once

#include <array>

namespace quenvar {

struct ModeLabelRow {
  int labelId;
  int slot;  // the slot whose row the label names
};

// In the order ApplyModeLabels sets them: kIdModeLabelCross first, then the rest by id.
inline constexpr std::array<ModeLabelRow, 12> kModeLabelTable = {{
    {1078, 12},
    {1081, 13},
    {1082, 26},
    {1083, 14},
    {1084, 15},
    {1085, 8},
    {1086, 9},
    {1087, 16},
    {1088, 17},
    {1089, 4},
    {1090, 5},
    {1091, 11},
}};

// The mode label that names `slot`, 0 where none does.
constexpr int ModeLabelId(int slot) {
  for (const auto& row : kModeLabelTable)
    if (row.slot == slot)
      return row.labelId;
  return 0;
}

}  // namespace quenvar

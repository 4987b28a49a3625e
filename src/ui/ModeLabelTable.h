// The twelve labels of the mapping page whose texts follow the console mode.
#pragma once

#include <array>
#include <string_view>

namespace quenvar {

struct ModeLabelRow {
  int labelId;
  int slot;                                // the slot whose row the label names
  std::array<std::string_view, 4> byMode;  // UTF-8 text in modes 0..3
};

// In the order ApplyModeLabels sets them: 1078, then 1081 to 1091.
inline constexpr std::array<ModeLabelRow, 12> kModeLabelTable = {{
    {1078, 12, {"×", "×", "A", "A"}},
    {1081, 13, {"○-1", "○-1", "B", "B"}},
    {1082, 26, {"○-2", "○-2", "B2", "B2"}},
    {1083, 14, {"□", "□", "X", "X"}},
    {1084, 15, {"△", "△", "Y", "Y"}},
    {1085, 8, {"L2", "L1", "LB", "LB"}},
    {1086, 9, {"R2", "R1", "RB", "RB"}},
    {1087, 16, {"L1", "L2", "LT", "LT"}},
    {1088, 17, {"R1", "R2", "RT", "RT"}},
    {1089, 4, {"Start", "OPTION", "Start", "Menu"}},
    {1090, 5, {"Select", "SHARE", "Back", "Share"}},
    {1091, 11, {"", "タッチパッド", "", ""}},
}};

// The column a mode reads: 1, 2 and 3 their own, anything else mode 0's.
constexpr std::size_t ModeLabelColumn(int mode) {
  return (mode >= 1 && mode <= 3) ? static_cast<std::size_t>(mode) : 0;
}

}  // namespace quenvar

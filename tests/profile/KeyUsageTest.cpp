// The assignment button's tooltip: the key's name and the other profiles of the mode using it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/DefaultProfileSet.h"
#include "profile/KeyUsage.h"

namespace quenvar {
namespace {

constexpr Byte kQ = 0x14;

struct Placement {
  int tab;
  int slot;
  Byte code;
};

// A block with no key anywhere except the placements.
ModeBlock BlockWith(const std::vector<Placement>& placements) {
  ModeBlock block;
  for (int tab = 0; tab < kProfileCount; ++tab) {
    for (int slot = 0; slot < kSlotCount; ++slot)
      block.Record(tab).setKeyCode(slot, kNoKey);
  }
  for (const Placement& p : placements)
    block.Record(p.tab).setKeyCode(p.slot, p.code);
  return block;
}

TEST(KeyUsageTest, TextPerCase) {
  struct Case {
    const char* name;
    std::vector<Placement> placements;
    int mode;
    int tab;  // the button asked about
    int slot;
    std::string expected;
  };
  const Case kCases[] = {
      {"used by two other profiles",
       {{0, 0, kQ}, {2, 13, kQ}, {6, 15, kQ}},
       0,
       0,
       0,
       "Q — F3: ○-1, F7: △"},
      {"profiles in tab order, whatever the slot order",
       {{4, 0, kQ}, {11, 1, kQ}, {1, 36, kQ}},
       0,
       4,
       0,
       "Q — F2: 特殊動作③, F12: 下↓"},
      {"labels of the block's mode",
       {{0, 0, kQ}, {2, 13, kQ}, {6, 8, kQ}},
       2,
       0,
       0,
       "Q — F3: B, F7: LB"},
      {"used nowhere else", {{3, 12, kQ}}, 0, 3, 12, "Q"},
      {"other slots of the same profile are not listed", {{3, 12, kQ}, {3, 14, kQ}}, 0, 3, 12, "Q"},
      {"two slots of one other profile",
       {{0, 0, kQ}, {5, 15, kQ}, {5, 13, kQ}},
       1,
       0,
       0,
       "Q — F6: ○-1・△"},
      {"a slot with a blank label shows its number",
       {{0, 0, kQ}, {9, 11, kQ}},
       0,
       0,
       0,
       "Q — F10: #11"},
      {"the same slot where it has a label",
       {{0, 0, kQ}, {9, 11, kQ}},
       1,
       0,
       0,
       "Q — F10: タッチパッド"},
      {"a name outside ASCII", {{7, 20, 0x2C}, {8, 20, 0x2C}}, 0, 7, 20, "スペース — F9: 左←"},
      {"a code whose row has no name", {{1, 4, 0x32}, {2, 4, 0x32}}, 1, 1, 4, "0x32 — F3: OPTION"},
      {"a code without a row", {{1, 4, 0x66}}, 0, 1, 4, "0x66"},
      {"an empty slot shows nothing", {{2, 13, kQ}}, 0, 0, 0, ""},
      {"out of range", {{0, 0, kQ}}, 0, 0, kSlotCount, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ModeBlock block = BlockWith(c.placements);
    EXPECT_EQ(KeyUsageText(block.bytes, c.mode, c.tab, c.slot), c.expected);
  }
}

// The factory image has the same key on the same slot of every profile: the longest tooltips.
TEST(KeyUsageTest, FactoryProfilesListAllElevenOthers) {
  const ProfileSet& set = DefaultProfileSet();
  std::string expected = "スペース — ";
  for (int tab = 0; tab < kProfileCount; ++tab) {
    if (tab == 2)
      continue;
    expected += (tab == 0 ? "" : ", ") + std::string("F") + std::to_string(tab + 1) + ": ×";
  }
  EXPECT_EQ(KeyUsageText(set.BlockBytes(0), 0, 2, 12), expected);
}

}  // namespace
}  // namespace quenvar

// The assignment button's tooltip: the key's name and the other profiles of the mode using it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "profile/DefaultProfileSet.h"
#include "profile/KeyCodeTable.h"
#include "profile/KeyUsage.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

// The key table runs from A at 0x04 to Z at 0x1D in alphabetical order, so Q, sixteen letters
// after A, is 0x14. Expected texts that start with "Q" depend on this value.
constexpr Byte kQ = 0x14;

// Tabs count from 0 while the tooltip counts profiles from F1, so tab 2 appears as F3 and tab 11
// as F12.
struct Placement {
  int tab;
  int slot;
  Byte code;
};

// A block with no key anywhere except the placements.
ModeBlock BlockWith(const std::vector<Placement>& placements) {
  ModeBlock block;
  // Every slot is emptied first, so the placements are the only keys in the block and an expected
  // text can name every use.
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
  // In the first case slot 0 of tab 0 is asked about. Tab 2 holds Q on slot 13 and tab 6 on slot
  // 15, which gives "F3: ○-1, F7: △". The mode only picks the labels: slot 13 reads ○-1 in mode 0
  // and B in mode 2, and slot 11 is blank in mode 0, so it falls back to "#11".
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
      {"a later slot of the profile with the same key has the same text",
       {{3, 12, kQ}, {3, 14, kQ}, {5, 0, kQ}},
       0,
       3,
       14,
       "Q — F6: 上↑"},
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
    // The block does not record which mode it belongs to, so the mode is passed beside its bytes.
    EXPECT_EQ(KeyUsageText(block.bytes, c.mode, c.tab, c.slot), c.expected);
  }
}

// The factory image has the same key on the same slot of every profile: the longest tooltips.
TEST(KeyUsageTest, FactoryProfilesListAllElevenOthers) {
  const ProfileSet& set = DefaultProfileSet();
  std::string expected = "スペース — ";
  for (int tab = 0; tab < kProfileCount; ++tab) {
    // The profile asked about is never listed, which leaves F1, F2 and F4 to F12.
    if (tab == 2)
      continue;
    // The comma is left out only for tab 0, which works because the skipped tab is not the first
    // one.
    expected += (tab == 0 ? "" : ", ") + std::string("F") + std::to_string(tab + 1) + ": ×";
  }
  EXPECT_EQ(KeyUsageText(set.BlockBytes(0), 0, 2, 12), expected);
}

// Every name and every label of every mode comes out whole, however long.
TEST(KeyUsageTest, EveryNameAndLabelWhole) {
  // The counter is an int because a Byte would wrap from 255 to 0 and never reach 256.
  for (int code = 0; code < 256; ++code) {
    // An empty slot gives an empty text, not a name or a hex code.
    if (code == kNoKey)
      continue;
    SCOPED_TRACE(code);
    const auto name = NameOf(static_cast<Byte>(code));
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", code);
    // The hex form covers both a row without a name, such as 0x32, and a code without a row, such
    // as 0x66.
    const std::string expected = name ? ToUtf8(*name) : std::string(hex);
    // With a single placement no other profile uses the key, so the text is the name alone,
    // without the dash.
    const ModeBlock block = BlockWith({{4, 9, static_cast<Byte>(code)}});
    EXPECT_EQ(KeyUsageText(block.bytes, 0, 4, 9), expected);
  }
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " slot " << slot);
      const std::string_view label = SlotLabel(slot, mode);
      const std::string shown = label.empty() ? "#" + std::to_string(slot) : std::string(label);
      // The slot under test is in the last profile while the question is about tab 0, so its label
      // appears after "F12: ".
      const ModeBlock block = BlockWith({{0, 0, kQ}, {11, slot, kQ}});
      EXPECT_EQ(KeyUsageText(block.bytes, mode, 0, 0), "Q — F12: " + shown);
    }
  }
}

// One key on every slot of every profile: the longest text there can be.
TEST(KeyUsageTest, OneKeyEverywhere) {
  std::vector<Placement> everywhere;
  for (int tab = 0; tab < kProfileCount; ++tab) {
    for (int slot = 0; slot < kSlotCount; ++slot)
      everywhere.push_back({tab, slot, kQ});
  }
  const ModeBlock block = BlockWith(everywhere);
  std::string labels;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string_view label = SlotLabel(slot, 1);
    // There is no "#" fallback here, so the test relies on every slot having a label in mode 1; in
    // mode 0 slot 11 would need "#11".
    labels += (slot == 0 ? "" : "・") + std::string(label);
  }
  std::string expected = "Q — ";
  for (int tab = 0; tab < kProfileCount; ++tab) {
    if (tab != 5)
      expected +=
          (tab == 0 ? "" : ", ") + std::string("F") + std::to_string(tab + 1) + ": " + labels;
  }
  KeyUsageTexts texts;
  // One Compute call prepares the texts of all slots of tab 5. They are all equal because other
  // slots of the same profile are not listed.
  texts.Compute(block.bytes, 1, 5);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(texts.Text(slot), expected);
  }
}

// A page keeps one object and recomputes it on every redraw: nothing of the last block stays.
TEST(KeyUsageTest, RecomputingKeepsNothingOfTheLastBlock) {
  const ModeBlock busy = DefaultModeBlock(0);
  const ModeBlock sparse = BlockWith({{2, 13, kQ}, {2, 0, 0x04}, {6, 15, kQ}});
  KeyUsageTexts reused;
  // The busy block must come first: its texts are what the second Compute has to clear, and the
  // fresh object shows the result without any earlier block.
  reused.Compute(busy.bytes, 0, 2);
  reused.Compute(sparse.bytes, 0, 2);
  KeyUsageTexts fresh;
  fresh.Compute(sparse.bytes, 0, 2);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(reused.Text(slot), fresh.Text(slot));
  }
  EXPECT_EQ(reused.Text(13), "Q — F7: △");
  EXPECT_EQ(reused.Text(0), "A");
  EXPECT_EQ(reused.Text(1), "");
  // A tab out of range must also clear the old texts, so slot 13 goes from "Q — F7: △" to empty.
  reused.Compute(sparse.bytes, 0, kProfileCount);  // no such tab
  EXPECT_EQ(reused.Text(13), "");
}

}  // namespace
}  // namespace quenvar

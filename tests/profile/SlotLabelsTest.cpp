// Slot labels per console mode, groups and the texts of the selectors.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "profile/SlotLabels.h"

namespace quenvar {
namespace {

// Labels are compared as exact text, so the arrows and circled digits in them are part of what is
// checked.
TEST(SlotLabelsTest, LabelsPerMode) {
  struct Case {
    int slot;
    // The position in the array is the mode number, which lets the loop below index it directly.
    std::array<std::string_view, 4> labels;  // modes 0..3
  };
  // The slots whose labels change with the mode, and a few that do not.
  constexpr Case kCases[] = {
      {0, {"上↑", "上↑", "上↑", "上↑"}},
      {4, {"Start", "OPTION", "Start", "Menu"}},
      {5, {"Select", "SHARE", "Back", "Share"}},
      {8, {"L2", "L1", "LB", "LB"}},
      {9, {"R2", "R1", "RB", "RB"}},
      {11, {"", "タッチパッド", "", ""}},
      {12, {"×", "×", "A", "A"}},
      {13, {"○-1", "○-1", "B", "B"}},
      {14, {"□", "□", "X", "X"}},
      {15, {"△", "△", "Y", "Y"}},
      {16, {"L1", "L2", "LT", "LT"}},
      {17, {"R1", "R2", "RT", "RT"}},
      {23, {"右上➚", "右上➚", "右上➚", "右上➚"}},
      {26, {"○-2", "○-2", "B2", "B2"}},
      {32, {"右上➚", "右上➚", "右上➚", "右上➚"}},
      {33, {"特殊動作②", "特殊動作②", "特殊動作②", "特殊動作②"}},
      {34, {"特殊動作①", "特殊動作①", "特殊動作①", "特殊動作①"}},
      {35, {"特殊動作④", "特殊動作④", "特殊動作④", "特殊動作④"}},
      {36, {"特殊動作③", "特殊動作③", "特殊動作③", "特殊動作③"}},
  };
  for (const auto& [slot, labels] : kCases) {
    for (int mode = 0; mode < kModeCount; ++mode) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " mode " << mode);
      EXPECT_EQ(SlotLabel(slot, mode), labels[static_cast<std::size_t>(mode)]);
    }
  }
  // Any other mode value takes the mode 0 texts.
  EXPECT_EQ(SlotLabel(8, 4), "L2");
  // A negative mode must not reach an array index. "Start" is also the mode 2 text, so the slot 8
  // check above is the stronger one: "L2" is that slot's label in mode 0 alone.
  EXPECT_EQ(SlotLabel(4, -1), "Start");
}

// The comparison works both ways: a slot that lost its label fails, and so does a touch pad label
// that appears outside mode 1.
TEST(SlotLabelsTest, EverySlotHasALabelExceptTheTouchPadOutsideMode1) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " mode " << mode);
      EXPECT_EQ(SlotLabel(slot, mode).empty(), slot == 11 && mode != 1);
    }
  }
}

TEST(SlotLabelsTest, GroupsAndCaptions) {
  struct Case {
    int slot;
    SlotGroup group;
  };
  // Groups are not single runs of slot numbers: slots 0, 22 and 25 are D-pad while 4, 10 and 11
  // are centre buttons, and slot 26 is a turbo button far from slot 6.
  constexpr Case kCases[] = {
      {0, SlotGroup::DPad},
      {25, SlotGroup::DPad},
      {22, SlotGroup::DPad},
      {4, SlotGroup::CentreButtons},
      {11, SlotGroup::CentreButtons},
      {10, SlotGroup::CentreButtons},
      {6, SlotGroup::TurboButtons},
      {26, SlotGroup::TurboButtons},
      {18, SlotGroup::LeftStick},
      {31, SlotGroup::LeftStick},
      {32, SlotGroup::LeftStick},
      {27, SlotGroup::DPadOrLeftStick},
      {30, SlotGroup::DPadOrLeftStick},
      {33, SlotGroup::Special},
      {36, SlotGroup::Special},
  };
  for (const auto& [slot, group] : kCases) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(GroupOf(slot), group);
  }
  EXPECT_EQ(GroupCaption(SlotGroup::DPad), "十字キー");
  // The run of spaces is part of the caption. Its first word equals the whole centre button
  // caption, so that word cannot tell the two groups apart.
  EXPECT_EQ(GroupCaption(SlotGroup::TurboButtons), "ボタン                   連射/連射ホールド");
  EXPECT_EQ(GroupCaption(SlotGroup::CentreButtons), "ボタン");
  EXPECT_EQ(GroupCaption(SlotGroup::LeftStick), "左スティック");
  EXPECT_EQ(GroupCaption(SlotGroup::DPadOrLeftStick), "十字キー/左スティック");
  EXPECT_EQ(GroupCaption(SlotGroup::Special), "特殊動作");
}

// HasTurbo and GroupOf must agree for every slot; a slot moved to another group has to change in
// both.
TEST(SlotLabelsTest, TurboSlotsAreThoseInTheTurboGroup) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(HasTurbo(slot), GroupOf(slot) == SlotGroup::TurboButtons);
  }
}

TEST(SlotLabelsTest, SelectorTexts) {
  struct Case {
    Byte turbo;
    std::string_view text;
  };
  // Zero gives a single space, not an empty text, while 3 and 0xFF give an empty one. 5 reads the
  // same as 1, so the text does not follow from a simple upper limit.
  constexpr Case kCases[] = {{0, " "}, {1, "連射ホールド"}, {2, "連射"},
                             {3, ""},  {5, "連射ホールド"}, {0xFF, ""}};
  for (const auto& [turbo, text] : kCases) {
    SCOPED_TRACE(int{turbo});
    EXPECT_EQ(TurboText(turbo), text);
  }
  // For both flags, false gives the left stick and the normal axis, and true the right stick and
  // the inverted one.
  EXPECT_EQ(StickText(false), "左スティック");
  EXPECT_EQ(StickText(true), "右スティック");
  EXPECT_EQ(YAxisText(false), "通常");
  EXPECT_EQ(YAxisText(true), "反転");
}

}  // namespace
}  // namespace quenvar

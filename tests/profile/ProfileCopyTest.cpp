// Copying one whole profile record within and across modes, and the F1 refusal.
#include <gtest/gtest.h>

#include "editing/KeyCapture.h"
#include "profile/ProfileCopy.h"

namespace quenvar {
namespace {

// A paste onto F1 and a click on an F1 button are refused in the same words.
static_assert(kCopyOntoF1Text == kArmF1Text && kCopyOntoF1Caption == kArmF1Caption);

// Every byte different from its neighbours, so a record copied from the wrong place shows.
ProfileSet PatternSet() {
  ProfileSet set;
  for (std::size_t i = 0; i < kSetSize; ++i)
    set.bytes[i] = static_cast<Byte>((i * 7 + i / 256) & 0xFF);
  return set;
}

TEST(ProfileCopyTest, CopiesTheWholeRecordAndNothingElse) {
  struct Case {
    const char* name;
    int fromMode, fromTab, toMode, toTab;
    CopyOutcome expected;
  };
  constexpr Case kCases[] = {
      {"within a mode", 0, 2, 0, 4, CopyOutcome::Copied},
      {"PS3 to PS4", 0, 2, 1, 4, CopyOutcome::Copied},
      // Slot 11 has a label in mode 1 only; its bytes go along all the same.
      {"PS4 to PS3", 1, 11, 0, 1, CopyOutcome::Copied},
      {"from F1 to mode 3", 0, 0, 3, 11, CopyOutcome::Copied},
      {"onto itself", 2, 5, 2, 5, CopyOutcome::Copied},
      {"onto F1", 0, 2, 0, 0, CopyOutcome::TargetIsF1},
      {"onto F1 of another mode", 1, 3, 0, 0, CopyOutcome::TargetIsF1},
      {"from mode 4", 4, 1, 0, 1, CopyOutcome::OutOfRange},
      {"to tab 12", 0, 1, 0, 12, CopyOutcome::OutOfRange},
      {"from tab -1", 0, -1, 0, 1, CopyOutcome::OutOfRange},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ProfileSet before = PatternSet();
    ProfileSet set = before;
    EXPECT_EQ(CopyProfile(set, c.fromMode, c.fromTab, c.toMode, c.toTab), c.expected);
    ProfileSet expected = before;
    if (c.expected == CopyOutcome::Copied) {
      const std::size_t from = BlockOffset(c.fromMode) + RecordOffset(c.fromTab);
      const std::size_t to = BlockOffset(c.toMode) + RecordOffset(c.toTab);
      for (std::size_t i = 0; i < kRecordSize; ++i)
        expected.bytes[to + i] = before.bytes[from + i];
    }
    EXPECT_EQ(set, expected);
  }
}

}  // namespace
}  // namespace quenvar

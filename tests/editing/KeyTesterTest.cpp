/*
 * Checks how a key press becomes a key code and which slots that code drives. Captured values are
 * translated to codes and modifiers get their side, then codes are looked up in a profile record
 * or a whole mode block. The blocks and the modifier probe are built here by hand, so no editor or
 * window takes part. The last test follows one KeyTester through presses and releases, where the
 * held codes decide what is lit and the last pressed code is kept apart from them.
 */
#include "editing/KeyTester.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "editing/KeyCapture.h"

namespace quenvar::test {
namespace {

constexpr Byte kQ = 0x14;
constexpr Byte kM = 0x10;
constexpr Byte kT = 0x17;
constexpr Byte kLeftShift = 0xE1;
constexpr Byte kButton4Code = 0xEB;

// A block whose records hold no key, with the keys of `keys` put in: {tab, slot, code}.
struct Placed {
  int tab;
  int slot;
  Byte code;
};
// Empties every slot of every profile first, so a lookup can match only the entries a test lists.
// For a repeated tab and slot the later entry wins.
ModeBlock BlockWith(std::initializer_list<Placed> keys) {
  ModeBlock block;
  for (int tab = 0; tab < kProfileCount; ++tab)
    for (int slot = 0; slot < kSlotCount; ++slot)
      block.Record(tab).setKeyCode(slot, kNoKey);
  for (const Placed& key : keys)
    block.Record(key.tab).setKeyCode(key.slot, key.code);
  return block;
}

// The probe answers for left sides only; a right-hand modifier is expressed by leaving its left
// flag false.
class FixedKeys final : public KeyStateProbe {
 public:
  bool leftShift = false, leftControl = false, leftAlt = false;
  bool LeftShiftDown() const override { return leftShift; }
  bool LeftControlDown() const override { return leftControl; }
  bool LeftAltDown() const override { return leftAlt; }
};

TEST(KeyTesterTest, KeysAreReadAsTheCaptureStoresThem) {
  struct Case {
    std::uint8_t captureValue;
    std::optional<Byte> code;
  };
  // Modifiers come in already sided, as SidedVirtualKey gives them: 0xA5, the right Alt, reads as
  // 0xE6.
  constexpr Case kCases[] =
      {
          {0x51, kQ},           {0xA0, 0xE1}, {0xA5, 0xE6},         {0x01, 0xE8},
          {0x02, 0xE9},         {0x04, 0xEA}, {0xFD, kButton4Code}, {0xFE, 0xEC},
          {0x00, std::nullopt},  // the value of no key: only a double click on the armed button
          {0x1B, std::nullopt},  // Esc
          {0x70, std::nullopt},  // F1
          {0xFF, std::nullopt},
      };
  for (const auto& [value, code] : kCases) {
    SCOPED_TRACE(static_cast<int>(value));
    EXPECT_EQ(TesterKeyCode(value), code);
  }
  // The mouse buttons' values are the capture's own.
  EXPECT_EQ(TesterKeyCode(kButtonCaptureValues[3]), kButton4Code);
}

TEST(KeyTesterTest, ModifiersTakeTheSideThatIsDown) {
  struct Case {
    std::uint8_t virtualKey;
    bool leftShift, leftControl, leftAlt;
    std::uint8_t sided;
  };
  // 0x10 gives 0xA0 while left Shift is down and 0xA1 otherwise. The last row sets all three flags
  // to show that a key that is no modifier passes unchanged.
  constexpr Case kCases[] = {
      {0x10, true, false, false, 0xA0}, {0x10, false, false, false, 0xA1},
      {0x11, false, true, false, 0xA2}, {0x11, false, false, false, 0xA3},
      {0x12, false, false, true, 0xA4}, {0x12, false, false, false, 0xA5},
      {0x51, true, true, true, 0x51},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.virtualKey));
    FixedKeys keys;
    keys.leftShift = c.leftShift;
    keys.leftControl = c.leftControl;
    keys.leftAlt = c.leftAlt;
    EXPECT_EQ(SidedVirtualKey(c.virtualKey, keys), c.sided);
  }
}

TEST(KeyTesterTest, FindsEverySlotAKeyDrivesAndTheProfilesWhereItDoes) {
  // Q on two slots of F2; M on F3 and F8 only; T on the touch pad of F2 and on Select of F5.
  const ModeBlock block =
      BlockWith({{1, 13, kQ}, {1, 31, kQ}, {2, 12, kM}, {7, 20, kM}, {1, 11, kT}, {4, 5, kT}});
  struct Case {
    const char* what;
    Byte code;
    int mode;
    std::vector<int> slotsOfF2;
    std::vector<int> profiles;
  };
  // Profiles are zero-based, so F2 is 1 and F8 is 7. T sits on slot 11 of F2, which counts in mode
  // 1 only, so mode 0 finds just profile 4. Nearly all slots hold kNoKey, yet looking it up must
  // match none of them.
  const Case kCases[] = {
      {"two slots", kQ, 0, {13, 31}, {1}},
      {"other profiles only", kM, 0, {}, {2, 7}},
      {"the touch pad outside mode 1", kT, 0, {}, {4}},
      {"the touch pad in mode 1", kT, 1, {11}, {1, 4}},
      {"no key drives nothing", kNoKey, 0, {}, {}},
      {"a key nowhere", kLeftShift, 0, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SlotsDrivenBy(block.Record(1), c.code, c.mode), c.slotsOfF2);
    EXPECT_EQ(ProfilesDriving(block, c.code, c.mode), c.profiles);
  }
}

TEST(KeyTesterTest, LightsWhatTheHeldKeysDriveAndKeepsTheLastForItsLine) {
  const ModeBlock block = BlockWith({{1, 13, kQ}, {1, 31, kQ}, {1, 6, kLeftShift}});
  const ConstProfileRecord f2 = block.Record(1);
  KeyTester tester;
  EXPECT_FALSE(tester.Last());

  EXPECT_TRUE(tester.Press(kQ));
  EXPECT_FALSE(tester.Press(kQ)) << "a repeat is no second press";
  EXPECT_TRUE(tester.Press(kLeftShift));
  std::array<bool, kSlotCount> lit = tester.Lit(f2, 0);
  for (int slot = 0; slot < kSlotCount; ++slot)
    EXPECT_EQ(lit[static_cast<std::size_t>(slot)], slot == 13 || slot == 31 || slot == 6) << slot;
  EXPECT_EQ(tester.Last(), kLeftShift);

  // Q is still held here, but the last code does not fall back to it.
  EXPECT_TRUE(tester.Release(kLeftShift));
  EXPECT_FALSE(tester.Release(kLeftShift));
  lit = tester.Lit(f2, 0);
  EXPECT_FALSE(lit[6]);
  EXPECT_TRUE(lit[13] && lit[31]);
  EXPECT_TRUE(tester.Release(kQ));
  EXPECT_TRUE(tester.Held().empty());
  EXPECT_EQ(tester.Last(), kLeftShift) << "the line stays to be read";

  // Unlike single releases, this also forgets the last code.
  tester.ReleaseAll();
  EXPECT_FALSE(tester.Last());
}

}  // namespace
}  // namespace quenvar::test

// The byte image: the factory set, addressing, and field access that keeps to its own bits.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "profile/DefaultProfileSet.h"
#include "profile/ProfileSet.h"

namespace quenvar {
namespace {

// The factory record of modes 0, 2 and 3, written out byte by byte as an adaptor fresh from the
// factory holds it, so that the table built at compile time is checked against an independent copy.
constexpr std::array<Byte, kRecordSize> kExpectedFactoryRecord = {
    0x1F, 0x00, 0x20, 0x00, 0x1E, 0x00, 0x21, 0x00, 0x28, 0x00, 0x17, 0x00, 0xE1, 0x00, 0x39, 0x00,
    0x19, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x03, 0x00, 0x2C, 0x00, 0x09, 0x00, 0x15, 0x00, 0x2B, 0x00,
    0xE9, 0x00, 0xE8, 0x00, 0x1A, 0x00, 0x16, 0x00, 0x04, 0x00, 0x07, 0x00, 0x22, 0x00, 0x23, 0x00,
    0x24, 0x00, 0x25, 0x00, 0xE0, 0x00, 0x52, 0x00, 0x51, 0x00, 0x50, 0x00, 0x4F, 0x00, 0x14, 0x00,
    0x08, 0x00, 0x0C, 0x00, 0x12, 0x00, 0x0E, 0x00, 0x0F, 0x00, 0x19, 0xC6,
};

// Mode 1 puts "U" on slot 5 (byte 10) and "T" on slot 11 (byte 22).
std::array<Byte, kRecordSize> ExpectedRecord(int mode) {
  // This is a mutable copy of the constexpr array, so the mode 1 edits stay local to one call.
  auto record = kExpectedFactoryRecord;
  // Key code 0x17 moves from slot 5 to slot 11, which holds 0x03 (no key) in the other modes, and
  // 0x18 takes its place on slot 5. The two bytes change together: with only byte 22 changed, 0x17
  // would sit on two slots of one record.
  if (mode == 1) {
    record[10] = 0x18;
    record[22] = 0x17;
  }
  return record;
}

// Compares all records of all modes with the hand-written bytes, so an error in the compile-time
// table cannot hide behind the code that built it.
TEST(DefaultProfileSetTest, EveryRecordIsTheFactoryRecordOfItsMode) {
  const ProfileSet& set = DefaultProfileSet();
  for (int mode = 0; mode < kModeCount; ++mode) {
    const auto expected = ExpectedRecord(mode);
    for (int tab = 0; tab < kProfileCount; ++tab) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " tab " << tab);
      // Blocks are 1024 bytes apart and records 76, so mode 2, tab 5 starts at 2048 + 380 = 2428.
      const std::size_t start = BlockOffset(mode) + RecordOffset(tab);
      for (std::size_t i = 0; i < kRecordSize; ++i)
        ASSERT_EQ(set.bytes[start + i], expected[i]) << "byte " << i;
    }
  }
}

TEST(DefaultProfileSetTest, TailOfEveryBlockIsZero) {
  const ProfileSet& set = DefaultProfileSet();
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    // The records take the first 12 * 76 = 912 bytes of a block; the loop covers what is left up
    // to byte 1024.
    for (std::size_t i = kRecordsSize; i < kBlockSize; ++i)
      ASSERT_EQ(set.bytes[BlockOffset(mode) + i], 0) << "byte " << i;
  }
}

// Uses literal offsets, so a mistake in BlockOffset or RecordOffset, which the tests above share
// with the code, still shows here.
TEST(DefaultProfileSetTest, ModeDifferencesAtTheirAbsoluteOffsets) {
  const ProfileSet& set = DefaultProfileSet();
  EXPECT_EQ(set.bytes[0], 0x1F);  // the file's validity mark
  EXPECT_EQ(set.bytes[10], 0x17);
  // Slot 5 of the first record in mode 1: 1024 + 10. Its neighbour below, 1046, is slot 11: 1024 +
  // 22.
  EXPECT_EQ(set.bytes[1034], 0x18);
  EXPECT_EQ(set.bytes[22], 0x03);
  EXPECT_EQ(set.bytes[1046], 0x17);
  EXPECT_EQ(set.Block(2), set.Block(0));
  EXPECT_EQ(set.Block(3), set.Block(0));
  EXPECT_NE(set.Block(1), set.Block(0));
  EXPECT_EQ(DefaultModeBlock(1), set.Block(1));
}

TEST(DefaultProfileSetTest, FactoryRecordReadsAsItsSettings) {
  const ConstProfileRecord record = DefaultProfileSet().Record(0, 0);
  EXPECT_TRUE(record.rightStick());
  EXPECT_TRUE(record.invertY());
  // The options byte is 0xC6: bit 7 is the right stick, bit 6 the inverted axis, and the low four
  // bits hold 6.
  EXPECT_EQ(record.sensitivity(), 6);
  // The stored byte is 0x19, which is 25, and 25 / 5 gives level 5.
  EXPECT_EQ(DeadZoneLevel(record.deadZone()), 5);
  for (int slot = 0; slot < kSlotCount; ++slot)
    EXPECT_EQ(record.turbo(slot), 0) << slot;
}

TEST(ProfileSetTest, RecordViewsAddressTheirOwnBytes) {
  // Record (mode 2, tab 5), slot 36's turbo byte: 2048 + 380 + 73.
  ProfileSet set;
  // The loop below compares the whole image, so a write to a wrong offset fails at the stray byte
  // or at the missing one. It also relies on a new ProfileSet being all zero.
  set.Record(2, 5).setTurbo(36, 0xAB);
  for (std::size_t i = 0; i < kSetSize; ++i)
    ASSERT_EQ(set.bytes[i], i == 2048 + 380 + 73 ? 0xAB : 0x00) << "byte " << i;

  ModeBlock block;
  block.Record(11).setKeyCode(0, 0x2C);
  // The dead zone follows the 37 two-byte slots, hence offset 74 within the record; the options
  // byte comes after it, at 75.
  block.Record(11).setDeadZone(45);
  EXPECT_EQ(block.bytes[836], 0x2C);
  EXPECT_EQ(block.bytes[836 + 74], 45);
  EXPECT_EQ(block.Record(11).slot(0), (SlotAssignment{0x2C, 0x00}));
}

enum class OptionWrite { RightStick, InvertY, Sensitivity };

// The value is an int because it stands for a flag in two of the writes and for a level in the
// third.
struct OptionCase {
  Byte before;
  OptionWrite write;
  int value;
  Byte after;
};

TEST(ProfileRecordTest, OptionWritersChangeOnlyTheirOwnBits) {
  // In the last case the value is wider than its field: 0x1A is cut to its low four bits, so 0xC6
  // becomes 0xCA and bit 4 stays clear. The case before it shows that bits 4 and 5 survive a
  // sensitivity write, as 0x3F becomes 0x32.
  constexpr OptionCase kCases[] = {
      {0xC6, OptionWrite::RightStick, 0, 0x46},  {0x00, OptionWrite::RightStick, 1, 0x80},
      {0x7F, OptionWrite::RightStick, 1, 0xFF},  {0xFF, OptionWrite::RightStick, 0, 0x7F},
      {0xC6, OptionWrite::InvertY, 0, 0x86},     {0x00, OptionWrite::InvertY, 1, 0x40},
      {0xBF, OptionWrite::InvertY, 1, 0xFF},     {0xFF, OptionWrite::InvertY, 0, 0xBF},
      {0xC6, OptionWrite::Sensitivity, 9, 0xC9}, {0xF0, OptionWrite::Sensitivity, 1, 0xF1},
      {0x3F, OptionWrite::Sensitivity, 2, 0x32}, {0xC6, OptionWrite::Sensitivity, 0x1A, 0xCA},
  };
  for (const auto& [before, write, value, after] : kCases) {
    SCOPED_TRACE(testing::Message() << "before 0x" << std::hex << int{before} << " write "
                                    << static_cast<int>(write) << " value " << value);
    ModeBlock block;
    // A non-zero fill makes a write that clears neighbouring bytes visible too.
    block.bytes.fill(0x5A);
    const ProfileRecord record = block.Record(3);
    record.setOptions(before);
    // The copy has to be taken after setOptions and before the write under test, so that the two
    // blocks differ in the options byte alone.
    ModeBlock expected = block;
    expected.bytes[RecordOffset(3) + kOptionsByte] = after;
    switch (write) {
      case OptionWrite::RightStick:
        record.setRightStick(value != 0);
        break;
      case OptionWrite::InvertY:
        record.setInvertY(value != 0);
        break;
      case OptionWrite::Sensitivity:
        record.setSensitivity(static_cast<Byte>(value));
        break;
    }
    EXPECT_EQ(block, expected);
  }
}

TEST(ProfileRecordTest, OptionsReadings) {
  struct Case {
    Byte options;
    bool rightStick;
    bool invertY;
    std::optional<int> sensitivity;
  };
  // Bits 4 and 5 do not affect any reading: 0x36 still gives 6. A low half of 0 or above 9 has no
  // level, as with 0x80 and 0x4A.
  constexpr Case kCases[] = {
      {0xC6, true, true, 6},
      {0x06, false, false, 6},
      {0x36, false, false, 6},
      {0x80, true, false, std::nullopt},
      {0x4A, false, true, std::nullopt},
      {0x09, false, false, 9},
      {0x0F, false, false, std::nullopt},
      {0x01, false, false, 1},
  };
  for (const auto& [options, rightStick, invertY, sensitivity] : kCases) {
    SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << int{options});
    ModeBlock block;
    block.Record(0).setOptions(options);
    // Going through as_const selects the const overload of Record, so the read-only view is tested
    // as well.
    const ConstProfileRecord record = std::as_const(block).Record(0);
    EXPECT_EQ(record.rightStick(), rightStick);
    EXPECT_EQ(record.invertY(), invertY);
    EXPECT_EQ(SensitivityLevel(record.options()), sensitivity);
  }
}

TEST(ProfileRecordTest, DeadZoneReadsAsWholeFivesUpToNine) {
  struct Case {
    Byte deadZone;
    std::optional<int> level;
  };
  // Division by five drops the remainder, so 44 gives 8 and 47 gives 9. Values below 5 have no
  // level, and larger results stop at 9: 255 / 5 would be 51.
  constexpr Case kCases[] = {{0, std::nullopt}, {4, std::nullopt}, {5, 1},  {9, 1},  {10, 2},
                             {25, 5},           {44, 8},           {45, 9}, {47, 9}, {255, 9}};
  for (const auto& [deadZone, level] : kCases) {
    SCOPED_TRACE(int{deadZone});
    EXPECT_EQ(DeadZoneLevel(deadZone), level);
  }
}

}  // namespace
}  // namespace quenvar

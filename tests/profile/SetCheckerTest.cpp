// The set checker: each kind of finding, a clean set, several findings at once, and reading a
// file that a load refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "profile/DefaultProfileSet.h"
#include "profile/SetChecker.h"

namespace quenvar {
namespace {

using Mutation = void (*)(ProfileSet&);

// Later tests start from the factory set and expect only the findings they cause, which holds only
// while that set has none of its own.
TEST(SetCheckerTest, FactorySetIsClean) {
  EXPECT_TRUE(CheckProfileSet(DefaultProfileSet()).empty());
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(CheckProfileSet(DefaultProfileSet(), mode).empty());
  }
}

// Each case changes a fresh factory set and compares the complete list of findings, so an extra
// finding fails as surely as a missing one.
TEST(SetCheckerTest, EachKindOfFinding) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    Mutation mutate;
    // A finding holds its kind, mode, tab, slot, the offending byte and, for a duplicate, the slot
    // that had the key first. Findings about a whole record carry kNoSlot as their slot.
    std::vector<SetFinding> expected;
  };
  const Case kCases[] = {
      // Slot 0 of F1 in mode 0 is byte 0: a low value there is also a code without a row.
      {"first byte 2",
       [](ProfileSet& s) { s.bytes[0] = 0x02; },
       {{FindingKind::FirstByte, 0, 0, 0, 0x02, kNoSlot},
        {FindingKind::UnknownKeyCode, 0, 0, 0, 0x02, kNoSlot}}},
      {"first byte 3 is no key, not a duplicate",
       [](ProfileSet& s) { s.bytes[0] = kNoKey; },
       {{FindingKind::FirstByte, 0, 0, 0, kNoKey, kNoSlot}}},
      {"first byte 4 loads",
       [](ProfileSet& s) { s.bytes[0] = 0x04; },
       {{FindingKind::DuplicateKey, 0, 0, 20, 0x04, 0}}},  // "A" was on slot 20 already
      {"key of slot 8 put on slot 13",
       [](ProfileSet& s) { s.Record(1, 2).setKeyCode(13, s.Record(1, 2).keyCode(8)); },
       {{FindingKind::DuplicateKey, 1, 2, 13, 0x19, 8}}},
      {"no key on many slots",
       [](ProfileSet& s) {
         // Seven slots, 30 to 36, share the no-key code here, and the duplicate check must pass
         // over it.
         for (int slot = 30; slot < kSlotCount; ++slot)
           s.Record(0, 5).setKeyCode(slot, kNoKey);
       },
       {}},
      {"code without a row",
       [](ProfileSet& s) { s.Record(2, 11).setKeyCode(36, 0x66); },
       {{FindingKind::UnknownKeyCode, 2, 11, 36, 0x66, kNoSlot}}},
      {"codes 0x00 and 0xFF",
       [](ProfileSet& s) {
         // Both ends of the byte range are reported as codes without a row, and neither is taken
         // for an empty slot; that is kNoKey's role alone.
         s.Record(3, 4).setKeyCode(1, 0x00);
         s.Record(3, 4).setKeyCode(2, 0xFF);
       },
       {{FindingKind::UnknownKeyCode, 3, 4, 1, 0x00, kNoSlot},
        {FindingKind::UnknownKeyCode, 3, 4, 2, 0xFF, kNoSlot}}},
      {"0x32 has a row without a name",
       [](ProfileSet& s) { s.Record(0, 3).setKeyCode(36, 0x32); },
       {}},
      {"turbo 3 on a turbo slot; 2 and 1 are values the editor writes",
       [](ProfileSet& s) {
         // Only the 3 is reported. Slot 0 belongs to the D-pad and has no turbo selector, yet a 1
         // there passes, so the value alone does not make a finding on such a slot.
         s.Record(0, 1).setTurbo(7, 3);
         s.Record(0, 1).setTurbo(8, 2);
         s.Record(0, 1).setTurbo(0, 1);
       },
       {{FindingKind::TurboOutOfRange, 0, 1, 7, 3, kNoSlot}}},
      {"turbo 0xFF",
       [](ProfileSet& s) { s.Record(1, 9).setTurbo(26, 0xFF); },
       {{FindingKind::TurboOutOfRange, 1, 9, 26, 0xFF, kNoSlot}}},
      {"dead zone 4",
       [](ProfileSet& s) { s.Record(0, 6).setDeadZone(4); },
       {{FindingKind::DeadZoneNoLevel, 0, 6, kNoSlot, 4, kNoSlot}}},
      {"dead zone 5 and 0xFF read as levels",
       [](ProfileSet& s) {
         // The lowest byte that has a level is 5, and 0xFF is capped at level 9, so neither is a
         // finding although the second is far above 45.
         s.Record(0, 6).setDeadZone(5);
         s.Record(0, 7).setDeadZone(0xFF);
       },
       {}},
      {"sensitivity 0",
       [](ProfileSet& s) { s.Record(1, 1).setSensitivity(0); },
       {{FindingKind::SensitivityNoLevel, 1, 1, kNoSlot, 0xC0, kNoSlot}}},
      {"sensitivity 10",
       [](ProfileSet& s) { s.Record(1, 1).setSensitivity(10); },
       {{FindingKind::SensitivityNoLevel, 1, 1, kNoSlot, 0xCA, kNoSlot}}},
      {"option bit 4",
       [](ProfileSet& s) { s.Record(2, 0).setOptions(0xD6); },
       {{FindingKind::UnusedOptionBits, 2, 0, kNoSlot, 0xD6, kNoSlot}}},
      {"option bit 5, no level",
       [](ProfileSet& s) { s.Record(2, 0).setOptions(0x20); },
       {{FindingKind::SensitivityNoLevel, 2, 0, kNoSlot, 0x20, kNoSlot},
        {FindingKind::UnusedOptionBits, 2, 0, kNoSlot, 0x20, kNoSlot}}},
      {"the opaque tail of a block is not checked",
       [](ProfileSet& s) { s.bytes[BlockOffset(1) + kRecordsSize] = 0xFF; },
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case keeps one mutation from leaking into the next.
    ProfileSet set = DefaultProfileSet();
    c.mutate(set);
    EXPECT_EQ(CheckProfileSet(set), c.expected);
  }
}

// Findings come with the first byte at the head, then by mode, tab and slot. Within a slot a
// duplicate precedes its turbo finding, and a record's sensitivity precedes its unused bits.
TEST(SetCheckerTest, SeveralFindingsInOrderAndByMode) {
  ProfileSet set = DefaultProfileSet();
  // The changes are made from the last mode back to the first, so the expected order can come only
  // from the checker's own scan.
  set.Record(3, 11).setDeadZone(0);
  set.Record(1, 4).setOptions(0x30);  // no sensitivity, bits 4 and 5
  const ProfileRecord f2 = set.Record(1, 1);
  // Slot 3 holds 0x21 in the factory record. Slot 36 is written before slot 20, yet both findings
  // must name slot 3, the lowest slot with that key, and slot 20 must be listed first.
  f2.setKeyCode(36, f2.keyCode(3));  // three slots with one key: both later ones name the first
  f2.setKeyCode(20, f2.keyCode(3));
  f2.setTurbo(20, 4);
  // Byte 0 is also the key code of slot 0 in mode 0, tab 0, so this one change gives two findings.
  set.bytes[0] = 0x00;

  const std::vector<SetFinding> all = {
      {FindingKind::FirstByte, 0, 0, 0, 0x00, kNoSlot},
      {FindingKind::UnknownKeyCode, 0, 0, 0, 0x00, kNoSlot},
      {FindingKind::DuplicateKey, 1, 1, 20, 0x21, 3},
      {FindingKind::TurboOutOfRange, 1, 1, 20, 4, kNoSlot},
      {FindingKind::DuplicateKey, 1, 1, 36, 0x21, 3},
      {FindingKind::SensitivityNoLevel, 1, 4, kNoSlot, 0x30, kNoSlot},
      {FindingKind::UnusedOptionBits, 1, 4, kNoSlot, 0x30, kNoSlot},
      {FindingKind::DeadZoneNoLevel, 3, 11, kNoSlot, 0, kNoSlot},
  };
  EXPECT_EQ(CheckProfileSet(set), all);
  // One mode only: the first byte still counts, since it decides whether the file loads.
  EXPECT_EQ(CheckProfileSet(set, 3), (std::vector<SetFinding>{all[0], all[7]}));
  // Mode 2 was left unchanged. The unknown key code at byte 0 is not repeated, since it belongs to
  // mode 0.
  EXPECT_EQ(CheckProfileSet(set, 2), (std::vector<SetFinding>{all[0]}));
}

// Gives each test a temporary folder and a way to put exact bytes into a file there.
class LoadSetForCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own per run, made portably (no mkdtemp on Windows).
    m_dir = std::filesystem::temp_directory_path() /
            ("quenvar-check-" + std::to_string(std::random_device{}()));
    // create_directories returns false when the folder already exists, so a name that is already
    // taken stops the test before it writes into someone else's files.
    ASSERT_TRUE(std::filesystem::create_directories(m_dir));
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const auto path = m_dir / name;
    // Binary mode matters because the image contains 0x0A, which text mode would expand on
    // Windows. The stream is a temporary, so it is flushed and closed at the end of this
    // statement, before the caller opens the path. Writing the same name again replaces the old
    // content.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(LoadSetForCheckTest, ReadsWhatALoadRefusesForItsFirstByteOnly) {
  // The length must be given: the second byte of the image is zero, and a C string would end
  // there.
  const std::string image(reinterpret_cast<const char*>(DefaultProfileSet().bytes.data()),
                          kSetSize);
  struct Case {
    const char* name;
    std::string bytes;
    FileStatus status;
  };
  // The longer file has 4096 + 904 = 5000 bytes and is still accepted, with the surplus ignored.
  // One byte too few is refused.
  const Case kCases[] = {
      {"valid", image, FileStatus::Ok},
      {"first byte 1", std::string(1, '\x01') + image.substr(1), FileStatus::Ok},
      {"first byte 0, longer", std::string(1, '\0') + image.substr(1) + std::string(904, 'x'),
       FileStatus::Ok},
      {"4095 bytes", image.substr(0, kSetSize - 1), FileStatus::WrongFormat},
      {"empty, first byte irrelevant", std::string(), FileStatus::WrongFormat},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProfileSet set;
    // A fill unlike any of the files lets the test tell an untouched set from one that was partly
    // overwritten.
    set.bytes.fill(0xAB);
    const ProfileSet before = set;
    const FileResult result = LoadSetForCheck(Write("f.hsp", c.bytes), set);
    EXPECT_EQ(result.status, c.status) << result.reason;
    if (c.status == FileStatus::Ok) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.bytes.data()), kSetSize),
                c.bytes.substr(0, kSetSize));
    } else {
      // A refused file must leave the caller's set as it was, even when most of the bytes could be
      // read.
      EXPECT_EQ(set, before);
    }
  }
  ProfileSet set;
  EXPECT_EQ(LoadSetForCheck(m_dir / "missing.hsp", set).status, FileStatus::CannotOpen);
  // A folder counts as a file that cannot be opened, not as one with the wrong format.
  EXPECT_EQ(LoadSetForCheck(m_dir, set).status, FileStatus::CannotOpen);
}

}  // namespace
}  // namespace quenvar

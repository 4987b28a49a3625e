// quenvar-cli check, copy and find on real files in a temporary folder.
#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

using clitest::CliTest;
using clitest::ReadAll;
using clitest::ReadSet;
using clitest::WriteAll;
using clitest::WriteSet;

// Each test builds a ProfileSet from the factory set, writes it as a.hsp into its own temporary
// folder, runs one command line in-process and compares exit status, standard output and standard
// error. The copy tests also compare the file, with PatternSet as input and Copied working out the
// expected result without the command. Since copy rewrites its file in place, those tests write it
// anew before each case. Status 1 has two uses here: check gives it when it has findings, find
// when no slot holds the key.
constexpr int kExitFound = 1;

class CliProfileToolsTest : public CliTest {
 protected:
  // Run() with a list made at run time.
  clitest::CliRun RunArgs(const std::vector<std::string>& args) const {
    // The views point into the strings of args, so args has to outlive the RunCli call.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    clitest::CliRun run;
    run.status = RunCli(views, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }
};

TEST_F(CliProfileToolsTest, ShowNamesKeysAsTheChosenKeyboardPrintsThem) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test body, so nothing below runs on Windows.
  GTEST_SKIP() << "the keyboard layouts come from xkbcommon, which a Windows build has not";
#endif
  ProfileSet set = DefaultProfileSet();
  // Profiles count from 0, so tab 2 is F3. The record is a view into set: its setters change
  // set.bytes although f3 itself is const.
  const ProfileRecord f3 = set.Record(0, 2);
  f3.setKeyCode(13, 0x2F);  // the key right of P: "[" to the adaptor, "@" on a JIS keyboard
  f3.setKeyCode(14, 0x35);  // left of 1: "@" to the adaptor, 半角/全角 on JIS, ` on US
  WriteSet(Path("a.hsp"), set);
  // Takes the text after the first occurrence of label. Single spaces inside a key stay, so "[ {"
  // comes back whole. A label that isn't found gives an empty string, which matches no expected
  // key and so fails the comparison.
  const auto keyOf = [](const std::string& table, std::string_view label) {
    const auto at = table.find(label);
    if (at == std::string::npos)
      return std::string();
    const auto start = table.find_first_not_of(' ', at + label.size());
    // The key column ends where two spaces lead to the turbo column.
    const auto end = std::min(table.find("  ", start), table.find('\n', start));
    // A search that finds nothing gives npos, the largest value, so min picks the other end. If
    // both fail, substr stops at the end of the text.
    return table.substr(start, end - start);
  };
  struct Case {
    const char* legends;  // nullptr: the option left out
    const char* circle;
    const char* square;
  };
  // The first two rows expect the same keys: leaving the option out means design.
  constexpr Case kCases[] = {
      {nullptr, "[", "@"}, {"design", "[", "@"}, {"us", "[ {", "` ~"}, {"jp", "@ `", "半角/全角"}};
  for (const auto& [legends, circle, square] : kCases) {
    SCOPED_TRACE(legends ? legends : "(none)");
    std::vector<std::string> args = {"show", Path("a.hsp"), "--profile", "F3", "--mode", "PS3"};
    if (legends) {
      args.push_back("--legends");
      args.push_back(legends);
    }
    const auto run = RunArgs(args);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(keyOf(run.out, "○-1"), circle);
    // The space after □ is part of the label, so a longer label that starts with □ is passed over.
    EXPECT_EQ(keyOf(run.out, "□ "), square);
  }
  // The file is data and stays as it was.
  EXPECT_EQ(ReadSet(Path("a.hsp")).bytes, set.bytes);
  const auto wrong = Run({"show", Path("a.hsp"), "--legends", "de"});
  EXPECT_EQ(wrong.status, kExitUsage);
  EXPECT_NE(wrong.err.find("--legends must be jp, us or design"), std::string::npos);
}

// The untouched factory set has no findings, so whatever the next test gets reported comes from
// its own edits.
TEST_F(CliProfileToolsTest, CheckCleanFileSaysNothing) {
  WriteSet(Path("a.hsp"), DefaultProfileSet());
  const auto run = Run({"check", Path("a.hsp")});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(CliProfileToolsTest, CheckListsEveryFindingByModeProfileAndSlot) {
  ProfileSet set = DefaultProfileSet();
  // This byte is also the key code of slot 0 of PS3 F1, so one edit gives two findings: firstByte
  // and ps3 below.
  set.bytes[0] = 0x02;
  const ProfileRecord ps4f3 = set.Record(1, 2);
  // Puts the key of slot 8 on slot 13 as well. The finding is expected once, at the later slot,
  // and names the earlier one.
  ps4f3.setKeyCode(13, ps4f3.keyCode(8));
  ps4f3.setKeyCode(4, 0x66);
  ps4f3.setTurbo(7, 3);
  // These two calls lead to three findings for PS4 F7: the dead zone, the options bits and a
  // sensitivity of 0, which neither call names.
  set.Record(1, 6).setDeadZone(4);
  set.Record(1, 6).setOptions(0x30);
  set.Record(3, 11).setKeyCode(11, 0xFF);  // slot 11 has no label in mode 3
  WriteSet(Path("a.hsp"), set);

  const std::string firstByte =
      "PS3 F1 slot 0 (上↑): first byte 0x02 is below 0x04, so a load refuses this file\n";
  const std::string ps3 = "PS3 F1 slot 0 (上↑): key code 0x02 has no row in the key table\n";
  // Within a mode the lines go by profile, and within a profile by slot number, whatever the order
  // of the edits above. Lines about the whole profile come after its slots.
  const std::string ps4 =
      "PS4 F3 slot 4 (OPTION): key code 0x66 has no row in the key table\n"
      "PS4 F3 slot 7 (R3): turbo 0x03 is outside 0..2\n"
      "PS4 F3 slot 13 (○-1): key V is also on slot 8 (L1)\n"
      "PS4 F7 dead zone: 4 maps to no level\n"
      "PS4 F7 sensitivity: 0 maps to no level\n"
      "PS4 F7 options: bits 4-5 set (0x30)\n";
  const std::string mode3 = "mode 3 F12 slot 11: key code 0xFF has no row in the key table\n";

  struct Case {
    std::vector<std::string> extra;
    std::string expected;
  };
  // --mode narrows the slot and profile findings, but the first-byte line stays under each filter
  // because it concerns loading the whole file. So mode 2, with no findings of its own, still ends
  // with kExitFound. A mode can be given by name in either case or by number, after a space or an
  // equals sign.
  const Case kCases[] = {
      {{}, firstByte + ps3 + ps4 + mode3},  {{"--mode", "ps3"}, firstByte + ps3},
      {{"--mode", "PS4"}, firstByte + ps4}, {{"--mode=3"}, firstByte + mode3},
      {{"--mode", "2"}, firstByte},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.extra));
    std::vector<std::string> args = {"check", Path("a.hsp")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = RunArgs(args);
    EXPECT_EQ(run.status, kExitFound) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

TEST_F(CliProfileToolsTest, CheckRefusesWhatIsNoProfileFile) {
  // The byte 0x10 isn't below 0x04, so the first-byte rule has nothing to object to; the length of
  // 100 is what makes the file unreadable as a set.
  WriteAll(Path("short.hsp"), std::string(100, '\x10'));
  WriteSet(Path("a.hsp"), DefaultProfileSet());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errPart;
  };
  // A file that can't be read or has the wrong format ends with kExitFileError, a wrong command
  // line with kExitUsage. In both cases the reason goes to standard error and standard output
  // stays empty.
  const Case kCases[] = {
      {{"check", Path("short.hsp")}, kExitFileError, "This file doesn't have a correct format"},
      {{"check", Path("missing.hsp")}, kExitFileError, "missing.hsp: cannot open"},
      {{"check", Path("a.hsp"), "--mode", "PS5"}, kExitUsage, "--mode must be"},
      {{"check"}, kExitUsage, "check takes one file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.errPart);
    const auto run = RunArgs(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A file in which every record differs, so a wrong source or target shows.
ProfileSet PatternSet() {
  ProfileSet set = DefaultProfileSet();
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int tab = 0; tab < kProfileCount; ++tab) {
      // The dead zone numbers the records across all modes. With 12 profiles a mode, PS4 F3 is
      // mode 1, tab 2 and gets 5 + 1 * 12 + 2 = 19.
      set.Record(mode, tab).setDeadZone(static_cast<Byte>(5 + mode * kProfileCount + tab));
      // This depends on the profile alone, from 0x04 for F1 to 0x0F for F12, and repeats in each
      // mode; the dead zone is what tells the modes apart.
      set.Record(mode, tab).setKeyCode(11, static_cast<Byte>(0x04 + tab));
    }
  }
  return set;
}

// Takes the set by value, so the caller's set stays unchanged and can serve again as the input.
ProfileSet Copied(ProfileSet set, int fromMode, int fromTab, int toMode, int toTab) {
  // as_const selects the const overload of Record, which gives the read-only record type.
  const ConstProfileRecord from = std::as_const(set).Record(fromMode, fromTab);
  std::array<Byte, kRecordSize> bytes{};
  for (std::size_t i = 0; i < kRecordSize; ++i)
    bytes[i] = from.bytes()[i];
  for (std::size_t i = 0; i < kRecordSize; ++i)
    set.Record(toMode, toTab).bytes()[i] = bytes[i];
  return set;
}

TEST_F(CliProfileToolsTest, CopyAcrossModesRewritesOnlyTheTarget) {
  struct Case {
    std::string from, to;
    int fromMode, fromTab, toMode, toTab;
  };
  // A mode in front of the profile is a name or a number. Without one, --from means mode 0.
  const Case kCases[] = {
      {"F3", "F5", 0, 2, 0, 4},
      {"PS4:F3", "F5", 1, 2, 1, 4},        // --to keeps the mode of --from
      {"ps3:f2", "PS4:F12", 0, 1, 1, 11},  // any case
      {"PS4:F2", "0:F2", 1, 1, 0, 1},      // slot 11, blank in mode 0, goes along
      {"3:F1", "2:F9", 3, 0, 2, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    WriteSet(Path("a.hsp"), PatternSet());
    const auto run = Run({"copy", Path("a.hsp"), "--from", c.from, "--to=" + c.to});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // Compares the whole set, so a changed byte in a record other than the target fails too.
    // ReadSet also expects exactly kSetSize bytes, so the file must not grow or shrink.
    EXPECT_EQ(ReadSet(Path("a.hsp")),
              Copied(PatternSet(), c.fromMode, c.fromTab, c.toMode, c.toTab));
  }
}

TEST_F(CliProfileToolsTest, CopyKeepsBytesAfterTheSet) {
  const std::string tail(904, '\x5A');
  const ProfileSet set = PatternSet();
  // The length is passed explicitly because the set may hold zero bytes, which would end a plain C
  // string.
  WriteAll(Path("a.hsp"),
           std::string(reinterpret_cast<const char*>(set.bytes.data()), kSetSize) + tail);
  const auto run = Run({"copy", Path("a.hsp"), "--from", "F2", "--to", "PS4:F2"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Reads with ReadAll because ReadSet expects a file of exactly kSetSize bytes and would drop the
  // tail.
  const std::string after = ReadAll(Path("a.hsp"));
  const ProfileSet expected = Copied(set, 0, 1, 1, 1);
  EXPECT_EQ(after,
            std::string(reinterpret_cast<const char*>(expected.bytes.data()), kSetSize) + tail);
}

TEST_F(CliProfileToolsTest, CopyRefusalsLeaveTheFileAsItWas) {
  struct Case {
    std::vector<std::string> args;  // after the file name
    int status;
    std::string errPart;
  };
  // F1 is refused as a target in PS3 and PS4 alike, though it may be a source. The later rows
  // cover profiles and modes out of range, a mode without a profile, an option copy doesn't have,
  // a missing value and a stray argument.
  const Case kCases[] = {
      {{"--from", "F3", "--to", "F1"}, kExitUsage, "F1の設定内容は変更できません。"},
      {{"--from", "F3", "--to", "PS4:F1"}, kExitUsage, "F1の設定内容は変更できません。"},
      {{"--from", "F13", "--to", "F2"}, kExitUsage, "--from must be"},
      {{"--from", "PS5:F3", "--to", "F2"}, kExitUsage, "--from must be"},
      {{"--from", "F3", "--to", "PS4:"}, kExitUsage, "--to must be"},
      {{"--from", "F3", "--mode", "1"}, kExitUsage, "unknown option '--mode'"},
      {{"--from", "F3", "--to"}, kExitUsage, "--to needs a value"},
      {{"--from", "F3", "F4"}, kExitUsage, "copy takes one file, --from and --to"},
  };
  const ProfileSet set = PatternSet();
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    WriteSet(Path("a.hsp"), set);
    std::vector<std::string> args = {"copy", Path("a.hsp")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunArgs(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(ReadSet(Path("a.hsp")), set);
  }
  // A file a load refuses is not rewritten either.
  ProfileSet refused = set;
  // 0x01 is below the 0x04 a load requires. The command line itself is valid, so the status is
  // kExitFileError and not kExitUsage.
  refused.bytes[0] = 0x01;
  WriteSet(Path("a.hsp"), refused);
  const auto run = Run({"copy", Path("a.hsp"), "--from", "F3", "--to", "F4"});
  EXPECT_EQ(run.status, kExitFileError);
  EXPECT_EQ(ReadSet(Path("a.hsp")), refused);
}

TEST_F(CliProfileToolsTest, FindListsEverySlotHoldingTheKey) {
  ProfileSet set = DefaultProfileSet();
  // Q (0x14) is on slot 31 of every factory profile; take it off all but three places.
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int tab = 0; tab < kProfileCount; ++tab)
      set.Record(mode, tab).setKeyCode(31, kNoKey);
  }
  set.Record(0, 2).setKeyCode(13, 0x14);
  set.Record(1, 6).setKeyCode(15, 0x14);
  set.Record(3, 11).setKeyCode(11, 0x14);
  // 0x66 has no row in the key table, so it can be searched for only by its number.
  set.Record(2, 0).setKeyCode(36, 0x66);
  WriteSet(Path("a.hsp"), set);
  const std::string q =
      "PS3 F3 slot 13 (○-1)\n"
      "PS4 F7 slot 15 (△)\n"
      "mode 3 F12 slot 11\n";
  struct Case {
    std::string key;
    int status;
    std::string out;
  };
  // A key is a name in any case or a hexadecimal number of one byte. 0x100 is past 0xFF and 0x has
  // no digits, so both are usage errors, as is an unknown name. A known key on no slot is a valid
  // search with an empty result, hence kExitFound.
  const Case kCases[] = {
      {"Q", kExitOk, q},
      {"q", kExitOk, q},
      {"0x14", kExitOk, q},
      {"0X14", kExitOk, q},
      {"0x66", kExitOk, "mode 2 F1 slot 36 (特殊動作③)\n"},
      {"NUMLock", kExitFound, ""},  // a key nobody uses
      {"Foo", kExitUsage, ""},
      {"0x", kExitUsage, ""},
      {"0x100", kExitUsage, ""},
      {"0xZZ", kExitUsage, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    const auto run = Run({"find", Path("a.hsp"), c.key});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
  }

  // "スペース" is on slot 12 of every profile of every mode, shown with each mode's label.
  const auto space = Run({"find", Path("a.hsp"), "スペース"});
  EXPECT_EQ(space.status, kExitOk) << space.err;
  // One line per profile and mode: a skipped record or a slot listed twice changes the count.
  EXPECT_EQ(std::count(space.out.begin(), space.out.end(), '\n'), kModeCount * kProfileCount);
  EXPECT_NE(space.out.find("PS3 F1 slot 12 (×)\n"), std::string::npos);
  EXPECT_NE(space.out.find("mode 3 F12 slot 12 (A)\n"), std::string::npos);

  EXPECT_EQ(Run({"find", Path("missing.hsp"), "Q"}).status, kExitFileError);
  EXPECT_EQ(Run({"find", Path("a.hsp")}).status, kExitUsage);
}

}  // namespace
}  // namespace quenvar

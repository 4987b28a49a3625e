// quenvar-cli on profile files: new, show, diff, export and import.
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/CliSupport.h"
#include "cli/CliTestSupport.h"
#include "cli/ProfileText.h"
#include "exchange/ProfileJson.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar::clitest {
namespace {

using Json = nlohmann::json;

// The rows of the show tables in `out`: slot number -> the cells after it (label, key, turbo;
// with `withGroup`, the group before them). Cells are separated by two or more blanks; a cell
// itself has at most single blanks.
std::vector<std::map<int, std::vector<std::string>>> Tables(const std::string& out,
                                                            bool withGroup = false) {
  // Headings open a table and rows fill the last one opened. Anything else in the output is passed
  // over, so the callers can feed in the whole of what `show` printed.
  std::vector<std::map<int, std::vector<std::string>>> tables;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // A heading such as "PS3 (mode 0), F4" starts at column 0 and holds ", F". The line "PS3 (mode
    // 0), bytes 912..1023:" starts there too but has no ", F", so it opens no table. front() is
    // reached only after the find succeeded, hence not on an empty line.
    if (line.find(", F") != std::string::npos && line.front() != ' ')
      tables.emplace_back();
    std::vector<std::string> cells;
    // The step is in the body: each pass leaves pos at the end of a cell, and the next one skips
    // the blanks in front of the following cell. Trailing blanks end the loop without adding an
    // empty cell.
    for (std::size_t pos = 0; pos < line.size();) {
      const std::size_t start = line.find_first_not_of(' ', pos);
      if (start == std::string::npos)
        break;
      // Two blanks end a cell, a single one stays inside it: "(no label)" is one cell. The last
      // cell has no blanks behind it and runs to the end of the line.
      std::size_t end = line.find("  ", start);
      if (end == std::string::npos)
        end = line.size();
      cells.push_back(line.substr(start, end - start));
      pos = end;
    }
    // A row starts with a cell of digits alone. The options line fails this by its text, and a hex
    // line such as "01 08 0F 16" by the single blanks that make it one cell.
    if (tables.empty() || cells.empty() ||
        cells[0].find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const int slot = std::stoi(cells[0]);
    // Drops the slot number, and the group too unless it is asked for. Slot 4 of the factory file
    // gives {"ボタン", "Start", "Enter"} with the group and {"Start", "Enter"} without.
    cells.erase(cells.begin(), cells.begin() + (withGroup ? 1 : 2));
    // A slot printed twice in one table would keep its later row only, so a table's size counts
    // distinct slots.
    tables.back()[slot] = cells;
  }
  return tables;
}

using Cells = std::vector<std::string>;

// Adds nothing to CliTest; it gives the tests on files a suite name of their own.
class CliFileTest : public CliTest {};

TEST_F(CliFileTest, NewWritesTheFactorySet) {
  const CliRun run = Run({"new", Path("f.hsp")});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Checked on the raw bytes, apart from the comparison of the decoded set below: the file holds
  // the set and nothing before or after it.
  EXPECT_EQ(ReadAll(Path("f.hsp")).size(), kSetSize);
  EXPECT_EQ(ReadSet(Path("f.hsp")), DefaultProfileSet());
}

TEST_F(CliFileTest, ShowOfTheFactoryFileLabelsSlotsByMode) {
  ASSERT_EQ(Run({"new", Path("f.hsp")}).status, kExitOk);
  struct Case {
    int mode;
    int slot;
    std::optional<Cells> row;  // none: the slot has no row in that mode
  };
  const Case kCases[] = {
      {0, 5, Cells{"Select", "T"}},
      {1, 5, Cells{"SHARE", "U"}},
      {0, 8, Cells{"L2", "V", "none"}},  // 8/16 and 9/17 swap labels between modes 0 and 1
      {1, 8, Cells{"L1", "V", "none"}},
      {0, 16, Cells{"L1", "マウス右", "none"}},
      {1, 16, Cells{"L2", "マウス右", "none"}},
      {0, 17, Cells{"R1", "マウス左", "none"}},
      {1, 9, Cells{"R1", "G", "none"}},
      {0, 11, std::nullopt},  // the touch pad is a slot of mode 1 only
      {1, 11, Cells{"タッチパッド", "T"}},
      {1, 33, Cells{"特殊動作②", "I"}},
      {0, 12, Cells{"×", "スペース", "none"}},
  };
  for (const int mode : {0, 1}) {
    // Mode 0 is asked for by its name and mode 1 by its number, so both spellings of --mode are
    // run.
    const CliRun run =
        Run({"show", Path("f.hsp"), "--mode", mode == 0 ? "PS3" : "1", "--profile", "F4"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // rfind with position 0 can match only at the start, so this asserts that the heading is the
    // very first thing printed.
    EXPECT_EQ(run.out.rfind(mode == 0 ? "PS3 (mode 0), F4\n" : "PS4 (mode 1), F4\n", 0), 0u)
        << run.out;
    EXPECT_NE(
        run.out.find("  割り当て: 右スティック  マウスY軸: 反転  デッドゾーン: 5  マウス感度: 6\n"),
        std::string::npos)
        << run.out;
    const auto tables = Tables(run.out);
    ASSERT_EQ(tables.size(), 1u);
    // Of the 37 slots, 0 to 36, mode 1 shows every one. Mode 0 leaves out slot 11, the touch pad,
    // and so has 36 rows.
    EXPECT_EQ(tables[0].size(), mode == 1 ? 37u : 36u);
    for (const Case& c : kCases) {
      if (c.mode != mode)
        continue;
      SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " slot " << c.slot);
      const auto row = tables[0].find(c.slot);
      if (!c.row) {
        EXPECT_EQ(row, tables[0].end());
      } else {
        // Must be an ASSERT: the next line dereferences the iterator, which is not allowed for
        // end().
        ASSERT_NE(row, tables[0].end());
        EXPECT_EQ(row->second, *c.row);
      }
    }
  }
}

// The same label stands in several groups ("上↑" in four): the group tells them apart.
TEST_F(CliFileTest, ShowNamesEachSlotsGroup) {
  ASSERT_EQ(Run({"new", Path("f.hsp")}).status, kExitOk);
  const CliRun run = Run({"show", Path("f.hsp"), "--mode", "0", "--profile", "F1"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Keeping the group makes a row three cells long, or four where the slot also has a turbo cell,
  // as slot 12 does with "none".
  const auto tables = Tables(run.out, /*withGroup=*/true);
  ASSERT_EQ(tables.size(), 1u);
  const std::map<int, Cells> kRows = {
      {0, {"十字キー", "上↑", "2"}},
      {18, {"左スティック", "上↑", "W"}},
      {27, {"十字キー/左スティック", "上↑", "↑"}},
      {4, {"ボタン", "Start", "Enter"}},
      {12, {"ボタン", "×", "スペース", "none"}},
      {34, {"特殊動作", "特殊動作①", "O"}},
  };
  for (const auto& [slot, cells] : kRows) {
    SCOPED_TRACE(slot);
    // at() throws for a slot without a row; this stops the test first, with the slot named by the
    // trace.
    ASSERT_TRUE(tables[0].count(slot));
    EXPECT_EQ(tables[0].at(slot), cells);
  }
}

TEST_F(CliFileTest, ShowWithoutModeOrProfileShowsAllFortyEight) {
  ASSERT_EQ(Run({"new", Path("f.hsp")}).status, kExitOk);
  const CliRun run = Run({"show", Path("f.hsp")});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Four modes of twelve profiles make 48 tables, one for each heading that Tables recognises.
  EXPECT_EQ(Tables(run.out).size(), std::size_t(kModeCount * kProfileCount));
  // Modes 2 and 3 have no name, so their headings begin with "mode 3" where mode 0 has "PS3 (mode
  // 0)".
  EXPECT_NE(run.out.find("mode 3, F12\n"), std::string::npos);
}

// Bytes that only a file or the adaptor can bring are shown, not hidden or reinterpreted.
TEST_F(CliFileTest, ShowOfUnusualBytes) {
  const CliRun run = Run({"show", TestData("cli-unusual.hsp"), "--mode", "0", "--profile", "F2"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const auto tables = Tables(run.out);
  ASSERT_EQ(tables.size(), 1u);
  // A value that has a name is shown by it, and any other as two hexadecimal digits: turbo 2 is
  // 連射, turbo 3 is 0x03. Key code 0 appears as 0x00 and is not the same as "no key".
  const std::map<int, Cells> kRows = {
      {0, {"上↑", "2", "0x05"}},       // a turbo byte where the page has no selector
      {5, {"Select", "0x32"}},         // the row without a name
      {6, {"L3", "左Shift", "0x03"}},  // turbo 3
      {7, {"R3", "0x66", "none"}},     // a code without a row
      {11, {"(no label)", "\\"}},      // slot 11 outside mode 1, but holding a key
      {12, {"×", "スペース", "連射ホールド"}},
      {13, {"○-1", "F", "連射"}},
      {20, {"左←", "0x00"}},
      {21, {"右→", "ESC"}},
  };
  for (const auto& [slot, cells] : kRows) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(tables[0].count(slot));
    EXPECT_EQ(tables[0].at(slot), cells);
  }
  // The level texts carry the stored number, so that a value without a level can still be read.
  // Bits 4-5 are printed in place: both set gives 0x30, not 3.
  EXPECT_NE(
      run.out.find("割り当て: 左スティック  マウスY軸: 通常  デッドゾーン: no level (byte 0)  "
                   "マウス感度: no level (15)\n  option bits 4-5: 0x30\n"),
      std::string::npos)
      << run.out;
  // The last 112 bytes of a mode's 1024 belong to no profile, so they are dumped under the mode's
  // own heading instead of appearing in a table.
  EXPECT_NE(run.out.find("PS3 (mode 0), bytes 912..1023:\n  01 08 0F 16"), std::string::npos);
}

TEST_F(CliFileTest, DiffNamesEachDifferenceByModeProfileAndSlot) {
  ASSERT_EQ(Run({"new", Path("a.hsp")}).status, kExitOk);
  {
    // A file compared with itself: equal sets print nothing at all, and the exit status alone
    // carries the answer.
    const CliRun same = Run({"diff", Path("a.hsp"), Path("a.hsp")});
    EXPECT_EQ(same.status, kExitOk) << same.err;
    EXPECT_EQ(same.out, "");
  }
  struct Case {
    // Changes a single field of the factory set, so that exactly one line of output is due.
    std::function<void(ProfileSet&)> change;
    std::string line;
  };
  // Record takes the mode and a profile index from 0: Record(1, 2) is PS4 F3. Slot 8 is L1 there
  // and L2 in mode 0, so the label must follow the mode. Options 0xE6 differ from the factory's
  // only in bits 4-5 (0xE6 & 0x30 = 0x20); another changed bit would add a line. Byte 1000 lies
  // behind the profiles and is named by its offset in the block.
  const Case kCases[] = {
      {[](ProfileSet& s) { s.Record(1, 2).setKeyCode(8, 0x1A); },
       "PS4 F3 slot 8 (L1): key V -> W\n"},
      {[](ProfileSet& s) { s.Record(0, 2).setKeyCode(8, 0x03); },
       "PS3 F3 slot 8 (L2): key V -> no key\n"},
      {[](ProfileSet& s) { s.Record(0, 0).setKeyCode(11, 0x66); },
       "PS3 F1 slot 11: key no key -> 0x66\n"},
      {[](ProfileSet& s) { s.Record(2, 11).setTurbo(26, 2); },
       "mode 2 F12 slot 26 (B2): turbo none -> 連射\n"},
      {[](ProfileSet& s) { s.Record(0, 4).setDeadZone(4); },
       "PS3 F5: デッドゾーン 5 -> no level (byte 4)\n"},
      {[](ProfileSet& s) { s.Record(0, 4).setRightStick(false); },
       "PS3 F5: 割り当て 右スティック -> 左スティック\n"},
      {[](ProfileSet& s) { s.Record(3, 0).setOptions(0xE6); },
       "mode 3 F1: option bits 4-5 0x00 -> 0x20\n"},
      {[](ProfileSet& s) { s.BlockBytes(1)[1000] = 0xAB; }, "PS4 byte 1000: 0x00 -> 0xAB\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // Made anew for each case; changes that piled up would print the earlier cases' lines again.
    ProfileSet changed = DefaultProfileSet();
    c.change(changed);
    WriteSet(Path("b.hsp"), changed);
    const CliRun run = Run({"diff", Path("a.hsp"), Path("b.hsp")});
    EXPECT_EQ(run.status, kExitDifferent) << run.err;
    // The whole output is compared, not searched, so a second line reported for the same change
    // fails the case.
    EXPECT_EQ(run.out, c.line);
  }
}

TEST_F(CliFileTest, DiffOfAFileThatCannotBeReadIsAnError) {
  ASSERT_EQ(Run({"new", Path("a.hsp")}).status, kExitOk);
  // One byte short of a set. The fill is a real key code because a file that begins with "no key"
  // is refused as well, and the length is what should be at fault here.
  WriteAll(Path("short.hsp"), std::string(kSetSize - 1, '\x1F'));
  for (const char* other : {"missing.hsp", "short.hsp"}) {
    SCOPED_TRACE(other);
    const CliRun run = Run({"diff", Path("a.hsp"), Path(other)});
    // A script must be able to tell files that differ from a file that could not be read, so
    // failures use statuses from 2 up.
    EXPECT_GE(run.status, 2);
    EXPECT_NE(run.err.find(other), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CliFileTest, ExportImportRoundTripOfTheFactorySet) {
  ASSERT_EQ(Run({"new", Path("f.hsp")}).status, kExitOk);
  ASSERT_EQ(Run({"export", Path("f.hsp"), Path("f.json")}).status, kExitOk);
  ASSERT_EQ(Run({"import", Path("f.json"), Path("g.hsp")}).status, kExitOk);
  EXPECT_EQ(ReadSet(Path("g.hsp")), DefaultProfileSet());
  ASSERT_EQ(Run({"export", Path("g.hsp"), Path("g.json")}).status, kExitOk);
  // The second export has to match the first byte for byte, so field order, spacing and number
  // forms depend on the set alone.
  EXPECT_EQ(ReadAll(Path("g.json")), ReadAll(Path("f.json")));
  EXPECT_TRUE(Json::accept(ReadAll(Path("f.json"))));
}

// The checked-in JSON is the export of the checked-in set: the format stays as it is, and every
// unusual byte survives the trip both ways.
TEST_F(CliFileTest, ExportImportRoundTripOfUnusualBytes) {
  // Compared as text: a change to the order, the indentation or a field name of the export fails
  // here until cli-unusual.json is changed with it.
  ASSERT_EQ(Run({"export", TestData("cli-unusual.hsp"), Path("u.json")}).status, kExitOk);
  EXPECT_EQ(ReadAll(Path("u.json")), ReadAll(TestData("cli-unusual.json")));
  // Imports the checked-in JSON, not the u.json just written, so that each direction is held to a
  // fixed file and a mistake made alike in both cannot cancel out.
  const CliRun run = Run({"import", TestData("cli-unusual.json"), Path("u.hsp")});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadAll(Path("u.hsp")), ReadAll(TestData("cli-unusual.hsp")));
}

// What a person may write by hand: hexadecimal in either case, names, null, other labels.
TEST_F(CliFileTest, ImportReadsHandWrittenForms) {
  Json doc = Json::parse(ExportProfileJson(DefaultProfileSet()));
  // Index 1 is F2, read back below as Record(0, 1).
  auto& slots = doc["modes"][0]["profiles"][1]["slots"];
  slots[0]["key"] = "0x1a";
  slots[1]["key"] = "マウスB4";
  // null means no key. It is accepted here because this is not the first slot of the file, where
  // "no key" is refused.
  slots[2]["key"] = nullptr;
  slots[3]["label"] = "anything";
  // A mode's name only informs the reader; the "mode" number beside it is what counts, so the name
  // may be missing.
  doc["modes"][2].erase("name");
  WriteAll(Path("in.json"), doc.dump(1));
  const CliRun run = Run({"import", Path("in.json"), Path("out.hsp")});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const ProfileSet set = ReadSet(Path("out.hsp"));
  EXPECT_EQ(set.Record(0, 1).keyCode(0), 0x1A);
  EXPECT_EQ(set.Record(0, 1).keyCode(1), 0xEB);
  EXPECT_EQ(set.Record(0, 1).keyCode(2), kNoKey);
  // The label in the file was "anything", yet the key is the factory's: labels are not used to
  // find or change a slot.
  EXPECT_EQ(set.Record(0, 1).keyCode(3), DefaultProfileSet().Record(0, 1).keyCode(3));
}

TEST_F(CliFileTest, MalformedJsonIsRefusedByFieldAndWritesNothing) {
  struct Case {
    // The path the message must name. Indexes count from 0, so modes[1].profiles[3] is PS4 F4.
    std::string field;
    std::function<void(Json&)> change;
    std::string text;  // used instead of the changed document when not empty
  };
  const std::string slot = "modes[1].profiles[3].slots[5]";
  // Many of the values lie just past a limit: turbo 256 for a byte, sensitivity 16 for four bits,
  // bits4and5 4 for two bits. "extra" must be 224 hexadecimal digits for 112 bytes: "00" is too
  // short, while 222 zeros and "0G" have the right length and fail on the last digit.
  const Case kCases[] = {
      {"(document)", nullptr, "{\"format\": \"quenvar-profile-set\", "},
      {"(document)", nullptr, "[]"},
      {"format", [](Json& d) { d["format"] = "something-else"; }, ""},
      {"version", [](Json& d) { d["version"] = 2; }, ""},
      {"modes", [](Json& d) { d["modes"].erase(3); }, ""},
      {"modes[2].mode", [](Json& d) { d["modes"][2]["mode"] = 3; }, ""},
      {"modes[0].profiles", [](Json& d) { d["modes"][0]["profiles"] = Json::object(); }, ""},
      {"modes[0].profiles[2].profile",
       [](Json& d) { d["modes"][0]["profiles"][2]["profile"] = "F4"; }, ""},
      {"modes[3].profiles[0].slots",
       [](Json& d) { d["modes"][3]["profiles"][0]["slots"].erase(36); }, ""},
      {slot + ".key", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["key"] = "Foo"; }, ""},
      {slot + ".key", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["key"] = "0x1G"; },
       ""},
      {slot + ".key", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["key"] = 23; }, ""},
      {slot + ".key", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5].erase("key"); }, ""},
      {slot + ".turbo", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["turbo"] = 256; },
       ""},
      {slot + ".turbo", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["turbo"] = -1; },
       ""},
      {slot + ".turbo", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["turbo"] = 1.5; },
       ""},
      {slot + ".slot", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["slot"] = 6; }, ""},
      {slot + ".turbos", [](Json& d) { d["modes"][1]["profiles"][3]["slots"][5]["turbos"] = 0; },
       ""},
      // Names that are not plain are quoted, so that an empty one still shows.
      {"\"\"", [](Json& d) { d[""] = 0; }, ""},
      {"modes[0].profiles[0].\"a b\"", [](Json& d) { d["modes"][0]["profiles"][0]["a b"] = 0; },
       ""},
      {"modes[0].profiles[11].deadZone",
       [](Json& d) { d["modes"][0]["profiles"][11].erase("deadZone"); }, ""},
      {"modes[0].profiles[0].options.sensitivity",
       [](Json& d) { d["modes"][0]["profiles"][0]["options"]["sensitivity"] = 16; }, ""},
      {"modes[0].profiles[0].options.bits4and5",
       [](Json& d) { d["modes"][0]["profiles"][0]["options"]["bits4and5"] = 4; }, ""},
      {"modes[0].profiles[0].options.rightStick",
       [](Json& d) { d["modes"][0]["profiles"][0]["options"]["rightStick"] = "yes"; }, ""},
      {"modes[2].extra", [](Json& d) { d["modes"][2]["extra"] = "00"; }, ""},
      {"modes[2].extra", [](Json& d) { d["modes"][2]["extra"] = std::string(222, '0') + "0G"; },
       ""},
      // A file that starts with no key is one that no load accepts.
      {"modes[0].profiles[0].slots[0].key",
       [](Json& d) { d["modes"][0]["profiles"][0]["slots"][0]["key"] = nullptr; }, ""},
  };
  const Json factory = Json::parse(ExportProfileJson(DefaultProfileSet()));
  // Deliberately no profile set: finding this text afterwards shows that out.hsp was not opened
  // for writing before the whole JSON had been checked.
  const std::string kept = "the previous file";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field + " " + c.text);
    std::string text = c.text;
    // Cases that bring their own text have no change function, and calling an empty std::function
    // throws.
    if (text.empty()) {
      Json doc = factory;
      c.change(doc);
      text = doc.dump(2);
    }
    WriteAll(Path("in.json"), text);
    WriteAll(Path("out.hsp"), kept);
    const CliRun run = Run({"import", Path("in.json"), Path("out.hsp")});
    EXPECT_EQ(run.status, kExitFileError);
    // The blank after the field closes the path: without it, an error about "turbos" would satisfy
    // the case that expects "turbo".
    EXPECT_NE(run.err.find("in.json: " + c.field + " "), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(Path("out.hsp")), kept);
    // Only in.json and out.hsp may be in the folder. A test step that adds a file to m_dir has to
    // raise this count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind
  }
}

// Numbers the JSON library cannot hold, and numbers that are no byte, are refused by the field
// that holds them; nothing is written.
TEST_F(CliFileTest, NumbersOutOfRangeAreRefusedByField) {
  struct Case {
    std::string field;
    // Returns a reference into the document, so that assigning to it replaces the value in place.
    std::function<Json&(Json&)> at;  // the value the number replaces
    std::string number;              // as written in the file
    std::string shown;               // as the message quotes it
  };
  // The return type is spelled out because a lambda would otherwise deduce Json and return a copy,
  // leaving the document unchanged.
  const auto deadZone = [](Json& d) -> Json& { return d["modes"][1]["profiles"][3]["deadZone"]; };
  const auto turbo = [](Json& d) -> Json& {
    return d["modes"][1]["profiles"][3]["slots"][5]["turbo"];
  };
  // 1e400 and 1e999 are beyond a double's range (about 1.8e308) and are quoted as written.
  // 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, so it is kept as a double
  // and quoted as 1.8446744073709552e+19. "5.0" equals the expected slot number but is refused, as
  // a slot must be written as an integer.
  const Case kCases[] = {
      {"(document)", [](Json& d) -> Json& { return d; }, "1E400", "1E400"},
      {"version", [](Json& d) -> Json& { return d["version"]; }, "1e999", "1e999"},
      {"modes[1].profiles[3].deadZone", deadZone, "1e999", "1e999"},
      {"modes[1].profiles[3].deadZone", deadZone, "-1e999", "-1e999"},
      {"modes[1].profiles[3].deadZone", deadZone, "256", "256"},
      {"modes[1].profiles[3].deadZone", deadZone, "25.5", "25.5"},
      {"modes[1].profiles[3].deadZone", deadZone, "1e20", "1e+20"},
      {"modes[1].profiles[3].deadZone", deadZone, "18446744073709551616", "1.8446744073709552e+19"},
      {"modes[1].profiles[3].deadZone", deadZone, "-9223372036854775809", "-9.223372036854776e+18"},
      {"modes[1].profiles[3].slots[5].turbo", turbo, "1e400", "1e400"},
      {"modes[1].profiles[3].slots[5].slot",
       [](Json& d) -> Json& { return d["modes"][1]["profiles"][3]["slots"][5]["slot"]; }, "5.0",
       "5.0"},
      {"modes[2]", [](Json& d) -> Json& { return d["modes"][2]; }, "1e400", "1e400"},
  };
  const Json factory = Json::parse(ExportProfileJson(DefaultProfileSet()));
  // A Json value cannot hold 1e999 and dump() would rewrite 5.0 or 1e20 in its own way, so the
  // number is put into the finished text. The quotes belong to the pattern; left behind, they
  // would make the number a string.
  constexpr std::string_view kPlaceholder = "\"@number@\"";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field + " " + c.number);
    Json doc = factory;
    c.at(doc) = "@number@";
    std::string text = doc.dump(2);
    text.replace(text.find(kPlaceholder), kPlaceholder.size(), c.number);
    WriteAll(Path("in.json"), text);
    const CliRun run = Run({"import", Path("in.json"), Path("out.hsp")});
    EXPECT_EQ(run.status, kExitFileError);
    EXPECT_NE(run.err.find("in.json: " + c.field + " "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.hsp")));
  }
}

#ifndef _WIN32  // FIFOs and /dev are POSIX's
// A name that is no regular file, or a file far larger than any export, is refused at once with
// the reason: nothing waits for a FIFO's writer or reads a device without end.
TEST_F(CliFileTest, ImportRefusesWhatIsNoFileOrTooLarge) {
  const std::string fifo = Path("fifo.json");
  // The owner may read and write it, so a refusal cannot be put down to permissions. Opening a
  // FIFO for reading normally waits for a writer: an import that opened it first would hang this
  // test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.json"));
  const std::string large = Path("large.json");
  WriteAll(large, "");
  // One byte over the limit; the same file is cut to exactly the limit after the loop, which pins
  // both sides of it.
  std::filesystem::resize_file(large, kMaxReadFileSize + 1);  // sparse: costs no disk
  struct Case {
    std::string input;
    std::string reason;
  };
  // The two devices fail in different ways if read: /dev/zero never ends, and /dev/null would look
  // like an empty file.
  const Case kCases[] = {
      {"/dev/zero", "not a regular file"}, {"/dev/null", "not a regular file"},
      {fifo, "not a regular file"},        {Path("folder.json"), "is a folder"},
      {large, "larger than 16 MiB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    const CliRun run = Run({"import", c.input, Path("out.hsp")});
    EXPECT_EQ(run.status, kExitFileError);
    EXPECT_NE(run.err.find(c.input + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.hsp")));
  }

  // At the limit the file is still read: this one then fails as JSON, not for its size.
  std::filesystem::resize_file(large, kMaxReadFileSize);
  // The file consists of zero bytes, which are no JSON, so the parser's message proves that the
  // size check let it through.
  const CliRun run = Run({"import", large, Path("out.hsp")});
  EXPECT_EQ(run.status, kExitFileError);
  EXPECT_NE(run.err.find("(document) is not valid JSON"), std::string::npos) << run.err;
}

// The simulated adaptor's flash file is a user-named file too.
TEST_F(CliFileTest, FlashFileMustBeARegularFile) {
  const std::string fifo = Path("flash");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The flash file is checked even for `status`, a command that neither reads nor writes a profile
  // file.
  const CliRun run = Run({"device", "status", "--simulated=" + fifo});
  EXPECT_EQ(run.status, kExitFileError);
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}
#endif

// A hostile file may nest far deeper than any real export; it is refused while it is read, at
// the field where it goes too deep, like any other mistake.
TEST_F(CliFileTest, DeeplyNestedJsonIsRefusedWithoutCrashing) {
  constexpr std::size_t kDepth = 100000;
  // The brackets are balanced, so the text is well-formed JSON and depth is its only fault before
  // the type of "version" matters. A reader that called itself for each level could run out of
  // stack at 100000.
  WriteAll(Path("in.json"), R"({"format": "quenvar-profile-set", "version": )" +
                                std::string(kDepth, '[') + std::string(kDepth, ']') + "}");
  const CliRun run = Run({"import", Path("in.json"), Path("out.hsp")});
  EXPECT_EQ(run.status, kExitFileError);
  // Only the start of the path is compared; the reported one goes on with further [0] down to the
  // level refused.
  EXPECT_NE(run.err.find("in.json: version[0][0]"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nests deeper than 64 levels"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.hsp")));

  // A real export's depth is far from the bound.
  WriteAll(Path("in.json"), ExportProfileJson(DefaultProfileSet()));
  // An export nests seven levels: document, modes, mode, profiles, profile, slots, slot.
  EXPECT_EQ(Run({"import", Path("in.json"), Path("out.hsp")}).status, kExitOk);
}

TEST_F(CliFileTest, CommandLineMistakes) {
  ASSERT_EQ(Run({"new", Path("f.hsp")}).status, kExitOk);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // "F01" is refused although it could be read as 1: only the exact names are taken. "--mode 0"
  // and "--mode=1" are two spellings of one option and count as given twice. The last three
  // command lines are well formed and fail on the file, hence the other status.
  const Case kCases[] = {
      {{}, kExitUsage, "no command"},
      {{"frobnicate"}, kExitUsage, "unknown command 'frobnicate'"},
      {{"show"}, kExitUsage, "show takes one file"},
      {{"show", Path("f.hsp"), "--mode", "4"}, kExitUsage, "--mode must be"},
      {{"show", Path("f.hsp"), "--mode", "PS5"}, kExitUsage, "--mode must be"},
      {{"show", Path("f.hsp"), "--profile", "F13"}, kExitUsage, "--profile must be"},
      {{"show", Path("f.hsp"), "--profile", "F01"}, kExitUsage, "--profile must be"},
      {{"show", Path("f.hsp"), "--mode"}, kExitUsage, "--mode needs a value"},
      {{"show", Path("f.hsp"), "--tab", "1"}, kExitUsage, "unknown option '--tab'"},
      {{"show", Path("f.hsp"), "--mode", "0", "--mode=1"}, kExitUsage, "--mode is given twice"},
      {{"copy", Path("f.hsp"), "--from", "F2", "--to", "F3", "--to", "F4"},
       kExitUsage,
       "--to is given twice"},
      {{"diff", Path("f.hsp")}, kExitUsage, "diff takes two files"},
      {{"new", Path("no-such-folder/f.hsp")}, kExitFileError, "no-such-folder/f.hsp"},
      {{"export", Path("f.hsp"), Path("no-such-folder/f.json")}, kExitFileError, "f.json"},
      {{"import", Path("missing.json"), Path("g.hsp")}, kExitFileError, "missing.json"},
  };
  for (const Case& c : kCases) {
    // The views point into c.args, which outlives the call.
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    SCOPED_TRACE(c.err);
    EXPECT_EQ(RunCli(views, out, err), c.status);
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    // Complaints go to standard error only, so a redirected output never holds one.
    EXPECT_EQ(out.str(), "");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("g.hsp")));
}

TEST_F(CliFileTest, HelpPrintsUsage) {
  for (const char* flag : {"--help", "-h"}) {
    const CliRun run = Run({flag});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out.rfind("Usage: quenvar-cli", 0), 0u);
    // Help that was asked for goes to standard output with status 0, unlike the usage errors
    // above.
    EXPECT_EQ(run.err, "");
  }
  // --help is accepted after `device` without naming one of its commands.
  EXPECT_EQ(Run({"device", "--help"}).status, kExitOk);
}

}  // namespace
}  // namespace quenvar::clitest

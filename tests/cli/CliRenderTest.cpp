// quenvar-cli render: the cheat sheet read back as a person gets it (pdftotext, pdfinfo).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "CliTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar::clitest {
namespace {

// The fixture writes RenderSet to in.hsp, and each test runs render on that file and inspects what
// comes out. PDFs are read back through outside programs started by Output, PNGs through the size
// fields in their header, and SVG as text on standard output. The PDF test builds RenderSet a
// second time to know which key names to look for, so file and expectation come from one source.
// Modes and profiles count from 0, so these constants stand for PS4 and F3 on the command line.
constexpr int kPs4 = 1;
constexpr int kF3 = 2;

// The factory set with F3 of mode PS4 holding keys whose names are words, mouse buttons, keypad
// keys and keys the capture cannot take.
ProfileSet RenderSet() {
  ProfileSet set = DefaultProfileSet();
  const ProfileRecord f3 = set.Record(kPs4, kF3);
  f3.setKeyCode(12, 0x5F);  // NUMPAD7
  f3.setKeyCode(13, 0xE6);  // 右Alt
  f3.setKeyCode(14, 0xEC);  // マウスB5
  f3.setKeyCode(15, 0x3E);  // F5
  f3.setKeyCode(4, 0x2C);   // スペース
  // 2 is the highest turbo value that check accepts.
  f3.setTurbo(12, 2);
  return set;
}

// The English of the key names that are words (the translations of the windows).
const std::map<std::string, std::string> kEnglishKeyNames = {
    {"スペース", "Space"},       {"左Ctrl", "Left Ctrl"}, {"左Shift", "Left Shift"},
    {"左Alt", "Left Alt"},       {"右Alt", "Right Alt"},  {"マウス左", "Left click"},
    {"マウス右", "Right click"}, {"マウスB5", "Mouse 5"},
};

// Runs a program and returns its standard output.
std::string Output(const std::string& command) {
  // The command goes through the shell, so callers put paths in quotes. A program that can't be
  // started shows only as empty or unexpected text, which is why callers test the text itself.
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // fread gives 0 at the end of the output; a short last block is appended with its real length
    // n.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      text.append(buffer.data(), n);
    pclose(pipe);
  }
  return text;
}

class CliRenderTest : public CliTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the folder that Path() points into.
    CliTest::SetUp();
    WriteSet(Path("in.hsp"), RenderSet());
  }
};

TEST_F(CliRenderTest, PdfHoldsEveryKeyNameOfTheProfileInEitherLanguage) {
  for (const char* language : {"ja", "en"}) {
    SCOPED_TRACE(language);
    const CliRun run = Run({"render", Path("in.hsp"), "--mode", "PS4", "--profile", "F3",
                            "--format", "pdf", "-o", Path("sheet.pdf"), "--lang", language});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    // The final "-" makes pdftotext write to standard output, where Output can collect it.
    const std::string text = Output("pdftotext -layout '" + Path("sheet.pdf") + "' -");
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
    EXPECT_NE(text.find("PS4"), std::string::npos);
    EXPECT_NE(text.find("F3"), std::string::npos);
    EXPECT_NE(text.find("in.hsp"), std::string::npos) << "the heading names the file";
    const ProfileSet set = RenderSet();
    const ConstProfileRecord f3 = set.Record(kPs4, kF3);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      // A slot the mode doesn't have isn't expected on the sheet.
      if (!SlotExistsInMode(slot, kPs4))
        continue;
      const auto name = NameOf(f3.keyCode(slot));
      ASSERT_TRUE(name);
      std::string expected = ToUtf8(*name);
      // A name that is a single space would be found in almost any text and prove nothing.
      if (expected == " ")
        continue;
      // Names outside the map, such as F5, are expected unchanged in both languages.
      if (std::string(language) == "en" && kEnglishKeyNames.contains(expected))
        expected = kEnglishKeyNames.at(expected);
      EXPECT_NE(text.find(expected), std::string::npos) << "slot " << slot << ": " << expected;
    }
    // Each language must show its own word and not the other's, so a sheet that mixes the two
    // fails.
    const bool english = std::string(language) == "en";
    EXPECT_EQ(text.find("連射") != std::string::npos, !english);
    EXPECT_EQ(text.find("Rapid") != std::string::npos, english);  // "ﬁ" comes as a ligature
  }
}

TEST_F(CliRenderTest, AllProfilesAreOnePageEach) {
  // Without --profile all 12 profiles of the mode are drawn; --mode 1 is PS4 by number.
  const CliRun run = Run({"render", Path("in.hsp"), "--mode", "1", "--format", "pdf", "-o",
                          Path("all.pdf"), "--paper", "letter"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string info = Output("pdfinfo '" + Path("all.pdf") + "'");
  EXPECT_NE(info.find("Pages:           12\n"), std::string::npos) << info;
  // Letter paper is 8.5 by 11 inches; at 72 points per inch that is 612 by 792.
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
}

TEST_F(CliRenderTest, WritesThroughTheOutputRules) {
  // To standard output.
  CliRun run = Run({"render", Path("in.hsp"), "--format", "svg", "--profile", "F1", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("<svg"), std::string::npos);
  // A file that is there is replaced whole.
  WriteAll(Path("old.png"), std::string(100000, 'x'));
  run =
      Run({"render", Path("in.hsp"), "--format", "png", "--profile", "F2", "-o", Path("old.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string png = ReadAll(Path("old.png"));
  // The checks below read up to byte 23, so a shorter file must stop the test here.
  ASSERT_GT(png.size(), 24u);
  // The PNG signature starts with the byte 0x89; the letters follow it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG stores numbers with the highest byte first. The casts keep bytes from 0x80 up positive:
  // 1190 is 0x04A6, and a signed 0xA6 would spoil the result.
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The width follows 8 signature bytes, 4 of chunk length and 4 of chunk type, so it starts at
  // 16, with the height at 20. A4 is about 595 by 842 points, and 144 dots per inch doubles that
  // to 1190 by 1684.
  EXPECT_EQ(be32(16), 1190u) << "A4 at 144 dots per inch";
  EXPECT_EQ(be32(20), 1684u);
}

TEST_F(CliRenderTest, RefusesWhatItCannotDoAndLeavesEveryFileAsItWas) {
  const std::string input = ReadAll(Path("in.hsp"));
  WriteAll(Path("kept.pdf"), "kept");
  std::filesystem::create_directories(Path("folder"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 is for a command line that can't be carried out, which includes writing over the
  // input; 3 is for a file that can't be read or written. The message must name the option or file
  // at fault.
  const Case kCases[] = {
      {"no format", {"render", Path("in.hsp"), "-o", Path("kept.pdf")}, 2, "--format"},
      {"an unknown format",
       {"render", Path("in.hsp"), "--format", "gif", "-o", Path("kept.pdf")},
       2,
       "--format"},
      {"no output", {"render", Path("in.hsp"), "--format", "pdf"}, 2, "-o OUT"},
      {"no such profile",
       {"render", Path("in.hsp"), "--format", "pdf", "--profile", "F13", "-o", Path("kept.pdf")},
       2,
       "--profile"},
      {"no such paper",
       {"render", Path("in.hsp"), "--format", "pdf", "--paper", "a5", "-o", Path("kept.pdf")},
       2,
       "--paper"},
      {"no such language",
       {"render", Path("in.hsp"), "--format", "pdf", "--lang", "fr", "-o", Path("kept.pdf")},
       2,
       "--lang"},
      {"over its input",
       {"render", Path("in.hsp"), "--format", "pdf", "-o", Path("in.hsp")},
       2,
       "in.hsp"},
      {"into a folder",
       {"render", Path("in.hsp"), "--format", "pdf", "-o", Path("folder")},
       3,
       "folder"},
      {"no input",
       {"render", Path("none.hsp"), "--format", "pdf", "-o", Path("kept.pdf")},
       3,
       "none.hsp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli(views, out, err), c.status);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    // Checked after each case, also where kept.pdf isn't the output, so a write to the wrong place
    // shows as well.
    EXPECT_EQ(ReadAll(Path("kept.pdf")), "kept");
    EXPECT_EQ(ReadAll(Path("in.hsp")), input);
  }
}

}  // namespace
}  // namespace quenvar::clitest

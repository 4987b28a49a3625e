// One profile as JSON text: what copy puts on the clipboard and what paste accepts from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editing/EditorView.h"
#include "editing/ProfileEditor.h"
#include "exchange/ProfileJson.h"
#include "exchange/ProfilePaste.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileCopy.h"
#include "profile/SlotLabels.h"

namespace quenvar {
namespace {

using Json = nlohmann::json;
using RecordBytes = std::array<Byte, kRecordSize>;

// A factory set whose record (mode, tab) holds bytes the window never writes: codes without a
// name, turbo values past 2, a dead zone without a level, option bits 4 and 5, and a key in the
// touch-pad slot, which has a label in mode 1 only.
ProfileSet SetWithUnusualRecord(int mode, int tab) {
  ProfileSet set = DefaultProfileSet();
  const ProfileRecord record = set.Record(mode, tab);
  for (std::size_t i = 0; i < kRecordSize; ++i)
    record.bytes()[i] = static_cast<Byte>((i * 73 + 41) & 0xFF);
  record.setKeyCode(kTouchPadSlot, 0x14);
  record.setTurbo(kTouchPadSlot, 2);
  record.setKeyCode(0, kNoKey);
  record.setDeadZone(0xFF);
  record.setOptions(0xFF);
  return set;
}

RecordBytes BytesOf(ConstProfileRecord record) {
  RecordBytes bytes{};
  std::ranges::copy(record.bytes(), bytes.begin());
  return bytes;
}

TEST(ProfileJsonTest, OneProfileRoundTripsEveryByteInTheSetsProfileSchema) {
  struct Case {
    int mode;
    int tab;
  };
  constexpr Case kCases[] = {{0, 0}, {0, 2}, {1, 6}, {2, 11}, {3, 9}};
  for (const auto& [mode, tab] : kCases) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode << " tab " << tab);
    const ProfileSet set = SetWithUnusualRecord(mode, tab);
    const std::string text = ExportProfileRecordJson(set, mode, tab);

    RecordBytes read{};
    read.fill(0xAA);
    const JsonImportResult result = ImportProfileRecordJson(text, read);
    ASSERT_TRUE(result.ok) << result.field << " " << result.problem;
    EXPECT_EQ(read, BytesOf(set.Record(mode, tab)));

    // The same profile object as the set document writes, with the one-profile header.
    const Json doc = Json::parse(text);
    const Json setDoc = Json::parse(ExportProfileJson(set));
    Json members = doc;
    for (const char* header : {"format", "version", "mode", "name"})
      members.erase(header);
    EXPECT_EQ(members, setDoc["modes"][mode]["profiles"][tab]);
    EXPECT_EQ(doc["format"], kProfileJsonFormatName);
    EXPECT_EQ(doc["version"], kProfileJsonFormatVersion);
    EXPECT_EQ(doc["mode"], mode);
    EXPECT_EQ(doc["name"], setDoc["modes"][mode]["name"]);
    EXPECT_EQ(doc["slots"][kTouchPadSlot]["label"], std::string(SlotLabel(kTouchPadSlot, mode)));
  }
}

// A text that is no profile, or a profile with one bad field: refused, naming the field, and
// the record given to the reader keeps its bytes.
TEST(ProfileJsonTest, RefusedTextsNameTheFieldAndChangeNothing) {
  const std::string good = ExportProfileRecordJson(DefaultProfileSet(), 1, 3);
  const auto with = [&good](const std::string& pointer, const Json& value) {
    Json doc = Json::parse(good);
    doc[Json::json_pointer(pointer)] = value;
    return doc.dump();
  };
  const auto without = [&good](const char* member) {
    Json doc = Json::parse(good);
    doc.erase(member);
    return doc.dump();
  };
  struct Case {
    std::string text;
    std::string field;
    std::string problemPart;
  };
  const Case kCases[] = {
      {"Q — F3: ○-1", "(document)", "is not valid JSON"},
      {"[1, 2]", "(document)", "must be an object, not an array"},
      {"{}", "format", "is missing"},
      {ExportProfileJson(DefaultProfileSet()), "format",
       "must be \"quenvar-profile\", not \"quenvar-profile-set\""},
      {with("/version", 2), "version", "must be 1"},
      {with("/mode", 4), "mode", "from 0 to 3"},
      {with("/name", 7), "name", "must be a string"},
      {with("/profile", "F13"), "profile", "must be a profile, \"F1\" to \"F12\""},
      {with("/modes", Json::array()), "modes", "is not a known field"},
      {without("options"), "options", "is missing"},
      {with("/slots", Json::array({1, 2})), "slots", "array of 37 entries"},
      {with("/slots/5/key", "NoSuchKey"), "slots[5].key", "must be a key name"},
      {with("/slots/5/slot", 6), "slots[5].slot", "must be 5"},
      {with("/slots/36/turbo", 256), "slots[36].turbo", "from 0 to 255"},
      {with("/slots/2/colour", "red"), "slots[2].colour", "is not a known field"},
      {with("/deadZone", -1), "deadZone", "from 0 to 255"},
      {with("/options/sensitivity", 16), "options.sensitivity", "from 0 to 15"},
      {with("/options/invertY", 1), "options.invertY", "true or false"},
      {good.substr(0, good.find("\"deadZone\"")) + "\"deadZone\": 1" + std::string(30, '9') + "}",
       "deadZone", "from 0 to 255, not 2e+30"},
      {std::string(100, '['), "[0][0]", "a profile needs 3"},
  };
  for (const auto& [text, field, problemPart] : kCases) {
    SCOPED_TRACE(text.substr(0, 120));
    RecordBytes record{};
    record.fill(0x5A);
    const RecordBytes before = record;
    const JsonImportResult result = ImportProfileRecordJson(text, record);
    EXPECT_FALSE(result.ok);
    if (field.starts_with("[0]"))
      EXPECT_TRUE(result.field.starts_with(field)) << result.field;
    else
      EXPECT_EQ(result.field, field);
    EXPECT_NE(result.problem.find(problemPart), std::string::npos) << result.problem;
    EXPECT_EQ(record, before);

    // The paste shows the same words after a line of its own, and pastes nothing.
    const PastedProfile pasted = ReadPastedProfile(text, 4);
    EXPECT_FALSE(pasted.record);
    EXPECT_EQ(pasted.text,
              std::string(kPasteNotProfileText) + "\n" + result.field + " " + result.problem);
    EXPECT_EQ(pasted.caption, kPasteRefusedCaption);
  }
}

TEST(ProfileJsonTest, TextsLargerThanTheBoundAreNotParsed) {
  std::string text = ExportProfileRecordJson(DefaultProfileSet(), 0, 1);
  text.resize(kMaxJsonTextSize + 1, ' ');  // valid JSON with blanks after it, one byte too long
  RecordBytes record{};
  const JsonImportResult result = ImportProfileRecordJson(text, record);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.field, "(document)");
  EXPECT_NE(result.problem.find("larger than 16 MiB"), std::string::npos) << result.problem;
}

TEST(ProfilePasteTest, EmptyClipboardAndF1AreRefusedWithTheirOwnMessages) {
  const std::string good = ExportProfileRecordJson(DefaultProfileSet(), 0, 5);
  struct Case {
    std::string text;
    int tab;
    std::string_view message;
    std::string_view caption;
  };
  const Case kCases[] = {
      {good, 0, kCopyOntoF1Text, kCopyOntoF1Caption},
      {"not even JSON", 0, kCopyOntoF1Text, kCopyOntoF1Caption},  // F1 before the text
      {"", 5, kPasteEmptyText, kPasteRefusedCaption},
      {" \n\t ", 5, kPasteEmptyText, kPasteRefusedCaption},
  };
  for (const auto& [text, tab, message, caption] : kCases) {
    SCOPED_TRACE(::testing::Message() << "tab " << tab << " text " << text.substr(0, 20));
    const PastedProfile pasted = ReadPastedProfile(text, tab);
    EXPECT_FALSE(pasted.record);
    EXPECT_EQ(pasted.text, message);
    EXPECT_EQ(pasted.caption, caption);
  }
}

class CountingView final : public EditorView {
 public:
  void SetAssignmentControlsEnabled(bool) override {}
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int) const override { return {}; }
  void SetChanged(const ProfileSet&, int tab, int mode) override {
    m_changes.push_back({tab, mode});
  }
  std::vector<std::pair<int, int>> m_changes;  // (tab, mode) of every reported change
};

// A profile copied in one mode and pasted in another, through the editor as the window does it:
// every byte arrives, the touch-pad slot too where it has no label, in one reported change,
// and no other record moves.
TEST(ProfilePasteTest, PasteAcrossModesThroughTheEditorKeepsEveryByte) {
  struct Case {
    int fromMode;
    int fromTab;
    int toMode;
    int toTab;
  };
  constexpr Case kCases[] = {{1, 2, 0, 4}, {0, 5, 3, 5}, {2, 11, 1, 1}, {1, 0, 2, 11}};
  for (const auto& [fromMode, fromTab, toMode, toTab] : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << fromMode << ":F" << fromTab + 1 << " -> " << toMode << ":F" << toTab + 1);
    const ProfileSet source = SetWithUnusualRecord(fromMode, fromTab);
    const std::string text = ExportProfileRecordJson(source, fromMode, fromTab);

    CountingView view;
    ProfileEditor editor(view);
    editor.Start();
    ASSERT_TRUE(editor.SelectMode(toMode));
    ASSERT_TRUE(editor.SelectTab(toTab));
    const ProfileSet before = editor.Set();
    view.m_changes.clear();

    const PastedProfile pasted = ReadPastedProfile(text, toTab);
    ASSERT_TRUE(pasted.record) << pasted.text;
    editor.ReplaceCurrentRecord(
        ConstProfileRecord(std::span<const Byte, kRecordSize>(*pasted.record)));

    ProfileSet expected = before;
    std::ranges::copy(source.Record(fromMode, fromTab).bytes(),
                      expected.Record(toMode, toTab).bytes().begin());
    EXPECT_EQ(editor.Set(), expected);
    EXPECT_EQ(view.m_changes, (std::vector<std::pair<int, int>>{{toTab, toMode}}));
  }
}

}  // namespace
}  // namespace quenvar

// Lookups in the key code table: first match wins, and the values that differ from the usual
// tables are the ones the capture and the page rely on.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "profile/KeyCodeTable.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

std::string Utf8Name(Byte code) {
  const auto name = NameOf(code);
  return name ? ToUtf8(*name) : std::string("<none>");
}

TEST(KeyCodeTableTest, NameOf) {
  struct Case {
    Byte code;
    const char* name;  // UTF-8; "<none>" for no name
  };
  constexpr Case kCases[] = {
      {0x03, " "},      {0x04, "A"},      {0x1D, "Z"},      {0x27, "0"},        {0x2C, "スペース"},
      {0x2E, ";"},      {0x31, "\\"},     {0x33, ":"},      {0x34, "^"},        {0x35, "@"},
      {0x3A, "F1"},     {0x45, "F12"},    {0x4F, "→"},      {0x58, "NUMEnter"}, {0x62, "NUMPAD0"},
      {0x65, "APP"},    {0xE0, "左Ctrl"}, {0xE7, "右Win"},  {0xEC, "マウスB5"}, {0x32, "<none>"},
      {0x00, "<none>"}, {0x02, "<none>"}, {0x66, "<none>"}, {0xDF, "<none>"},   {0xED, "<none>"},
      {0xFF, "<none>"},
  };
  for (const auto& [code, name] : kCases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{code});
    EXPECT_EQ(Utf8Name(code), name);
  }
}

TEST(KeyCodeTableTest, CodeForCapture) {
  struct Case {
    Byte capture;
    std::optional<Byte> code;
  };
  constexpr Case kCases[] = {
      {0x00, 0x03},  // the first of the 18 uncapturable rows: a double click clears a slot
      {0x0D, 0x28},  // both Enter keys
      {0x01, 0xE8},         {0x02, 0xE9},         {0x04, 0xEA},
      {0xFD, 0xEB},         {0xFE, 0xEC},  // buttons 4 and 5 as the sampler reports them
      {0xA0, 0xE1},         {0xA1, 0xE5},         {0xA5, 0xE6},
      {0x30, 0x27},         {0x60, 0x62},         {0xBB, 0x2E},
      {0xC0, 0x35},         {0xFF, std::nullopt},  // clicks that assign nothing
      {0x10, std::nullopt}, {0x11, std::nullopt}, {0x12, std::nullopt},  // generic modifiers
      {0x1B, std::nullopt}, {0x70, std::nullopt}, {0x7B, std::nullopt},  // Escape, F1, F12
      {0x90, std::nullopt}, {0x05, std::nullopt}, {0x06, std::nullopt},  // NumLock, X buttons
  };
  for (const auto& [capture, code] : kCases) {
    SCOPED_TRACE(testing::Message() << "capture 0x" << std::hex << int{capture});
    EXPECT_EQ(CodeForCapture(capture), code);
  }
}

TEST(KeyCodeTableTest, RowsCoverExactlyTheKnownCodes) {
  std::vector<Byte> expected = {0x03};
  for (int code = 0x04; code <= 0x65; ++code)
    expected.push_back(static_cast<Byte>(code));
  for (int code = 0xE0; code <= 0xEC; ++code)
    expected.push_back(static_cast<Byte>(code));

  std::vector<Byte> codes;
  for (const KeyCodeRow& row : KeyCodeTable())
    codes.push_back(static_cast<Byte>(row.keyCode));
  EXPECT_EQ(codes, expected);
}

TEST(KeyCodeTableTest, EveryCapturableRowIsFoundByItsCaptureCode) {
  std::set<std::string> uncapturable;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    SCOPED_TRACE(testing::Message() << "row 0x" << std::hex << row.keyCode);
    if (row.captureCode == 0) {
      uncapturable.insert(row.displayName ? ToUtf8(row.displayName) : "<none>");
      continue;
    }
    EXPECT_EQ(CodeForCapture(static_cast<Byte>(row.captureCode)), row.keyCode);
  }
  const std::set<std::string> expected = {" ",   "ESC", "<none>", "F1",      "F2",       "F3",
                                          "F4",  "F5",  "F6",     "F7",      "F8",       "F9",
                                          "F10", "F11", "F12",    "NUMLock", "NUMEnter", "Macro"};
  EXPECT_EQ(uncapturable, expected);
}

TEST(KeyCodeTableTest, ToUtf8) {
  EXPECT_EQ(ToUtf8(u"マウス左"), "マウス左");
  EXPECT_EQ(ToUtf8(u"右上➚"), "右上➚");
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");                      // a surrogate pair
  EXPECT_EQ(ToUtf8(std::u16string_view(u"a\xD800z", 3)), "a\xEF\xBF\xBDz");  // a lone one
  EXPECT_EQ(ToUtf8(u""), "");

  std::string out;
  for (const char32_t c :
       {U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'})
    AppendUtf8(out, c);
  EXPECT_EQ(out, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF")
      << "each length at both of its ends";
  out.clear();
  AppendUtf8(out, static_cast<char32_t>(0x110000));  // a wide string may hold anything
  EXPECT_EQ(out, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quenvar

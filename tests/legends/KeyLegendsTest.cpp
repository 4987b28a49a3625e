#include "legends/KeyLegends.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "profile/KeyCodeTable.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

// What a key shows under `table`: its legend, or the key code table's own name.
std::string Shown(const LegendTable& table, Byte code) {
  if (const auto* legend = table.Find(code))
    return LegendText(*legend);
  const auto name = NameOf(code);
  return name ? ToUtf8(*name) : std::string();
}

TEST(KeyLegendsTest, UsagesReachTheKernelsKeyPositions) {
  struct Case {
    Byte code;
    std::optional<std::uint16_t> evdev;
  };
  // KEY_A, KEY_EQUAL, KEY_GRAVE, KEY_BACKSLASH for both 0x31 and 0x32, KEY_102ND, KEY_RO,
  // KEY_YEN, KEY_HENKAN, KEY_MUHENKAN, KEY_KATAKANAHIRAGANA, KEY_RIGHTMETA; mouse codes none.
  constexpr Case kCases[] = {{0x04, 30},           {0x2E, 13},          {0x35, 41}, {0x31, 43},
                             {0x32, 43},           {0x64, 86},          {0x87, 89}, {0x89, 124},
                             {0x8A, 92},           {0x8B, 94},          {0x88, 93}, {0xE7, 126},
                             {0x03, std::nullopt}, {0xE8, std::nullopt}};
  for (const auto& [code, evdev] : kCases) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(EvdevCodeOfKeyCode(code), evdev);
  }
}

TEST(KeyLegendsTest, DeadKeyNamesCarryTheirAccent) {
  EXPECT_EQ(LegendText(KeyLegend{"^", kDeadKeyLegend}), "デッド ^");
  EXPECT_EQ(LegendText(KeyLegend{"; +", {}}), "; +");
  EXPECT_EQ(LegendText(KeyLegend{{}, kHankakuZenkakuLegend}), "半角/全角");
}

TEST(KeyLegendsTest, SystemLayoutComesFromTheEnvironmentFirstThenTheKeyboardFile) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "legends-layout";
  std::filesystem::create_directories(dir);
  const auto config = dir / "keyboard";
  std::ofstream(config) << "# made by the installer\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"jp,us\"\n"
                           "XKBVARIANT=\",\"\nXKBOPTIONS=\"\"\n";
  unsetenv("XKB_DEFAULT_LAYOUT");
  unsetenv("XKB_DEFAULT_VARIANT");
  auto named = SystemLayoutName(config.c_str());
  ASSERT_TRUE(named);
  EXPECT_EQ(named->layout, "jp");
  EXPECT_EQ(named->variant, "");

  setenv("XKB_DEFAULT_LAYOUT", "de", 1);
  setenv("XKB_DEFAULT_VARIANT", "nodeadkeys", 1);
  named = SystemLayoutName(config.c_str());
  unsetenv("XKB_DEFAULT_LAYOUT");
  unsetenv("XKB_DEFAULT_VARIANT");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->layout, "de");
  EXPECT_EQ(named->variant, "nodeadkeys");

  EXPECT_FALSE(SystemLayoutName((dir / "missing").c_str()));
}

#if QUENVAR_WITH_XKB

// Keymaps compiled from the installed xkb data, as a test without a display can have them.
class LayoutLegendsTest : public testing::Test {
 protected:
  static LegendTable Layout(const char* layout, const char* variant = "") {
    auto table = LegendsFromLayoutName(layout, variant);
    EXPECT_TRUE(table) << layout;
    return table ? *table : LegendTable{};
  }
};

TEST_F(LayoutLegendsTest, UsKeyboardNamesThePunctuationThatTheAdaptorNamesOtherwise) {
  const auto us = Layout("us");
  struct Case {
    Byte code;
    const char* shown;
  };
  constexpr Case kCases[] = {
      {0x14, "Q"},
      {0x1F, "2 @"},
      {0x2D, "- _"},
      {0x2E, "= +"},
      {0x2F, "[ {"},
      {0x30, "] }"},
      {0x31, "\\ |"},
      {0x33, "; :"},
      {0x34, "' \""},
      {0x35, "` ~"},
      {0x36, ", <"},
      {0x38, "/ ?"},
      // Keys that print the same everywhere keep the adaptor's names.
      {0x28, "Enter"},
      {0x2C, "スペース"},
      {0x4F, "→"},
      {0xE1, "左Shift"},
      {0xE8, "マウス左"},
      {0x64, "Macro"},
      {0x59, "NUMPAD1"},
  };
  for (const auto& [code, shown] : kCases) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(Shown(us, code), shown);
  }
}

TEST_F(LayoutLegendsTest, JisKeyboardShowsItsOwnKeycaps) {
  const auto jp = Layout("jp");
  struct Case {
    Byte code;
    const char* shown;
  };
  constexpr Case kCases[] = {
      {0x2F, "@ `"},
      {0x30, "[ {"},
      {0x31, "] }"},
      {0x2E, "^ ~"},
      {0x33, "; +"},
      {0x34, ": *"},
      {0x35, "半角/全角"},
      {0x1F, "2 \""},
      {0x2D, "- ="},
      // The Yen and Ro keys both type a backslash on jp: the Yen key's cap says ¥.
      {0x89, "¥ |"},
      {0x87, "\\ _"},
      {0x8A, "変換"},
      {0x8B, "無変換"},
      {0x88, "かな"},
  };
  for (const auto& [code, shown] : kCases) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(Shown(jp, code), shown);
  }
}

TEST_F(LayoutLegendsTest, OtherLayoutsMoveLettersAndNameDeadKeys) {
  const auto de = Layout("de");
  EXPECT_EQ(Shown(de, 0x1C), "Z");  // the key of Y on a US keyboard
  EXPECT_EQ(Shown(de, 0x1D), "Y");
  EXPECT_EQ(Shown(de, 0x35), "デッド ^");  // de's circumflex left of 1 is a dead key
  const auto fr = Layout("fr");
  EXPECT_EQ(Shown(fr, 0x14), "A");  // AZERTY: A where US has Q
  EXPECT_EQ(Shown(fr, 0x04), "Q");
  EXPECT_EQ(Shown(Layout("de", "nodeadkeys"), 0x35), "^ °");
}

TEST_F(LayoutLegendsTest, AnUnknownLayoutGivesNoTable) {
  EXPECT_FALSE(LegendsFromLayoutName("no-such-layout"));
}

TEST_F(LayoutLegendsTest, EveryLegendShowsText) {
  for (const char* layout : {"us", "jp", "de", "fr", "gb", "ru"}) {
    SCOPED_TRACE(layout);
    const auto table = Layout(layout);
    for (unsigned code = 0; code < 256; ++code) {
      if (const auto* legend = table.Find(static_cast<Byte>(code))) {
        EXPECT_FALSE(LegendText(*legend).empty()) << code;
      }
    }
  }
  EXPECT_EQ(Shown(Layout("de"), 0x2D), "ß ?");
  EXPECT_EQ(Shown(Layout("ru"), 0x14), "Й");
}

#endif

}  // namespace
}  // namespace quenvar

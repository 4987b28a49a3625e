#include "editing/KeyTranslation.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

#include "editing/CaptureFixture.h"
#include "profile/KeyCodeTable.h"

namespace quenvar::test {
namespace {

constexpr std::uint32_t kXkbOffset = 8;  // X11 and Wayland: evdev code + 8
constexpr int kArmed = 12;

// The key code a keyboard sends for each key (its USB usage, which the adaptor sees) against
// the evdev code the kernel gives that key. Written from the kernel's HID keyboard mapping,
// independently of the translation under test.
struct PhysicalKey {
  std::uint16_t evdev;
  Byte usage;
};
constexpr PhysicalKey kCapturableKeys[] = {
    {KEY_A, 0x04},
    {KEY_B, 0x05},
    {KEY_C, 0x06},
    {KEY_D, 0x07},
    {KEY_E, 0x08},
    {KEY_F, 0x09},
    {KEY_G, 0x0A},
    {KEY_H, 0x0B},
    {KEY_I, 0x0C},
    {KEY_J, 0x0D},
    {KEY_K, 0x0E},
    {KEY_L, 0x0F},
    {KEY_M, 0x10},
    {KEY_N, 0x11},
    {KEY_O, 0x12},
    {KEY_P, 0x13},
    {KEY_Q, 0x14},
    {KEY_R, 0x15},
    {KEY_S, 0x16},
    {KEY_T, 0x17},
    {KEY_U, 0x18},
    {KEY_V, 0x19},
    {KEY_W, 0x1A},
    {KEY_X, 0x1B},
    {KEY_Y, 0x1C},
    {KEY_Z, 0x1D},
    {KEY_1, 0x1E},
    {KEY_2, 0x1F},
    {KEY_3, 0x20},
    {KEY_4, 0x21},
    {KEY_5, 0x22},
    {KEY_6, 0x23},
    {KEY_7, 0x24},
    {KEY_8, 0x25},
    {KEY_9, 0x26},
    {KEY_0, 0x27},
    {KEY_ENTER, 0x28},
    {KEY_BACKSPACE, 0x2A},
    {KEY_TAB, 0x2B},
    {KEY_SPACE, 0x2C},
    {KEY_MINUS, 0x2D},
    {KEY_EQUAL, 0x2E},
    {KEY_LEFTBRACE, 0x2F},
    {KEY_RIGHTBRACE, 0x30},
    {KEY_BACKSLASH, 0x31},
    {KEY_SEMICOLON, 0x33},
    {KEY_APOSTROPHE, 0x34},
    {KEY_GRAVE, 0x35},
    {KEY_COMMA, 0x36},
    {KEY_DOT, 0x37},
    {KEY_SLASH, 0x38},
    {KEY_CAPSLOCK, 0x39},
    {KEY_SYSRQ, 0x46},
    {KEY_SCROLLLOCK, 0x47},
    {KEY_PAUSE, 0x48},
    {KEY_INSERT, 0x49},
    {KEY_HOME, 0x4A},
    {KEY_PAGEUP, 0x4B},
    {KEY_DELETE, 0x4C},
    {KEY_END, 0x4D},
    {KEY_PAGEDOWN, 0x4E},
    {KEY_RIGHT, 0x4F},
    {KEY_LEFT, 0x50},
    {KEY_DOWN, 0x51},
    {KEY_UP, 0x52},
    {KEY_KPSLASH, 0x54},
    {KEY_KPASTERISK, 0x55},
    {KEY_KPMINUS, 0x56},
    {KEY_KPPLUS, 0x57},
    {KEY_KP1, 0x59},
    {KEY_KP2, 0x5A},
    {KEY_KP3, 0x5B},
    {KEY_KP4, 0x5C},
    {KEY_KP5, 0x5D},
    {KEY_KP6, 0x5E},
    {KEY_KP7, 0x5F},
    {KEY_KP8, 0x60},
    {KEY_KP9, 0x61},
    {KEY_KP0, 0x62},
    {KEY_KPDOT, 0x63},
    {KEY_COMPOSE, 0x65},
    {KEY_LEFTCTRL, 0xE0},
    {KEY_LEFTSHIFT, 0xE1},
    {KEY_LEFTALT, 0xE2},
    {KEY_LEFTMETA, 0xE3},
    {KEY_RIGHTCTRL, 0xE4},
    {KEY_RIGHTSHIFT, 0xE5},
    {KEY_RIGHTALT, 0xE6},
    {KEY_RIGHTMETA, 0xE7},
    // Keys that arrive as another key's code: the keypad's Enter is stored as Enter, and some
    // keyboards report the Application key as KEY_MENU.
    {KEY_KPENTER, 0x28},
    {KEY_MENU, 0x65},
};

// Keys a slot must not take: the table's rows for them capture nothing, or there is no row.
constexpr std::uint16_t kUncapturableKeys[] = {
    KEY_ESC,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_NUMLOCK,
    KEY_102ND,
    KEY_YEN,
    KEY_RO,
    KEY_HENKAN,
    KEY_MUHENKAN,
    KEY_KATAKANAHIRAGANA,
    KEY_ZENKAKUHANKAKU,
    KEY_F13,
    KEY_VOLUMEUP,
    KEY_RESERVED,
    KEY_MAX,
};

bool IsMouseRow(const KeyCodeRow& row) {
  return row.keyCode >= 0xE8;
}

class KeyTranslationTest : public CaptureFixture {
 public:
  // A key press as the window layer delivers it: the modifier state first, then the message.
  void Press(std::uint32_t nativeScanCode) {
    keys.ReleaseAll();
    keys.Update(ModifierFromXkbKeycode(nativeScanCode), true);
    Key(VirtualKeyFromXkbKeycode(nativeScanCode));
  }
};

TEST_F(KeyTranslationTest, EveryCapturableRowIsReachedFromItsScanCode) {
  std::set<Byte> reached;
  for (const auto& [evdev, usage] : kCapturableKeys) {
    SCOPED_TRACE(testing::Message() << "evdev " << evdev << ", usage " << int{usage});
    Arm(kArmed);
    Press(evdev + kXkbOffset);
    EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
    EXPECT_EQ(Record().keyCode(kArmed), usage);
    reached.insert(Record().keyCode(kArmed));
  }
  std::set<Byte> capturableKeyRows;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.captureCode != 0 && !IsMouseRow(row))
      capturableKeyRows.insert(static_cast<Byte>(row.keyCode));
  }
  EXPECT_EQ(reached, capturableKeyRows);
}

// Esc among them gives the arming up; none of them changes the record.
TEST_F(KeyTranslationTest, KeysWithoutACapturableRowLeaveTheSlotArmed) {
  const auto before = RecordBytes();
  Arm(kArmed);
  for (const std::uint16_t evdev : kUncapturableKeys) {
    SCOPED_TRACE(testing::Message() << "evdev " << evdev);
    Press(evdev + kXkbOffset);
    if (evdev == KEY_ESC) {
      EXPECT_EQ(editor.ArmedSlot(), kNoSlot) << "Esc gives the arming up";
      Arm(kArmed);
      continue;
    }
    EXPECT_EQ(editor.ArmedSlot(), kArmed);
  }
  for (std::uint32_t native = 0; native < kXkbOffset; ++native)
    Press(native);
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
  EXPECT_EQ(RecordBytes(), before);
}

TEST(KeyTranslation, ModifiersAreGenericAndTheirSidesComeFromTheScanCode) {
  struct Case {
    std::uint16_t evdev;
    std::uint8_t virtualKey;
    ModifierSide side;
  };
  constexpr Case kCases[] = {
      {KEY_LEFTSHIFT, 0x10, ModifierSide::LeftShift},
      {KEY_RIGHTSHIFT, 0x10, ModifierSide::RightShift},
      {KEY_LEFTCTRL, 0x11, ModifierSide::LeftControl},
      {KEY_RIGHTCTRL, 0x11, ModifierSide::RightControl},
      {KEY_LEFTALT, 0x12, ModifierSide::LeftAlt},
      {KEY_RIGHTALT, 0x12, ModifierSide::RightAlt},
      {KEY_LEFTMETA, 0x5B, ModifierSide::None},
      {KEY_A, 0x41, ModifierSide::None},
  };
  for (const auto& [evdev, virtualKey, side] : kCases) {
    SCOPED_TRACE(evdev);
    EXPECT_EQ(VirtualKeyFromEvdevCode(evdev), virtualKey);
    EXPECT_EQ(ModifierFromXkbKeycode(evdev + kXkbOffset), side);
  }
  EXPECT_EQ(ModifierFromXkbKeycode(0), ModifierSide::None);

  ModifierKeyState state;
  state.Update(ModifierSide::LeftShift, true);
  state.Update(ModifierSide::RightAlt, true);
  EXPECT_TRUE(state.LeftShiftDown());
  EXPECT_FALSE(state.LeftAltDown());
  state.Update(ModifierSide::LeftShift, false);
  EXPECT_FALSE(state.LeftShiftDown());
  EXPECT_TRUE(state.IsDown(ModifierSide::RightAlt));
  state.ReleaseAll();
  EXPECT_FALSE(state.IsDown(ModifierSide::RightAlt));
}

TEST(KeyTranslation, WindowsScanCodesTellTheModifierSides) {
  struct Case {
    std::uint32_t scanCode;
    ModifierSide side;
  };
  const Case kCases[] = {
      {0x2A, ModifierSide::LeftShift},   {0x36, ModifierSide::RightShift},
      {0x1D, ModifierSide::LeftControl}, {0x11D, ModifierSide::RightControl},
      {0x38, ModifierSide::LeftAlt},     {0x138, ModifierSide::RightAlt},
      {0x1E, ModifierSide::None},  // A
      {0x136, ModifierSide::None},
  };
  for (const auto& [scanCode, side] : kCases) {
    SCOPED_TRACE(scanCode);
    EXPECT_EQ(ModifierFromWindowsScanCode(scanCode), side);
  }
}

// The window layer hands on a key event in the platform's own words; this build reads them the
// way its platform reports keys.
TEST(KeyTranslation, NativeKeysAreReadTheWayThisPlatformReportsThem) {
  struct Case {
    NativeKey key;
    std::uint8_t virtualKey;
    ModifierSide side;
  };
#ifdef _WIN32
  // The scan code (extended bit 8) decides, the reported virtual key is not looked at.
  const Case kCases[] = {
      {{0x1E, 0x41}, 0x41, ModifierSide::None},
      {{0x47, 0x24}, 0x67, ModifierSide::None},  // keypad 7 with Num Lock off: VK_HOME
      {{0x36, 0x10}, 0x10, ModifierSide::RightShift},
      {{0x11D, 0x11}, 0x11, ModifierSide::RightControl},
      {{0x38, 0x12}, 0x12, ModifierSide::LeftAlt},
  };
#else
  // The physical key (evdev code + 8) decides; a reported virtual key is not looked at.
  const Case kCases[] = {
      {{KEY_A + kXkbOffset, 0x99}, 0x41, ModifierSide::None},
      {{KEY_RIGHTSHIFT + kXkbOffset, 0x00}, 0x10, ModifierSide::RightShift},
      {{KEY_RIGHTCTRL + kXkbOffset, 0x11}, 0x11, ModifierSide::RightControl},
      {{KEY_LEFTALT + kXkbOffset, 0x12}, 0x12, ModifierSide::LeftAlt},
      {{3, 0x41}, kUnmappedKey, ModifierSide::None},  // below the offset: no key
  };
#endif
  for (const auto& [key, virtualKey, side] : kCases) {
    SCOPED_TRACE(testing::Message() << key.scanCode << "/" << key.virtualKey);
    EXPECT_EQ(VirtualKeyOfNative(key), virtualKey);
    EXPECT_EQ(ModifierOfNative(key), side);
  }
}

}  // namespace
}  // namespace quenvar::test

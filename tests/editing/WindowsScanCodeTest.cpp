// Key capture from Windows key messages: the scan code (set 1, bit 8 for the E0-prefixed keys)
// decides the key by its position on a US keyboard, as the evdev code does on Linux, so the
// adaptor gets the same key code whatever the layout and the Num Lock state. The scan codes are
// written from the set-1 table and the key codes from the USB usage of the key at that
// position, independently of the translation under test.
#include <gtest/gtest.h>

#include <set>

#include "editing/CaptureFixture.h"
#include "editing/KeyTranslation.h"
#include "profile/KeyCodeTable.h"

namespace quenvar::test {
namespace {

constexpr int kArmed = 12;

struct WindowsKey {
  const char* name;
  std::uint16_t scanCode;
  Byte usage;  // what the adaptor gets for the key at that position
};

// Every key the capture may take, by position.
constexpr WindowsKey kCapturableKeys[] = {
    {"A", 0x1E, 0x04},
    {"B", 0x30, 0x05},
    {"C", 0x2E, 0x06},
    {"D", 0x20, 0x07},
    {"E", 0x12, 0x08},
    {"F", 0x21, 0x09},
    {"G", 0x22, 0x0A},
    {"H", 0x23, 0x0B},
    {"I", 0x17, 0x0C},
    {"J", 0x24, 0x0D},
    {"K", 0x25, 0x0E},
    {"L", 0x26, 0x0F},
    {"M", 0x32, 0x10},
    {"N", 0x31, 0x11},
    {"O", 0x18, 0x12},
    {"P", 0x19, 0x13},
    {"Q", 0x10, 0x14},
    {"R", 0x13, 0x15},
    {"S", 0x1F, 0x16},
    {"T", 0x14, 0x17},
    {"U", 0x16, 0x18},
    {"V", 0x2F, 0x19},
    {"W", 0x11, 0x1A},
    {"X", 0x2D, 0x1B},
    {"Y", 0x15, 0x1C},
    {"Z", 0x2C, 0x1D},
    {"1", 0x02, 0x1E},
    {"2", 0x03, 0x1F},
    {"3", 0x04, 0x20},
    {"4", 0x05, 0x21},
    {"5", 0x06, 0x22},
    {"6", 0x07, 0x23},
    {"7", 0x08, 0x24},
    {"8", 0x09, 0x25},
    {"9", 0x0A, 0x26},
    {"0", 0x0B, 0x27},
    {"Enter", 0x1C, 0x28},
    {"Backspace", 0x0E, 0x2A},
    {"Tab", 0x0F, 0x2B},
    {"Space", 0x39, 0x2C},
    {"-", 0x0C, 0x2D},
    {"=", 0x0D, 0x2E},
    {"[", 0x1A, 0x2F},
    {"]", 0x1B, 0x30},
    {"\\", 0x2B, 0x31},
    {";", 0x27, 0x33},
    {"'", 0x28, 0x34},
    {"`", 0x29, 0x35},
    {",", 0x33, 0x36},
    {".", 0x34, 0x37},
    {"/", 0x35, 0x38},
    {"Caps Lock", 0x3A, 0x39},
    {"Print Screen", 0x137, 0x46},
    {"Scroll Lock", 0x46, 0x47},
    {"Pause", 0x45, 0x48},
    {"Insert", 0x152, 0x49},
    {"Home", 0x147, 0x4A},
    {"Page Up", 0x149, 0x4B},
    {"Delete", 0x153, 0x4C},
    {"End", 0x14F, 0x4D},
    {"Page Down", 0x151, 0x4E},
    {"Right", 0x14D, 0x4F},
    {"Left", 0x14B, 0x50},
    {"Down", 0x150, 0x51},
    {"Up", 0x148, 0x52},
    {"Keypad /", 0x135, 0x54},
    {"Keypad *", 0x37, 0x55},
    {"Keypad -", 0x4A, 0x56},
    {"Keypad +", 0x4E, 0x57},
    {"Keypad 1", 0x4F, 0x59},
    {"Keypad 2", 0x50, 0x5A},
    {"Keypad 3", 0x51, 0x5B},
    {"Keypad 4", 0x4B, 0x5C},
    {"Keypad 5", 0x4C, 0x5D},
    {"Keypad 6", 0x4D, 0x5E},
    {"Keypad 7", 0x47, 0x5F},
    {"Keypad 8", 0x48, 0x60},
    {"Keypad 9", 0x49, 0x61},
    {"Keypad 0", 0x52, 0x62},
    {"Keypad .", 0x53, 0x63},
    {"Application", 0x15D, 0x65},
    {"Left Ctrl", 0x1D, 0xE0},
    {"Left Shift", 0x2A, 0xE1},
    {"Left Alt", 0x38, 0xE2},
    {"Left Windows", 0x15B, 0xE3},
    {"Right Ctrl", 0x11D, 0xE4},
    {"Right Shift", 0x36, 0xE5},
    {"Right Alt", 0x138, 0xE6},
    {"Right Windows", 0x15C, 0xE7},
    // Keys that arrive as another key's code: the keypad's Enter is stored as Enter; Print
    // Screen pressed with Alt held sends its own scan code; Ctrl+Pause sends Break's.
    {"Keypad Enter", 0x11C, 0x28},
    {"Alt+Print Screen", 0x54, 0x46},
    {"Ctrl+Pause", 0x146, 0x48},
};

// Keys a slot must not take, as on Linux: the table's rows for them capture nothing, or there
// is no row.
constexpr WindowsKey kUncapturableKeys[] = {
    {"Esc", 0x01, 0},
    {"F1", 0x3B, 0},
    {"F10", 0x44, 0},
    {"F11", 0x57, 0},
    {"F12", 0x58, 0},
    {"Num Lock", 0x145, 0},
    {"ISO key left of Z", 0x56, 0},
    {"Katakana/Hiragana", 0x70, 0},
    {"Ro", 0x73, 0},
    {"Henkan", 0x79, 0},
    {"Muhenkan", 0x7B, 0},
    {"Yen", 0x7D, 0},
    {"F13", 0x64, 0},
    {"F24", 0x76, 0},
    {"Volume Up", 0x130, 0},
    {"none", 0x00, 0},
    {"beyond the codes", 0x1FF, 0},
};

bool IsMouseRow(const KeyCodeRow& row) {
  return row.keyCode >= 0xE8;
}

class WindowsScanCodeTest : public CaptureFixture {
 public:
  // A key message as the window layer delivers it on Windows: the modifier state first, then
  // the key by its scan code.
  void Press(std::uint32_t scanCode) {
    keys.ReleaseAll();
    keys.Update(ModifierFromWindowsScanCode(scanCode), true);
    Key(VirtualKeyFromWindowsScanCode(scanCode));
  }
};

TEST_F(WindowsScanCodeTest, EveryCapturableRowIsReachedFromItsScanCode) {
  std::set<Byte> reached;
  for (const auto& [name, scanCode, usage] : kCapturableKeys) {
    SCOPED_TRACE(name);
    Arm(kArmed);
    Press(scanCode);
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
TEST_F(WindowsScanCodeTest, KeysWithoutACapturableRowLeaveTheSlotArmed) {
  const auto before = RecordBytes();
  Arm(kArmed);
  for (const auto& [name, scanCode, usage] : kUncapturableKeys) {
    SCOPED_TRACE(name);
    Press(scanCode);
    if (scanCode == 0x01) {
      EXPECT_EQ(editor.ArmedSlot(), kNoSlot) << "Esc gives the arming up";
      Arm(kArmed);
      continue;
    }
    EXPECT_EQ(editor.ArmedSlot(), kArmed);
  }
  EXPECT_EQ(RecordBytes(), before);
}

// What the system makes of a key follows the layout and Num Lock; the capture does not. The
// virtual keys here are what Windows reports for these keys; the capture gets the same code
// from the scan code whatever the virtual key says.
TEST(WindowsNativeKeys, TheScanCodeDecidesWhateverTheLayoutOrNumLockMakeOfTheKey) {
  struct Case {
    const char* what;
    NativeKey key;
    std::uint8_t virtualKey;
  };
  const Case kCases[] = {
      {"keypad 7, Num Lock on", {0x47, 0x67}, 0x67},
      {"keypad 7, Num Lock off (VK_HOME)", {0x47, 0x24}, 0x67},
      {"keypad . , Num Lock off (VK_DELETE)", {0x53, 0x2E}, 0x6E},
      {"the grey Home key", {0x147, 0x24}, 0x24},
      {"Q's position on AZERTY (VK 'A')", {0x10, 0x41}, 'Q'},
      {"Y's position on QWERTZ (VK 'Z')", {0x15, 0x5A}, 'Y'},
      {"; position on a German layout (VK_OEM_3)", {0x27, 0xC0}, 0xBA},
      {"Right Alt as AltGr", {0x138, 0x12}, 0x12},
  };
  for (const auto& [what, key, virtualKey] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(VirtualKeyFromWindowsScanCode(key.scanCode), virtualKey);
#ifdef _WIN32
    EXPECT_EQ(VirtualKeyOfNative(key), virtualKey);
#endif
  }
}

}  // namespace
}  // namespace quenvar::test

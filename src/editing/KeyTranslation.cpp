#include "editing/KeyTranslation.h"

#include <array>
#include <cstddef>
#include <utility>

namespace quenvar {
namespace {

// evdev key codes by their kernel numbers. They are part of the kernel's user-space interface
// and never change, so they are written out here and this file builds where the kernel headers
// are missing.
namespace evdev {
constexpr std::uint16_t kEsc = 1;
constexpr std::uint16_t k1 = 2;  // 1..9 run on to 10
constexpr std::uint16_t k0 = 11;
constexpr std::uint16_t kMinus = 12;
constexpr std::uint16_t kEqual = 13;
constexpr std::uint16_t kBackspace = 14;
constexpr std::uint16_t kTab = 15;
constexpr std::uint16_t kQ = 16;  // the top letter row Q W E R T Y U I O P, 16..25
constexpr std::uint16_t kLeftBrace = 26;
constexpr std::uint16_t kRightBrace = 27;
constexpr std::uint16_t kEnter = 28;
constexpr std::uint16_t kLeftCtrl = 29;
constexpr std::uint16_t kA = 30;  // the home row A S D F G H J K L, 30..38
constexpr std::uint16_t kSemicolon = 39;
constexpr std::uint16_t kApostrophe = 40;
constexpr std::uint16_t kGrave = 41;
constexpr std::uint16_t kLeftShift = 42;
constexpr std::uint16_t kBackslash = 43;
constexpr std::uint16_t kZ = 44;  // the bottom row Z X C V B N M, 44..50
constexpr std::uint16_t kComma = 51;
constexpr std::uint16_t kDot = 52;
constexpr std::uint16_t kSlash = 53;
constexpr std::uint16_t kRightShift = 54;
constexpr std::uint16_t kKpAsterisk = 55;
constexpr std::uint16_t kLeftAlt = 56;
constexpr std::uint16_t kSpace = 57;
constexpr std::uint16_t kCapsLock = 58;
constexpr std::uint16_t kF1 = 59;  // F1..F10 run on to 68
constexpr std::uint16_t kNumLock = 69;
constexpr std::uint16_t kScrollLock = 70;
constexpr std::uint16_t kKp7 = 71;
constexpr std::uint16_t kKp8 = 72;
constexpr std::uint16_t kKp9 = 73;
constexpr std::uint16_t kKpMinus = 74;
constexpr std::uint16_t kKp4 = 75;
constexpr std::uint16_t kKp5 = 76;
constexpr std::uint16_t kKp6 = 77;
constexpr std::uint16_t kKpPlus = 78;
constexpr std::uint16_t kKp1 = 79;
constexpr std::uint16_t kKp2 = 80;
constexpr std::uint16_t kKp3 = 81;
constexpr std::uint16_t kKp0 = 82;
constexpr std::uint16_t kKpDot = 83;
constexpr std::uint16_t kF11 = 87;
constexpr std::uint16_t kF12 = 88;
constexpr std::uint16_t kKpEnter = 96;
constexpr std::uint16_t kRightCtrl = 97;
constexpr std::uint16_t kKpSlash = 98;
constexpr std::uint16_t kSysRq = 99;  // the Print Screen key
constexpr std::uint16_t kRightAlt = 100;
constexpr std::uint16_t kHome = 102;
constexpr std::uint16_t kUp = 103;
constexpr std::uint16_t kPageUp = 104;
constexpr std::uint16_t kLeft = 105;
constexpr std::uint16_t kRight = 106;
constexpr std::uint16_t kEnd = 107;
constexpr std::uint16_t kDown = 108;
constexpr std::uint16_t kPageDown = 109;
constexpr std::uint16_t kInsert = 110;
constexpr std::uint16_t kDelete = 111;
constexpr std::uint16_t kPause = 119;
constexpr std::uint16_t kLeftMeta = 125;
constexpr std::uint16_t kRightMeta = 126;
constexpr std::uint16_t kCompose = 127;  // the Application (context menu) key
constexpr std::uint16_t kMenu = 139;     // the same key as some keyboards report it
constexpr std::uint16_t kF13 = 183;      // F13..F24 run on to 194
}  // namespace evdev

// X11 and Wayland number keys as the evdev code plus this.
constexpr std::uint32_t kXkbKeycodeOffset = 8;

struct KeyPositionRow {
  std::uint16_t evdevCode;
  std::uint8_t virtualKey;  // Windows-style virtual key of the key at that position, US layout
};

constexpr std::size_t kLetterRowLengths[] = {10, 9, 7};

// Every key with a virtual key, one row each. Keys that are not here (the ISO key left of Z,
// the Japanese Yen, Ro and conversion keys, media keys, ...) give kUnmappedKey: the adaptor
// knows them by usages that the key table either lacks or marks as not capturable, so a slot
// must not take them under another key's code.
constexpr auto MakeKeyPositionTable() {
  std::array<KeyPositionRow, 117> rows{};
  std::size_t n = 0;
  const auto add = [&](std::uint16_t code, std::uint8_t vk) { rows[n++] = {code, vk}; };

  // Letters by position: the virtual key of a letter is its upper-case ASCII code.
  constexpr const char* kLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr std::uint16_t kLetterRowStarts[] = {evdev::kQ, evdev::kA, evdev::kZ};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t i = 0; i < kLetterRowLengths[row]; ++i)
      add(static_cast<std::uint16_t>(kLetterRowStarts[row] + i),
          static_cast<std::uint8_t>(kLetterRows[row][i]));

  // Digits: 1..9 then 0, virtual keys '0'..'9'.
  for (std::uint16_t i = 0; i < 9; ++i)
    add(static_cast<std::uint16_t>(evdev::k1 + i), static_cast<std::uint8_t>('1' + i));
  add(evdev::k0, '0');

  // Punctuation by US position.
  add(evdev::kMinus, 0xBD);
  add(evdev::kEqual, 0xBB);
  add(evdev::kLeftBrace, 0xDB);
  add(evdev::kRightBrace, 0xDD);
  add(evdev::kBackslash, 0xDC);
  add(evdev::kSemicolon, 0xBA);
  add(evdev::kApostrophe, 0xDE);
  add(evdev::kGrave, 0xC0);
  add(evdev::kComma, 0xBC);
  add(evdev::kDot, 0xBE);
  add(evdev::kSlash, 0xBF);

  add(evdev::kEnter, 0x0D);
  add(evdev::kKpEnter, 0x0D);  // the keypad's Enter has the main Enter's virtual key
  add(evdev::kBackspace, 0x08);
  add(evdev::kTab, 0x09);
  add(evdev::kSpace, 0x20);
  add(evdev::kCapsLock, 0x14);
  add(evdev::kSysRq, 0x2C);
  add(evdev::kScrollLock, 0x91);
  add(evdev::kPause, 0x13);

  add(evdev::kInsert, 0x2D);
  add(evdev::kHome, 0x24);
  add(evdev::kPageUp, 0x21);
  add(evdev::kDelete, 0x2E);
  add(evdev::kEnd, 0x23);
  add(evdev::kPageDown, 0x22);
  add(evdev::kLeft, 0x25);
  add(evdev::kUp, 0x26);
  add(evdev::kRight, 0x27);
  add(evdev::kDown, 0x28);

  // The keypad by position, whatever the Num Lock state: the adaptor sees the keypad usages.
  add(evdev::kKp0, 0x60);
  add(evdev::kKp1, 0x61);
  add(evdev::kKp2, 0x62);
  add(evdev::kKp3, 0x63);
  add(evdev::kKp4, 0x64);
  add(evdev::kKp5, 0x65);
  add(evdev::kKp6, 0x66);
  add(evdev::kKp7, 0x67);
  add(evdev::kKp8, 0x68);
  add(evdev::kKp9, 0x69);
  add(evdev::kKpAsterisk, 0x6A);
  add(evdev::kKpPlus, 0x6B);
  add(evdev::kKpMinus, 0x6D);
  add(evdev::kKpDot, 0x6E);
  add(evdev::kKpSlash, 0x6F);

  add(evdev::kCompose, 0x5D);
  add(evdev::kMenu, 0x5D);
  add(evdev::kLeftMeta, 0x5B);
  add(evdev::kRightMeta, 0x5C);

  // Modifiers as the generic virtual keys; the capture asks the key-state probe for the side.
  add(evdev::kLeftShift, 0x10);
  add(evdev::kRightShift, 0x10);
  add(evdev::kLeftCtrl, 0x11);
  add(evdev::kRightCtrl, 0x11);
  add(evdev::kLeftAlt, 0x12);
  add(evdev::kRightAlt, 0x12);

  // Keys with a virtual key that no key-table row carries: the capture ignores them.
  add(evdev::kEsc, 0x1B);
  add(evdev::kNumLock, 0x90);
  for (std::uint16_t i = 0; i < 10; ++i)
    add(static_cast<std::uint16_t>(evdev::kF1 + i), static_cast<std::uint8_t>(0x70 + i));
  add(evdev::kF11, 0x7A);
  add(evdev::kF12, 0x7B);
  for (std::uint16_t i = 0; i < 12; ++i)
    add(static_cast<std::uint16_t>(evdev::kF13 + i), static_cast<std::uint8_t>(0x7C + i));

  // n == rows.size() is checked below; a short table would leave {0, 0} rows.
  return std::pair{rows, n};
}

constexpr auto kKeyPositionBuild = MakeKeyPositionTable();
constexpr auto kKeyPositionTable = kKeyPositionBuild.first;
static_assert(kKeyPositionBuild.second == kKeyPositionTable.size(), "every row filled");

// All evdev codes of the table are below this, so the lookup is one array access.
constexpr std::size_t kLookupSize = 256;

constexpr bool EveryCodeOnceAndInRange() {
  std::array<int, kLookupSize> seen{};
  for (const auto& row : kKeyPositionTable) {
    if (row.evdevCode == 0 || row.evdevCode >= kLookupSize)
      return false;
    if (row.virtualKey == kUnmappedKey)
      return false;
    if (++seen[row.evdevCode] != 1)
      return false;
  }
  return true;
}
static_assert(EveryCodeOnceAndInRange());

constexpr std::array<std::uint8_t, kLookupSize> MakeLookup() {
  std::array<std::uint8_t, kLookupSize> lookup{};
  for (auto& vk : lookup)
    vk = kUnmappedKey;
  for (const auto& row : kKeyPositionTable)
    lookup[row.evdevCode] = row.virtualKey;
  return lookup;
}
constexpr auto kLookup = MakeLookup();

// Windows: the set-1 make code, with bit 8 set for the keys that come with the E0 prefix (the
// "extended" keys). Codes 0x01..0x58 without the prefix are the evdev codes themselves (the
// kernel numbers keys after set 1), with two exceptions: 0x45 alone is Pause (its E1 1D 45
// sequence is reported so) and Num Lock is the extended 0x145; 0x54 is the code Print Screen
// sends while Alt is down. The extended keys and F13..F24 are listed.
constexpr std::uint32_t kWindowsPause = 0x45;
constexpr std::uint32_t kWindowsAltPrintScreen = 0x54;
constexpr std::uint32_t kLastSetOneCodeAsEvdev = 0x58;  // F12

struct WindowsScanRow {
  std::uint16_t scanCode;
  std::uint16_t evdevCode;
};
constexpr WindowsScanRow kWindowsScanRows[] = {
    {0x11C, evdev::kKpEnter},
    {0x11D, evdev::kRightCtrl},
    {0x135, evdev::kKpSlash},
    {0x137, evdev::kSysRq},
    {0x138, evdev::kRightAlt},
    {0x145, evdev::kNumLock},
    {0x146, evdev::kPause},  // Ctrl+Pause (Break)
    {0x147, evdev::kHome},
    {0x148, evdev::kUp},
    {0x149, evdev::kPageUp},
    {0x14B, evdev::kLeft},
    {0x14D, evdev::kRight},
    {0x14F, evdev::kEnd},
    {0x150, evdev::kDown},
    {0x151, evdev::kPageDown},
    {0x152, evdev::kInsert},
    {0x153, evdev::kDelete},
    {0x15B, evdev::kLeftMeta},
    {0x15C, evdev::kRightMeta},
    {0x15D, evdev::kCompose},
    // F13..F23 follow on from 0x64; F24 sits apart.
    {0x64, evdev::kF13},
    {0x65, evdev::kF13 + 1},
    {0x66, evdev::kF13 + 2},
    {0x67, evdev::kF13 + 3},
    {0x68, evdev::kF13 + 4},
    {0x69, evdev::kF13 + 5},
    {0x6A, evdev::kF13 + 6},
    {0x6B, evdev::kF13 + 7},
    {0x6C, evdev::kF13 + 8},
    {0x6D, evdev::kF13 + 9},
    {0x6E, evdev::kF13 + 10},
    {0x76, evdev::kF13 + 11},
};

// The evdev code of the key at a Windows scan code's position; 0 for none.
std::uint32_t EvdevCodeOfWindowsScanCode(std::uint32_t scanCode) {
  if (scanCode == kWindowsPause)
    return evdev::kPause;
  if (scanCode == kWindowsAltPrintScreen)
    return evdev::kSysRq;
  if (scanCode != 0 && scanCode <= kLastSetOneCodeAsEvdev)
    return scanCode;
  for (const WindowsScanRow& row : kWindowsScanRows) {
    if (row.scanCode == scanCode)
      return row.evdevCode;
  }
  return 0;
}
}  // namespace

std::uint8_t VirtualKeyFromXkbKeycode(std::uint32_t nativeScanCode) {
  if (nativeScanCode < kXkbKeycodeOffset)
    return kUnmappedKey;
  return VirtualKeyFromEvdevCode(nativeScanCode - kXkbKeycodeOffset);
}

std::uint8_t VirtualKeyFromEvdevCode(std::uint32_t evdevCode) {
  if (evdevCode >= kLookupSize)
    return kUnmappedKey;
  return kLookup[evdevCode];
}

ModifierSide ModifierFromEvdevCode(std::uint32_t evdevCode) {
  switch (evdevCode) {
    case evdev::kLeftShift:
      return ModifierSide::LeftShift;
    case evdev::kRightShift:
      return ModifierSide::RightShift;
    case evdev::kLeftCtrl:
      return ModifierSide::LeftControl;
    case evdev::kRightCtrl:
      return ModifierSide::RightControl;
    case evdev::kLeftAlt:
      return ModifierSide::LeftAlt;
    case evdev::kRightAlt:
      return ModifierSide::RightAlt;
    default:
      return ModifierSide::None;
  }
}

ModifierSide ModifierFromXkbKeycode(std::uint32_t nativeScanCode) {
  if (nativeScanCode < kXkbKeycodeOffset)
    return ModifierSide::None;
  return ModifierFromEvdevCode(nativeScanCode - kXkbKeycodeOffset);
}

std::uint8_t VirtualKeyFromWindowsScanCode(std::uint32_t nativeScanCode) {
  const std::uint32_t evdevCode = EvdevCodeOfWindowsScanCode(nativeScanCode);
  return evdevCode == 0 ? kUnmappedKey : VirtualKeyFromEvdevCode(evdevCode);
}

ModifierSide ModifierFromWindowsScanCode(std::uint32_t nativeScanCode) {
  constexpr std::uint32_t kExtended = 0x100;
  switch (nativeScanCode) {
    case 0x2A:
      return ModifierSide::LeftShift;
    case 0x36:
      return ModifierSide::RightShift;
    case 0x1D:
      return ModifierSide::LeftControl;
    case 0x1D | kExtended:
      return ModifierSide::RightControl;
    case 0x38:
      return ModifierSide::LeftAlt;
    case 0x38 | kExtended:
      return ModifierSide::RightAlt;
    default:
      return ModifierSide::None;
  }
}

std::uint8_t VirtualKeyOfNative(NativeKey key) {
#ifdef _WIN32
  return VirtualKeyFromWindowsScanCode(key.scanCode);
#else
  return VirtualKeyFromXkbKeycode(key.scanCode);
#endif
}

ModifierSide ModifierOfNative(NativeKey key) {
#ifdef _WIN32
  return ModifierFromWindowsScanCode(key.scanCode);
#else
  return ModifierFromXkbKeycode(key.scanCode);
#endif
}

}  // namespace quenvar

#include "profile/KeyCodeTable.h"

#include <iterator>

namespace quenvar {
namespace {

// One row per key code, in ascending code order. The punctuation rows 0x2D..0x38 capture the
// virtual keys of a US layout but keep the table's own names (";" at the equals key, ":", "^",
// "@"). ESC, F1..F12, NUMLock, NUMEnter, Macro and 0x32 capture as 0: they cannot be assigned by
// pressing them, only arrive from a file or the adaptor. Mouse buttons 4 and 5 capture as
// 0xFD/0xFE, the values the extra-button sampler produces.
// clang-format off
constexpr KeyCodeRow kKeyCodeTable[] = {
    {0x03, u" ", 0x00},
    {0x04, u"A", 0x41},
    {0x05, u"B", 0x42},
    {0x06, u"C", 0x43},
    {0x07, u"D", 0x44},
    {0x08, u"E", 0x45},
    {0x09, u"F", 0x46},
    {0x0A, u"G", 0x47},
    {0x0B, u"H", 0x48},
    {0x0C, u"I", 0x49},
    {0x0D, u"J", 0x4A},
    {0x0E, u"K", 0x4B},
    {0x0F, u"L", 0x4C},
    {0x10, u"M", 0x4D},
    {0x11, u"N", 0x4E},
    {0x12, u"O", 0x4F},
    {0x13, u"P", 0x50},
    {0x14, u"Q", 0x51},
    {0x15, u"R", 0x52},
    {0x16, u"S", 0x53},
    {0x17, u"T", 0x54},
    {0x18, u"U", 0x55},
    {0x19, u"V", 0x56},
    {0x1A, u"W", 0x57},
    {0x1B, u"X", 0x58},
    {0x1C, u"Y", 0x59},
    {0x1D, u"Z", 0x5A},
    {0x1E, u"1", 0x31},
    {0x1F, u"2", 0x32},
    {0x20, u"3", 0x33},
    {0x21, u"4", 0x34},
    {0x22, u"5", 0x35},
    {0x23, u"6", 0x36},
    {0x24, u"7", 0x37},
    {0x25, u"8", 0x38},
    {0x26, u"9", 0x39},
    {0x27, u"0", 0x30},
    {0x28, u"Enter", 0x0D},
    {0x29, u"ESC", 0x00},
    {0x2A, u"Backspace", 0x08},
    {0x2B, u"Tab", 0x09},
    {0x2C, u"スペース", 0x20},
    {0x2D, u"-", 0xBD},
    {0x2E, u";", 0xBB},
    {0x2F, u"[", 0xDB},
    {0x30, u"]", 0xDD},
    {0x31, u"\\", 0xDC},
    {0x32, nullptr, 0x00},
    {0x33, u":", 0xBA},
    {0x34, u"^", 0xDE},
    {0x35, u"@", 0xC0},
    {0x36, u",", 0xBC},
    {0x37, u".", 0xBE},
    {0x38, u"/", 0xBF},
    {0x39, u"Caps", 0x14},
    {0x3A, u"F1", 0x00},
    {0x3B, u"F2", 0x00},
    {0x3C, u"F3", 0x00},
    {0x3D, u"F4", 0x00},
    {0x3E, u"F5", 0x00},
    {0x3F, u"F6", 0x00},
    {0x40, u"F7", 0x00},
    {0x41, u"F8", 0x00},
    {0x42, u"F9", 0x00},
    {0x43, u"F10", 0x00},
    {0x44, u"F11", 0x00},
    {0x45, u"F12", 0x00},
    {0x46, u"Print", 0x2C},
    {0x47, u"Scroll", 0x91},
    {0x48, u"Pause", 0x13},
    {0x49, u"Insert", 0x2D},
    {0x4A, u"Home", 0x24},
    {0x4B, u"PageUp", 0x21},
    {0x4C, u"Delete", 0x2E},
    {0x4D, u"End", 0x23},
    {0x4E, u"PageDown", 0x22},
    {0x4F, u"→", 0x27},
    {0x50, u"←", 0x25},
    {0x51, u"↓", 0x28},
    {0x52, u"↑", 0x26},
    {0x53, u"NUMLock", 0x00},
    {0x54, u"NUMSlash", 0x6F},
    {0x55, u"NUMStar", 0x6A},
    {0x56, u"NUMMinus", 0x6D},
    {0x57, u"NUMPlus", 0x6B},
    {0x58, u"NUMEnter", 0x00},
    {0x59, u"NUMPAD1", 0x61},
    {0x5A, u"NUMPAD2", 0x62},
    {0x5B, u"NUMPAD3", 0x63},
    {0x5C, u"NUMPAD4", 0x64},
    {0x5D, u"NUMPAD5", 0x65},
    {0x5E, u"NUMPAD6", 0x66},
    {0x5F, u"NUMPAD7", 0x67},
    {0x60, u"NUMPAD8", 0x68},
    {0x61, u"NUMPAD9", 0x69},
    {0x62, u"NUMPAD0", 0x60},
    {0x63, u"NUMPeriod", 0x6E},
    {0x64, u"Macro", 0x00},
    {0x65, u"APP", 0x5D},
    {0xE0, u"左Ctrl", 0xA2},
    {0xE1, u"左Shift", 0xA0},
    {0xE2, u"左Alt", 0xA4},
    {0xE3, u"左Win", 0x5B},
    {0xE4, u"右Ctrl", 0xA3},
    {0xE5, u"右Shift", 0xA1},
    {0xE6, u"右Alt", 0xA5},
    {0xE7, u"右Win", 0x5C},
    {0xE8, u"マウス左", 0x01},
    {0xE9, u"マウス右", 0x02},
    {0xEA, u"マウス中", 0x04},
    {0xEB, u"マウスB4", 0xFD},
    {0xEC, u"マウスB5", 0xFE},
};
// clang-format on

// The capture code of the keys that cannot be captured; the row of kNoKey is the first of them.
constexpr std::uint32_t kNotCapturable = 0x00;
// A capture value that no row has: the capture produces it for clicks that assign nothing.
constexpr std::uint32_t kAssignsNothing = 0xFF;
constexpr int kNotCapturableRowCount = 18;

constexpr bool AllBytes() {
  for (const auto& row : kKeyCodeTable)
    if (row.keyCode > 0xFF || row.captureCode > 0xFF)
      return false;
  return true;
}

// Strictly ascending, which also makes every key code unique.
constexpr bool StrictlyAscending() {
  for (std::size_t i = 1; i < std::size(kKeyCodeTable); ++i)
    if (kKeyCodeTable[i - 1].keyCode >= kKeyCodeTable[i].keyCode)
      return false;
  return true;
}

constexpr int CountCapture(std::uint32_t capture) {
  int n = 0;
  for (const auto& row : kKeyCodeTable)
    n += row.captureCode == capture ? 1 : 0;
  return n;
}

constexpr bool CaptureCodesUniqueExceptZero() {
  for (std::size_t i = 0; i < std::size(kKeyCodeTable); ++i) {
    const std::uint32_t capture = kKeyCodeTable[i].captureCode;
    if (capture == kNotCapturable)
      continue;
    for (std::size_t j = i + 1; j < std::size(kKeyCodeTable); ++j)
      if (kKeyCodeTable[j].captureCode == capture)
        return false;
  }
  return true;
}

// Only 0x32 has no name.
constexpr bool NamelessRowIsOnly0x32() {
  for (const auto& row : kKeyCodeTable)
    if ((row.displayName == nullptr) != (row.keyCode == 0x32))
      return false;
  return true;
}

static_assert(std::size(kKeyCodeTable) == kKeyCodeRowCount);
static_assert(AllBytes());
static_assert(StrictlyAscending());
static_assert(kKeyCodeTable[0].keyCode == kNoKey && kKeyCodeTable[0].captureCode == kNotCapturable,
              "CodeForCapture(0) must find kNoKey before the other uncapturable rows");
static_assert(CountCapture(kNotCapturable) == kNotCapturableRowCount);
static_assert(CountCapture(kAssignsNothing) == 0);
static_assert(CaptureCodesUniqueExceptZero());
static_assert(NamelessRowIsOnly0x32());

constexpr Byte LowByte(std::uint32_t value) {
  return static_cast<Byte>(value & 0xFF);
}

}  // namespace

std::span<const KeyCodeRow, kKeyCodeRowCount> KeyCodeTable() {
  return std::span<const KeyCodeRow, kKeyCodeRowCount>(kKeyCodeTable);
}

std::optional<std::u16string_view> NameOf(Byte code) {
  for (const auto& row : kKeyCodeTable) {
    if (LowByte(row.keyCode) != code)
      continue;
    if (row.displayName == nullptr)
      return std::nullopt;
    return std::u16string_view(row.displayName);
  }
  return std::nullopt;
}

std::optional<Byte> CodeForCapture(Byte value) {
  for (const auto& row : kKeyCodeTable)
    if (LowByte(row.captureCode) == value)
      return LowByte(row.keyCode);
  return std::nullopt;
}

}  // namespace quenvar

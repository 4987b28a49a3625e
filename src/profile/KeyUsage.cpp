#include "profile/KeyUsage.h"

#include <cstdio>

#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"

namespace quenvar {
namespace {

constexpr std::string_view kTabSeparator = ", ";
constexpr std::string_view kTabLabelSeparator = ": ";
constexpr char kBlankLabelMark = '#';
constexpr std::size_t kHexTextSize = sizeof("0xFF");

void AppendKeyName(std::string& out, Byte code) {
  if (const auto name = NameOf(code)) {
    for (const char16_t c : *name)
      AppendUtf8(out, c);  // the table's names have no surrogate pairs
    return;
  }
  char hex[kHexTextSize];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(code));
  out += hex;
}

void AppendSlotName(std::string& out, int slot, int mode) {
  const std::string_view label = SlotLabel(slot, mode);
  if (label.empty()) {
    out += kBlankLabelMark;
    out += std::to_string(slot);
  } else {
    out += label;
  }
}

}  // namespace

std::string KeyUsageText(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot) {
  if (tab < 0 || tab >= kProfileCount || slot < 0 || slot >= kSlotCount)
    return {};
  const Byte code = block[RecordOffset(tab) + KeyCodeOffset(slot)];
  if (code == kNoKey)
    return {};
  std::string text;
  AppendKeyName(text, code);
  bool anyOther = false;
  for (int other = 0; other < kProfileCount; ++other) {
    if (other == tab)
      continue;
    const std::size_t start = RecordOffset(other);
    bool tabNamed = false;
    for (int s = 0; s < kSlotCount; ++s) {
      if (block[start + KeyCodeOffset(s)] != code)
        continue;
      if (!tabNamed) {
        text += anyOther ? kTabSeparator : kKeyUsageDash;
        text += 'F';
        text += std::to_string(other + 1);
        text += kTabLabelSeparator;
        tabNamed = true;
        anyOther = true;
      } else {
        text += kKeyUsageSlotJoin;
      }
      AppendSlotName(text, s, mode);
    }
  }
  return text;
}

}  // namespace quenvar

#include "profile/KeyUsage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

constexpr std::size_t kCodeCount = 256;
constexpr Byte kNoOwner = 0xFF;  // not a slot: the code is not in the profile asked about
constexpr std::size_t kMaxUses =
    std::size_t{kProfileCount - 1} * kSlotCount;  // every slot of the others
constexpr std::string_view kTabSeparator = ", ";
constexpr std::string_view kTabLabelSeparator = ": ";
constexpr char kBlankLabelMark = '#';
constexpr std::size_t kHexTextSize = sizeof("0xFF");

static_assert(kSlotCount < kNoOwner);

// A piece of text in a fixed-width cell, copied whole; only `size` bytes count.
template <std::size_t Width>
struct Piece {
  std::array<char, Width> bytes{};
  std::uint8_t size = 0;

  // False when `text` does not fit, which the tests of every label and name would show.
  bool Set(std::string_view text) {
    if (text.size() > Width)
      return false;
    std::memcpy(bytes.data(), text.data(), text.size());
    size = static_cast<std::uint8_t>(text.size());
    return true;
  }
  // Writes the whole cell at `out` and returns the end of the text in it.
  char* CopyTo(char* out) const {
    std::memcpy(out, bytes.data(), Width);
    return out + size;
  }
};

using NamePiece = Piece<KeyUsageTexts::kNameWidth>;
using HeadingPiece = Piece<KeyUsageTexts::kHeadingWidth>;
using LabelPiece = Piece<KeyUsageTexts::kLabelWidth>;

// Everything a text is made of that does not depend on the block, built once.
struct TextPieces {
  std::array<NamePiece, kCodeCount> keyNames;                         // UTF-8 name, or "0xNN"
  std::array<HeadingPiece, kProfileCount> firstTab;                   // " — F3: "
  std::array<HeadingPiece, kProfileCount> nextTab;                    // ", F3: "
  HeadingPiece slotJoin;                                              // "・"
  std::array<std::array<LabelPiece, kSlotCount>, kModeCount> labels;  // "○-1", or "#11"
};

const TextPieces& Pieces() {
  static const TextPieces pieces = [] {
    TextPieces p;
    for (std::size_t code = 0; code < kCodeCount; ++code) {
      if (const auto name = NameOf(static_cast<Byte>(code))) {
        p.keyNames[code].Set(ToUtf8(*name));
      } else {
        char hex[kHexTextSize];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(code));
        p.keyNames[code].Set(hex);
      }
    }
    for (std::size_t tab = 0; tab < kProfileCount; ++tab) {
      const std::string name = "F" + std::to_string(tab + 1) + std::string(kTabLabelSeparator);
      p.firstTab[tab].Set(std::string(kKeyUsageDash) + name);
      p.nextTab[tab].Set(std::string(kTabSeparator) + name);
    }
    p.slotJoin.Set(kKeyUsageSlotJoin);
    for (int mode = 0; mode < kModeCount; ++mode) {
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string_view label = SlotLabel(slot, mode);
        p.labels[static_cast<std::size_t>(mode)][static_cast<std::size_t>(slot)].Set(
            label.empty() ? kBlankLabelMark + std::to_string(slot) : std::string(label));
      }
    }
    return p;
  }();
  return pieces;
}

}  // namespace

void KeyUsageTexts::Compute(std::span<const Byte, kBlockSize> block, int mode, int tab) {
  m_texts.fill({});
  if (tab < 0 || tab >= kProfileCount)
    return;
  const TextPieces& pieces = Pieces();
  // Other modes are labelled as mode 0, as SlotLabel does.
  const auto& labels =
      pieces.labels[static_cast<std::size_t>(mode >= 0 && mode < kModeCount ? mode : 0)];

  // The first slot of the profile that holds each code: its text is built for that slot and
  // shared by any later slot with the same code.
  std::array<Byte, kCodeCount> owner;
  owner.fill(kNoOwner);
  const Byte* const record = block.data() + RecordOffset(tab);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Byte code = record[KeyCodeOffset(slot)];
    if (code != kNoKey && owner[code] == kNoOwner)
      owner[code] = static_cast<Byte>(slot);
  }

  // Where the codes occur in the other profiles, grouped by owner slot in tab and slot order:
  // one pass to count, one to place.
  const auto forEachUse = [&](auto&& visit) {
    for (int other = 0; other < kProfileCount; ++other) {
      if (other == tab)
        continue;
      const Byte* const otherRecord = block.data() + RecordOffset(other);
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const Byte o = owner[otherRecord[KeyCodeOffset(slot)]];
        if (o != kNoOwner)
          visit(o, other, slot);
      }
    }
  };
  std::array<std::uint16_t, kSlotCount + 1> begin{};
  forEachUse([&](Byte o, int, int) { ++begin[o + 1u]; });
  for (std::size_t o = 1; o < begin.size(); ++o)
    begin[o] = static_cast<std::uint16_t>(begin[o] + begin[o - 1]);
  struct Use {
    Byte tab;
    Byte slot;
  };
  std::array<Use, kMaxUses> uses;
  std::array<std::uint16_t, kSlotCount> next;
  for (std::size_t o = 0; o < kSlotCount; ++o)
    next[o] = begin[o];
  forEachUse([&](Byte o, int other, int slot) {
    uses[next[o]++] = {static_cast<Byte>(other), static_cast<Byte>(slot)};
  });

  // Each text: the name, then per use the tab's heading (or the join, within one tab) and the
  // label. At most kNameWidth + uses x (kHeadingWidth + kLabelWidth) bytes are written per text,
  // which kBufferSize allows for in total.
  char* out = m_buffer.data();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Byte code = record[KeyCodeOffset(slot)];
    if (code == kNoKey)
      continue;
    const std::size_t o = owner[code];
    if (o != static_cast<std::size_t>(slot)) {
      m_texts[static_cast<std::size_t>(slot)] = m_texts[o];
      continue;
    }
    char* const start = out;
    out = pieces.keyNames[code].CopyTo(out);
    for (std::size_t u = begin[o]; u < begin[o + 1]; ++u) {
      const Use use = uses[u];
      if (u > begin[o] && uses[u - 1].tab == use.tab)
        out = pieces.slotJoin.CopyTo(out);
      else
        out = (u == begin[o] ? pieces.firstTab : pieces.nextTab)[use.tab].CopyTo(out);
      out = labels[use.slot].CopyTo(out);
    }
    m_texts[o] = std::string_view(start, static_cast<std::size_t>(out - start));
  }
}

std::string_view KeyUsageTexts::Text(int slot) const {
  if (slot < 0 || slot >= kSlotCount)
    return {};
  return m_texts[static_cast<std::size_t>(slot)];
}

std::string KeyUsageText(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot) {
  KeyUsageTexts texts;
  texts.Compute(block, mode, tab);
  return std::string(texts.Text(slot));
}

}  // namespace quenvar

/*
 * Turns the bytes of a profile set into the words the commands print, and the words of the command
 * line back into numbers. ShowProfiles prints whole records as tables, while DiffProfiles walks
 * two sets in step and prints only what differs; both word a byte through the same small text
 * functions, so a value reads alike in either. Values that have no name are printed as numbers and
 * not dropped, since a file may hold any byte. Nothing is kept between calls, and modes, tabs and
 * slots are zero-based although profiles are printed from F1 up.
 */
#include "cli/ProfileText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

constexpr int kLastSlotOfPage = kSlotCount - 1;

constexpr std::string_view kNoKeyText = "no key";
constexpr std::string_view kNoLevelText = "no level";
constexpr std::string_view kNoLabelText = "(no label)";

// Column widths of the show table, in terminal columns.
constexpr std::size_t kSlotColumn = 4;
constexpr std::size_t kLabelColumn = 14;
constexpr std::size_t kKeyColumn = 12;
constexpr std::size_t kGroupColumn = 23;  // "十字キー/左スティック" and two blanks

// Strips ASCII blanks only. Text made of nothing but blanks comes out empty, which is how KeyText
// recognises a name that would print as nothing.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// Accepts a decimal number from 0 to `last` and nothing around it. std::from_chars skips no blanks
// and takes no plus sign, but it does take a minus, hence the test for values below 0.
std::optional<int> ParseIndex(std::string_view text, int last) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "3x" fails because the parse ends before the text does, and a number too large for an int
  // fails through `ec`.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  if (value < 0 || value > last)
    return std::nullopt;
  return value;
}

// Columns a terminal gives the UTF-8 text: two for East Asian wide and full-width characters,
// one for everything else (the arrows and circled digits of the labels are one column wide in
// the usual terminal fonts).
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t cp = lead;
    std::size_t length = 1;
    // The lead byte gives the length of the sequence and the top bits of the code point. "上" is E4
    // B8 8A: length 3, starting from 4, then 0x138, then 0x4E0A, which lies in a wide range and
    // counts two columns.
    if (lead >= 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    }
    // The second condition stops at the end of a text cut off inside a character; `i` then moves
    // past the end and the outer loop finishes. A continuation byte without a lead byte is counted
    // as one character of one column.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    // The gap between 0xFF60 and 0xFFE0 is deliberate in its effect: half-width katakana lie there
    // and count one column.
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6);
    width += wide ? 2 : 1;
  }
  return width;
}

// Pads by terminal columns, where a stream's own width would count bytes: "上↑" is six bytes but
// three columns, so it gets 11 blanks in a column of 14. The width is a minimum; longer text is
// written whole, with no blank after it.
void PadTo(std::ostream& out, std::string_view text, std::size_t width) {
  out << text;
  for (std::size_t w = DisplayWidth(text); w < width; ++w)
    out << ' ';
}

// The group the slot's button sits in on the page; the same label ("上↑") stands in several.
std::string_view GroupColumn(int slot) {
  const SlotGroup group = GroupOf(slot);
  // On the page the turbo group's caption also heads the turbo column; "ボタン" is its name.
  return group == SlotGroup::TurboButtons ? GroupCaption(SlotGroup::CentreButtons)
                                          : GroupCaption(group);
}

std::string LabelOf(int slot, int mode) {
  const std::string_view label = SlotLabel(slot, mode);
  return label.empty() ? std::string(kNoLabelText) : std::string(label);
}

// The slot's turbo column: the turbo word on the eleven slots that have a selector; elsewhere
// nothing, unless a file or the adaptor left a value in the byte.
std::string TurboColumn(int slot, Byte turbo) {
  if (HasTurbo(slot))
    return TurboWord(turbo);
  return turbo == 0 ? std::string() : HexByte(turbo);
}

// The touch pad is a row of the table only in its mode, or where it holds something.
bool ShownInTable(int slot, int mode, const ConstProfileRecord& record) {
  if (SlotExistsInMode(slot, mode))
    return true;
  // An empty slot holds kNoKey, which is not zero, so a key byte of 0 counts as something held and
  // brings the row into the table.
  return record.keyCode(slot) != kNoKey || record.turbo(slot) != 0;
}

// "PS3 (mode 0)", "PS4 (mode 1)", "mode 2", "mode 3".
std::string ModeHeading(int mode) {
  return mode < 2 ? ModeName(mode) + " (mode " + std::to_string(mode) + ")" : ModeName(mode);
}

// Gives the two bits in place within the byte, so bit 4 alone reads 0x10.
std::string OtherBitsText(Byte options) {
  return HexByte(options & kUnusedOptionBits);
}

// Prints one record: heading, column titles, a row for each slot that ShownInTable lets through,
// then one line of stick and sensitivity settings. The titles use the same widths as the rows, so
// a column has to be changed in both places.
void ShowRecord(const ConstProfileRecord& record, int mode, int tab, std::ostream& out,
                const LegendTable* legends) {
  out << ModeHeading(mode) << ", " << ProfileName(tab) << '\n';
  out << "  ";
  PadTo(out, "slot", kSlotColumn);
  out << "  ";
  PadTo(out, "group", kGroupColumn);
  PadTo(out, "label", kLabelColumn);
  PadTo(out, "key", kKeyColumn);
  out << "turbo\n";
  for (int slot = 0; slot <= kLastSlotOfPage; ++slot) {
    if (!ShownInTable(slot, mode, record))
      continue;
    const std::string number = std::to_string(slot);
    out << "  ";
    // Numbers are aligned to the right, unlike the other columns, so PadTo does not fit. Digits
    // are one byte and one column each, which makes size() the width here: slot 7 gets three
    // blanks before it.
    for (std::size_t w = number.size(); w < kSlotColumn; ++w)
      out << ' ';
    out << number << "  ";
    PadTo(out, GroupColumn(slot), kGroupColumn);
    PadTo(out, LabelOf(slot, mode), kLabelColumn);
    const std::string turbo = TurboColumn(slot, record.turbo(slot));
    // Without a turbo text the key is the last thing on the line and is not padded, so the row
    // does not end in blanks.
    if (turbo.empty()) {
      out << KeyText(record.keyCode(slot), legends) << '\n';
    } else {
      PadTo(out, KeyText(record.keyCode(slot), legends), kKeyColumn);
      out << turbo << '\n';
    }
  }
  out << "  " << kStickCaption << ": " << StickText(record.rightStick()) << "  " << kYAxisCaption
      << ": " << YAxisText(record.invertY()) << "  " << kDeadZoneCaption << ": "
      << DeadZoneText(record.deadZone()) << "  " << kSensitivityCaption << ": "
      << SensitivityText(record.options()) << '\n';
  // The line appears only when one of these bits is set, so an ordinary record shows no trace of
  // them.
  if ((record.options() & kUnusedOptionBits) != 0) {
    out << "  option bits 4-5: " << OtherBitsText(record.options()) << '\n';
  }
}

bool AllZero(std::span<const Byte> bytes) {
  for (const Byte b : bytes) {
    if (b != 0)
      return false;
  }
  return true;
}

// The part of a mode's block after its twelve records: 112 bytes, from 912 to 1023. It belongs to
// the mode and to no single profile.
std::span<const Byte> ExtraBytes(const ProfileSet& set, int mode) {
  return set.BlockBytes(mode).subspan(kRecordsSize);
}

}  // namespace

std::optional<int> ParseMode(std::string_view text) {
  // Only the first two modes have names of their own to compare with. "ps4" gives 1, "3" falls
  // through to the number and gives 3, and "4" is refused.
  for (int mode = 0; mode < 2; ++mode) {
    if (EqualsIgnoringCase(text, ModeName(mode)))
      return mode;
  }
  return ParseIndex(text, kModeCount - 1);
}

std::optional<int> ParseProfile(std::string_view text) {
  if (text.size() < 2 || (text[0] != 'F' && text[0] != 'f'))
    return std::nullopt;
  // ParseIndex lets 0 through, so the test below has to refuse "F0". That test also refuses a
  // leading zero: "F03" is no profile although its number is 3. "F12" gives tab 11.
  const std::optional<int> number = ParseIndex(text.substr(1), kProfileCount);
  if (!number || *number < 1 || text[1] == '0')
    return std::nullopt;
  return *number - 1;
}

// Reads the zero-based index itself, 0 to 11, where ParseProfile reads the printed name: "2" here
// is the same tab as "F3" there.
std::optional<int> ParseTab(std::string_view text) {
  return ParseIndex(text, kProfileCount - 1);
}

// The legend of the chosen layout comes first; a code the layout has no legend for, or a null
// table, falls back to the name in the key code table.
std::string KeyText(Byte code, const LegendTable* legends) {
  if (legends)
    if (const KeyLegend* legend = legends->Find(code))
      return LegendText(*legend);
  return KeyText(code);
}

std::string KeyText(Byte code) {
  if (code == kNoKey)
    return std::string(kNoKeyText);
  const std::optional<std::u16string_view> name = NameOf(code);
  // A name of blanks only would leave an empty column, so the code is shown instead. Trim serves
  // for the test alone: a name that is printed keeps the blanks it has.
  if (!name || Trim(ToUtf8(*name)).empty())
    return HexByte(code);
  return ToUtf8(*name);
}

// 0 is answered here and TurboText is asked only about 1 and 2. Any other byte is shown in hex, so
// a value out of range can be seen in show and diff.
std::string TurboWord(Byte turbo) {
  if (turbo == 0)
    return "none";
  if (turbo < 3)
    return std::string(TurboText(turbo));
  return HexByte(turbo);
}

std::string DeadZoneText(Byte deadZone) {
  const std::optional<int> level = DeadZoneLevel(deadZone);
  std::string text = level ? std::to_string(*level) : std::string(kNoLevelText);
  // The byte is added whenever the level does not give it back exactly. For a byte of 17 on level
  // 3 the text is "3 (byte 17)", since 3 * 5 is 15. Two different bytes therefore never read the
  // same, which keeps both sides of a diff line distinct.
  if (!level || *level * 5 != deadZone)
    text += " (byte " + std::to_string(deadZone) + ")";
  return text;
}

// Takes the whole options byte, not the sensitivity cut out of it; when there is no level, the
// masked number is shown in its place.
std::string SensitivityText(Byte options) {
  const std::optional<int> level = SensitivityLevel(options);
  if (level)
    return std::to_string(*level);
  return std::string(kNoLevelText) + " (" + std::to_string(options & kSensitivityMask) + ")";
}

void ShowProfiles(const ProfileSet& set, std::span<const int> modes, std::span<const int> tabs,
                  std::ostream& out, const LegendTable* legends) {
  // Held across modes as well as tabs, so a blank line stands between any two records and none
  // before the first.
  bool first = true;
  for (const int mode : modes) {
    for (const int tab : tabs) {
      if (!first)
        out << '\n';
      first = false;
      ShowRecord(set.Record(mode, tab), mode, tab, out, legends);
    }
    const std::span<const Byte> extra = ExtraBytes(set, mode);
    // Printed once for each mode asked for, after its records, and even when --profile narrows the
    // tabs to one. A tail of zeros is passed over.
    if (!AllZero(extra)) {
      out << '\n' << ModeHeading(mode) << ", bytes 912..1023:";
      for (std::size_t i = 0; i < extra.size(); ++i) {
        // Starts a new row before every 16th byte, the first included, which gives seven rows for
        // the 112 bytes. substr(2) drops the "0x" of each.
        out << (i % 16 == 0 ? "\n " : "") << ' ' << HexByte(extra[i]).substr(2);
      }
      out << '\n';
    }
  }
}

// Compares field by field and not as raw bytes, so each line can name the slot or setting that
// changed. All slots of all modes are compared, also those the table of show would leave out. True
// means that at least one line was printed.
bool DiffProfiles(const ProfileSet& a, const ProfileSet& b, std::ostream& out) {
  bool differ = false;
  for (int mode = 0; mode < kModeCount; ++mode) {
    const std::string modeName = ModeName(mode);
    for (int tab = 0; tab < kProfileCount; ++tab) {
      const ConstProfileRecord ra = a.Record(mode, tab);
      const ConstProfileRecord rb = b.Record(mode, tab);
      const std::string where = modeName + " " + ProfileName(tab);
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string_view label = SlotLabel(slot, mode);
        const std::string slotName =
            where + " slot " + std::to_string(slot) +
            (label.empty() ? std::string() : " (" + std::string(label) + ")");
        if (ra.keyCode(slot) != rb.keyCode(slot)) {
          out << slotName << ": key " << KeyText(ra.keyCode(slot)) << " -> "
              << KeyText(rb.keyCode(slot)) << '\n';
          differ = true;
        }
        if (ra.turbo(slot) != rb.turbo(slot)) {
          out << slotName << ": turbo " << TurboWord(ra.turbo(slot)) << " -> "
              << TurboWord(rb.turbo(slot)) << '\n';
          differ = true;
        }
      }
      if (ra.rightStick() != rb.rightStick()) {
        out << where << ": " << kStickCaption << ' ' << StickText(ra.rightStick()) << " -> "
            << StickText(rb.rightStick()) << '\n';
        differ = true;
      }
      if (ra.invertY() != rb.invertY()) {
        out << where << ": " << kYAxisCaption << ' ' << YAxisText(ra.invertY()) << " -> "
            << YAxisText(rb.invertY()) << '\n';
        differ = true;
      }
      if (ra.deadZone() != rb.deadZone()) {
        out << where << ": " << kDeadZoneCaption << ' ' << DeadZoneText(ra.deadZone()) << " -> "
            << DeadZoneText(rb.deadZone()) << '\n';
        differ = true;
      }
      // The options byte holds more than the sensitivity, so its parts are compared one at a time;
      // comparing the whole byte would print a sensitivity line for a change elsewhere in it.
      if (ra.sensitivity() != rb.sensitivity()) {
        out << where << ": " << kSensitivityCaption << ' ' << SensitivityText(ra.options())
            << " -> " << SensitivityText(rb.options()) << '\n';
        differ = true;
      }
      if ((ra.options() & kUnusedOptionBits) != (rb.options() & kUnusedOptionBits)) {
        out << where << ": option bits 4-5 " << OtherBitsText(ra.options()) << " -> "
            << OtherBitsText(rb.options()) << '\n';
        differ = true;
      }
    }
    const std::span<const Byte> ea = ExtraBytes(a, mode);
    const std::span<const Byte> eb = ExtraBytes(b, mode);
    for (std::size_t i = 0; i < ea.size(); ++i) {
      if (ea[i] != eb[i]) {
        // The number is the offset inside the mode's block, not in the file: the first byte after
        // the records is 912 in every mode.
        out << modeName << " byte " << kRecordsSize + i << ": " << HexByte(ea[i]) << " -> "
            << HexByte(eb[i]) << '\n';
        differ = true;
      }
    }
  }
  return differ;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and the bytes of UTF-8 names
    // may be negative as plain char, hence the casts. It works byte by byte, so letters of more
    // than one byte are not folded as characters.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace quenvar

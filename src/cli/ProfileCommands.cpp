/*
 * Runs check, find and copy on one profile file. Each command checks its arguments first, so a
 * mistake there is reported before the file is opened, then loads the file into a ProfileSet and
 * works on its records by mode, tab and slot, all counted from 0. Check and find answer through
 * the lines they print and the exit code. Copy parses its own options, changes the set in memory
 * and, if that altered a byte, reads the whole file again, lays the set over its start and
 * replaces the file.
 */
#include "cli/ProfileCommands.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "cli/ProfileText.h"
#include "profile/KeyCodeTable.h"
#include "profile/ProfileCopy.h"
#include "profile/SetChecker.h"
#include "profile/SlotLabels.h"

namespace quenvar {
namespace {

constexpr std::string_view kCopyUsage =
    "Usage: quenvar-cli copy FILE --from [MODE:]Fn --to [MODE:]Fm\n"
    "  MODE: 0..3, PS3 or PS4; --from without MODE means mode 0, --to without MODE the mode\n"
    "  of --from. F1 cannot be the target.\n";

constexpr std::string_view kNoKeyWord = "no key";  // how show and diff print key code 0x03
constexpr std::string_view kHexPrefix = "0x";
constexpr std::size_t kMaxHexDigits = 2;
constexpr int kHexBase = 16;

std::filesystem::path PathArg(std::string_view text) {
  return std::string(text);
}

// "PS3 F2".
std::string RecordName(int mode, int tab) {
  return ModeName(mode) + " " + ProfileName(tab);
}

// "slot 13 (○-1)", or "slot 11" where the slot has no label in the mode.
std::string SlotName(int slot, int mode) {
  const std::string_view label = SlotLabel(slot, mode);
  std::string text = "slot " + std::to_string(slot);
  if (!label.empty())
    text += " (" + std::string(label) + ")";
  return text;
}

// The kind decides how f.value is read: as a first byte, a key code, a turbo byte, a dead zone or
// option bits. A new kind needs its own case, since without one the line gives only the place.
std::string FindingText(const SetFinding& f) {
  const std::string where = RecordName(f.mode, f.tab);
  // Findings about a whole record carry kNoSlot, so no slot name is built for them.
  const std::string slot = f.slot == kNoSlot ? std::string() : SlotName(f.slot, f.mode);
  switch (f.kind) {
    case FindingKind::FirstByte:
      return where + " " + slot + ": first byte " + HexByte(f.value) + " is below " +
             HexByte(kMinFirstByte) + ", so a load refuses this file";
    case FindingKind::DuplicateKey:
      return where + " " + slot + ": key " + KeyText(f.value) + " is also on " +
             SlotName(f.otherSlot, f.mode);
    case FindingKind::UnknownKeyCode:
      return where + " " + slot + ": key code " + HexByte(f.value) + " has no row in the key table";
    case FindingKind::TurboOutOfRange:
      return where + " " + slot + ": turbo " + HexByte(f.value) + " is outside 0..2";
    case FindingKind::DeadZoneNoLevel:
      return where + " dead zone: " + std::to_string(f.value) + " maps to no level";
    case FindingKind::SensitivityNoLevel:
      return where + " sensitivity: " + std::to_string(f.value & kSensitivityMask) +
             " maps to no level";
    case FindingKind::UnusedOptionBits:
      return where + " options: bits 4-5 set (" + HexByte(f.value & kUnusedOptionBits) + ")";
  }
  return where;
}

// Compares byte by byte, so in the "C" locale only A to Z are folded and the bytes of a multi-byte
// character must match exactly. The casts are needed because tolower is undefined for most
// negative values, which a plain char above 0x7F can be.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A key as show prints it: "0xNN" (any byte), "no key", or a name of the key code table. An
// exact name wins over one that differs only in ASCII case; among equal names the first row.
std::optional<Byte> ParseKey(std::string_view text) {
  // More than the prefix is required, so a bare "0x" is not read as a number and goes on to the
  // names below.
  if (text.size() > kHexPrefix.size() && EqualsIgnoringAsciiCase(text.substr(0, 2), kHexPrefix)) {
    const std::string_view digits = text.substr(kHexPrefix.size());
    unsigned value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, kHexBase);
    // from_chars stops at the first character that is not a hex digit, so end must reach the end
    // of the text: "0x1G" is refused. At most two digits means at most 0xFF, so the cast to Byte
    // loses nothing; "0x003" is refused although its value is small.
    if (digits.size() > kMaxHexDigits || ec != std::errc() ||
        end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return static_cast<Byte>(value);
  }
  if (EqualsIgnoringAsciiCase(text, kNoKeyWord))
    return kNoKey;
  // Remembers the first match that differs in case while the loop goes on looking for an exact
  // one.
  std::optional<Byte> caseless;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.displayName == nullptr)
      continue;
    const std::string name = ToUtf8(row.displayName);
    if (name == text)
      return static_cast<Byte>(row.keyCode);
    if (!caseless && EqualsIgnoringAsciiCase(name, text))
      caseless = static_cast<Byte>(row.keyCode);
  }
  return caseless;
}

// A record's place in the set, both parts counted from 0: "PS4:F3" gives mode 1 and tab 2.
struct ProfileRef {
  int mode = 0;
  int tab = 0;
};

// "[MODE:]Fn"; a missing MODE gives `defaultMode`.
std::optional<ProfileRef> ParseProfileRef(std::string_view text, int defaultMode) {
  ProfileRef ref{defaultMode, 0};
  const std::size_t colon = text.find(':');
  // Once there is a colon the mode must parse, so ":F2" is refused and does not fall back to
  // defaultMode.
  if (colon != std::string_view::npos) {
    const std::optional<int> mode = ParseMode(text.substr(0, colon));
    if (!mode)
      return std::nullopt;
    ref.mode = *mode;
    text = text.substr(colon + 1);
  }
  const std::optional<int> tab = ParseProfile(text);
  if (!tab)
    return std::nullopt;
  ref.tab = *tab;
  return ref;
}

// The views point into the caller's arguments, which must outlive this object. An unset from or to
// means the option was missing, which differs from an empty value.
struct CopyLine {
  std::vector<std::string_view> positional;
  std::optional<std::string_view> from;
  std::optional<std::string_view> to;
  bool help = false;
};

// copy's own options: --from and --to, each as "--from X" or "--from=X". On a mistake says so
// and returns false.
bool ParseCopyLine(std::span<const std::string_view> args, CopyLine& line, std::ostream& err) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a file name, and so does whatever follows "--", which allows a file
    // name that starts with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // Points at the field to fill, so both spellings of a value share the code below. A repeated
    // option overwrites the earlier value.
    std::optional<std::string_view>* target = name == "--from" ? &line.from
                                              : name == "--to" ? &line.to
                                                               : nullptr;
    if (target == nullptr) {
      UsageError(err, "unknown option '" + std::string(name) + "' for this command");
      return false;
    }
    // Without "=" the next argument is the value even when it starts with a dash, and ++i keeps
    // the loop from reading it again.
    if (equals != std::string_view::npos) {
      *target = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      UsageError(err, std::string(name) + " needs a value");
      return false;
    }
  }
  return true;
}

}  // namespace

int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 1)
    return UsageError(err, "check takes one file: check FILE [--mode M]");
  std::optional<int> mode;
  if (line.mode) {
    mode = ParseMode(*line.mode);
    if (!mode)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
  }
  const std::filesystem::path path = PathArg(line.positional[0]);
  ProfileSet set;
  // Not the ReadSetFile of find and copy: a first byte that makes a load refuse the file is itself
  // a finding, so the set has to be filled for it to be reported.
  const FileResult loaded = LoadSetForCheck(path, set);
  if (!loaded.ok()) {
    // The loader's words; a file too short to be a profile file says so itself.
    Complain(err, PathText(path) + ": " +
                      (loaded.status == FileStatus::WrongFormat
                           ? std::string(kWrongFormatText) + " (" + loaded.reason + ")"
                           : std::string(Describe(loaded.status)) + ": " + loaded.reason));
    return kExitFileError;
  }
  const std::vector<SetFinding> findings = CheckProfileSet(set, mode);
  for (const SetFinding& finding : findings)
    out << FindingText(finding) << '\n';
  return findings.empty() ? kExitOk : kExitDifferent;
}

int RunFind(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 2)
    return UsageError(err, "find takes a file and a key: find FILE KEY");
  const std::optional<Byte> code = ParseKey(line.positional[1]);
  if (!code) {
    return UsageError(err, "unknown key '" + std::string(line.positional[1]) +
                               "': give its name as show prints it, or 0xNN");
  }
  ProfileSet set;
  if (!ReadSetFile(PathArg(line.positional[0]), set, err))
    return kExitFileError;
  bool found = false;
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int tab = 0; tab < kProfileCount; ++tab) {
      const ConstProfileRecord record = std::as_const(set).Record(mode, tab);
      // Slots without a label in the mode are searched too, so a key left on one of them is found.
      for (int slot = 0; slot < kSlotCount; ++slot) {
        if (record.keyCode(slot) != *code)
          continue;
        out << RecordName(mode, tab) << ' ' << SlotName(slot, mode) << '\n';
        found = true;
      }
    }
  }
  return found ? kExitOk : kExitDifferent;
}

int RunCopy(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  CopyLine line;
  if (!ParseCopyLine(args, line, err))
    return kExitUsage;
  if (line.help) {
    out << kCopyUsage;
    return kExitOk;
  }
  if (line.positional.size() != 1 || !line.from || !line.to)
    return UsageError(err,
                      "copy takes one file, --from and --to: copy FILE --from [MODE:]Fn --to "
                      "[MODE:]Fm");
  constexpr int kDefaultMode = 0;
  const std::optional<ProfileRef> from = ParseProfileRef(*line.from, kDefaultMode);
  if (!from)
    return UsageError(err, "--from must be [MODE:]Fn, e.g. PS4:F3");
  // The source's mode is the default, so "--from PS4:F3 --to F5" copies mode 1, tab 2 to mode 1,
  // tab 4.
  const std::optional<ProfileRef> to = ParseProfileRef(*line.to, from->mode);
  if (!to)
    return UsageError(err, "--to must be [MODE:]Fn, e.g. PS4:F5");

  const std::filesystem::path path = PathArg(line.positional[0]);
  ProfileSet set;
  if (!ReadSetFile(path, set, err))
    return kExitFileError;
  // Kept to see whether the copy changed anything: copying onto an equal profile ends below
  // without a write.
  const ProfileSet before = set;
  switch (CopyProfile(set, from->mode, from->tab, to->mode, to->tab)) {
    case CopyOutcome::Copied:
      break;
    case CopyOutcome::TargetIsF1:
      Complain(err, kCopyOntoF1Text);
      return kExitUsage;
    case CopyOutcome::OutOfRange:  // the parsers above give only valid modes and tabs
      return UsageError(err, "no such mode or profile");
  }
  if (set == before)
    return kExitOk;  // the same bytes already: leave the file alone

  // Bytes after the first 4096 are kept, as the editor's Save keeps them.
  std::string bytes;
  std::string reason;
  // This is a second read, and the file may have shrunk since the first. A short file leaves the
  // reason empty, and the size test also keeps the loop below inside the bytes.
  if (!ReadWholeFile(path, bytes, reason) || bytes.size() < kSetSize) {
    Complain(err, PathText(path) + ": " + (reason.empty() ? "changed while it was read" : reason));
    return kExitFileError;
  }
  for (std::size_t i = 0; i < kSetSize; ++i)
    bytes[i] = static_cast<char>(set.bytes[i]);
  if (!WriteTextFileAtomically(path, bytes, reason)) {
    Complain(err, PathText(path) + ": " + reason);
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace quenvar

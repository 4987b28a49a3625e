/*
 * Runs each file command as a straight line from arguments to exit status: options, keys and
 * output names are checked first, then the input is read into a ProfileSet, then the result is
 * printed or written. A usage error therefore shows up even when the input file does not exist,
 * and an input that cannot be read leaves the output unwritten. The functions share no state; what
 * they have in common is the parsing and wording helpers at the top and those of ProfileText.
 * Modes and tabs are zero-based throughout, so tab 0 is F1. The positional arguments and the
 * --from and --to of copy are used without a test here, which relies on the command table having
 * checked them.
 */
#include "cli/ProfileCommands.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/ProfileText.h"
#include "exchange/ProfileJson.h"
#include "profile/DefaultProfileSet.h"
#include "profile/KeyCodeTable.h"
#include "profile/ProfileCopy.h"
#include "profile/SetChecker.h"
#include "profile/SlotLabels.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

constexpr std::string_view kNoKeyWord = "no key";  // how show and diff print key code 0x03
constexpr std::string_view kHexPrefix = "0x";
// Also keeps the parsed value within one byte. Leading zeros count as digits, so "0x003" is
// refused although its value is 3.
constexpr std::size_t kMaxHexDigits = 2;
constexpr int kHexBase = 16;

std::filesystem::path PathArg(std::string_view text) {
  return PathFromUtf8(text);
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

// Words one finding for RunCheck. The record's name leads every line; the slot's name is built
// only when the finding has a slot, because kNoSlot is not an index SlotName could take.
std::string FindingText(const SetFinding& f) {
  const std::string where = RecordName(f.mode, f.tab);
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
      // The mask takes out the other settings kept in the options byte, so the number printed is
      // the sensitivity alone.
      return where + " sensitivity: " + std::to_string(f.value & kSensitivityMask) +
             " maps to no level";
    case FindingKind::UnusedOptionBits:
      // The bits stay where they are in the byte: with both set the text shows 0x30, not 3.
      return where + " options: bits 4-5 set (" + HexByte(f.value & kUnusedOptionBits) + ")";
  }
  // Reached only by a kind the switch does not name; the line then still says which record is
  // meant.
  return where;
}

// A key as show prints it: "0xNN" (any byte), "no key", or a name of the key code table. An
// exact name wins over one that differs only in ASCII case; among equal names the first row.
std::optional<Byte> ParseKey(std::string_view text) {
  // The text must be longer than the prefix, so a bare "0x" goes on to the name lookup. Text that
  // does enter this branch never falls back to names: it is a byte or it is refused.
  if (text.size() > kHexPrefix.size() && EqualsIgnoringCase(text.substr(0, 2), kHexPrefix)) {
    const std::string_view digits = text.substr(kHexPrefix.size());
    unsigned value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, kHexBase);
    // The end pointer catches a number that stops early: "0x1g" parses as 1 but ends at the "g". A
    // text that passes has one or two digits, at most 0xFF, so the cast below loses nothing.
    if (digits.size() > kMaxHexDigits || ec != std::errc() ||
        end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return static_cast<Byte>(value);
  }
  if (EqualsIgnoringCase(text, kNoKeyWord))
    return kNoKey;
  // Only a candidate until the loop ends, since a later row may still match exactly. Returning at
  // the first caseless match would make a key whose name differs from it only in case impossible
  // to ask for by name.
  std::optional<Byte> caseless;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    // A row without a name can be asked for only as 0xNN.
    if (row.displayName == nullptr)
      continue;
    const std::string name = ToUtf8(row.displayName);
    if (name == text)
      return static_cast<Byte>(row.keyCode);
    if (!caseless && EqualsIgnoringCase(name, text))
      caseless = static_cast<Byte>(row.keyCode);
  }
  return caseless;
}

// Both numbers are zero-based: "PS4:F3" becomes mode 1, tab 2.
struct ProfileRef {
  int mode = 0;
  int tab = 0;
};

// "[MODE:]Fn"; a missing MODE gives `defaultMode`.
std::optional<ProfileRef> ParseProfileRef(std::string_view text, int defaultMode) {
  ProfileRef ref{defaultMode, 0};
  const std::size_t colon = text.find(':');
  // The first colon splits the text. An empty part on either side is refused by its parser, and a
  // second colon stays in the profile part, where "1:F3" fails because it does not start with an
  // F.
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

// Checks a command's output and the input it is made from before anything is read or written:
// the kind of the output (exit kExitFileError) and that it is not the input (kExitUsage).
// kExitOk when the command may go on.
int CheckOutput(const Output& output, std::string_view input, std::ostream& err) {
  // The names are compared before the kind of the output is looked at, so an output that is also
  // the input ends as a usage error whatever kind of file it is.
  const NamedFile files[] = {{"the input", input, false}, {"the output", output.name, true}};
  if (!CheckFilesApart(files, err))
    return kExitUsage;
  return CheckOutputKind(output, err) ? kExitOk : kExitFileError;
}

}  // namespace

int RunNew(const CommandLine& line, std::ostream& out, std::ostream& err,
           const CliHooks& /*hooks*/) {
  const Output output = ClassifyOutput(line.positional[0]);
  return WriteOutput(output, SetBytes(DefaultProfileSet()), out, err) ? kExitOk : kExitFileError;
}

// Turns the options into lists of modes and tabs, so that ShowProfiles needs no notion of "all".
// The profile file is read only after every option has passed.
int RunShow(const CommandLine& line, std::ostream& out, std::ostream& err,
            const CliHooks& /*hooks*/) {
  std::vector<int> modes;
  std::vector<int> tabs;
  if (line.mode) {
    const std::optional<int> mode = ParseMode(*line.mode);
    if (!mode)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
    modes.push_back(*mode);
  } else {
    for (int mode = 0; mode < kModeCount; ++mode)
      modes.push_back(mode);
  }
  if (line.profile) {
    const std::optional<int> tab = ParseProfile(*line.profile);
    if (!tab)
      return UsageError(err, "--profile must be F1..F12");
    tabs.push_back(*tab);
  } else {
    for (int tab = 0; tab < kProfileCount; ++tab)
      tabs.push_back(tab);
  }
  std::optional<LegendTable> legends;
  // "design" leaves the table empty, the same as giving no --legends: ShowProfiles then gets a
  // null pointer and the keys keep their names from the key code table.
  if (line.legends && *line.legends != "design") {
    // The spelling is checked before the lookup, so that an empty result from
    // LegendsFromLayoutName can be reported as missing keyboard layouts and not as a wrong word.
    if (*line.legends != "jp" && *line.legends != "us")
      return UsageError(err, "--legends must be jp, us or design");
    legends = LegendsFromLayoutName(*line.legends);
    if (!legends)
      return UsageError(err, "--legends: this build knows no keyboard layouts (no xkbcommon)");
  }
  ProfileSet set;
  if (!ReadSetFile(PathArg(line.positional[0]), set, err))
    return kExitFileError;
  ShowProfiles(set, modes, tabs, out, legends ? &*legends : nullptr);
  return kExitOk;
}

int RunDiff(const CommandLine& line, std::ostream& out, std::ostream& err,
            const CliHooks& /*hooks*/) {
  ProfileSet a;
  ProfileSet b;
  // Stops at the first file that cannot be read, so a run with two bad files complains about A
  // only.
  if (!ReadSetFile(PathArg(line.positional[0]), a, err) ||
      !ReadSetFile(PathArg(line.positional[1]), b, err)) {
    return kExitFileError;
  }
  return DiffProfiles(a, b, out) ? kExitDifferent : kExitOk;
}

int RunExport(const CommandLine& line, std::ostream& out, std::ostream& err,
              const CliHooks& /*hooks*/) {
  const Output output = ClassifyOutput(line.positional[1]);
  // Comes before the read, because a refused output should cost nothing and the input must not be
  // the file about to be replaced.
  if (const int status = CheckOutput(output, line.positional[0], err); status != kExitOk)
    return status;
  ProfileSet set;
  if (!ReadSetFile(PathArg(line.positional[0]), set, err))
    return kExitFileError;
  return WriteOutput(output, ExportProfileJson(set), out, err) ? kExitOk : kExitFileError;
}

int RunImport(const CommandLine& line, std::ostream& out, std::ostream& err,
              const CliHooks& /*hooks*/) {
  const Output output = ClassifyOutput(line.positional[1]);
  if (const int status = CheckOutput(output, line.positional[0], err); status != kExitOk)
    return status;
  const std::filesystem::path source = PathArg(line.positional[0]);
  std::string text;
  std::string reason;
  if (!ReadWholeFile(source, text, reason)) {
    Complain(err, PathText(source) + ": " + reason);
    return kExitFileError;
  }
  ProfileSet set;
  const JsonImportResult result = ImportProfileJson(text, set);
  // The set is used only after an import that succeeded; on failure the message joins the place in
  // the JSON and what is wrong there, and no output is written.
  if (!result.ok) {
    Complain(err, PathText(source) + ": " + result.field + " " + result.problem);
    return kExitFileError;
  }
  return WriteOutput(output, SetBytes(set), out, err) ? kExitOk : kExitFileError;
}

int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err,
             const CliHooks& /*hooks*/) {
  std::optional<int> mode;
  if (line.mode) {
    // Stays empty without --mode and is handed to CheckProfileSet as it is. A mode that was given
    // but does not parse must be refused here, or it would look like no mode at all.
    mode = ParseMode(*line.mode);
    if (!mode)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
  }
  const std::filesystem::path path = PathArg(line.positional[0]);
  ProfileSet set;
  // Not ReadSetFile, which the other commands use: one of the findings describes a file that a
  // load refuses, and it can be reported only if this read lets such a file through.
  const FileResult loaded = LoadSetForCheck(path, set);
  if (!loaded.ok()) {
    // The loader's words; a file too short to be a profile file says so itself.
    Complain(err, PathText(path) + ": " +
                      (loaded.status == FileStatus::WrongFormat
                           ? std::string(kWrongFormatText) + " (" + loaded.reason + ")"
                           : std::string(Describe(loaded.status)) + ": " + loaded.reason));
    return kExitFileError;
  }
  // Findings are the command's result and go to `out`; `err` carries only what kept the check from
  // running.
  const std::vector<SetFinding> findings = CheckProfileSet(set, mode);
  for (const SetFinding& finding : findings)
    out << FindingText(finding) << '\n';
  return findings.empty() ? kExitOk : kExitDifferent;
}

int RunFind(const CommandLine& line, std::ostream& out, std::ostream& err,
            const CliHooks& /*hooks*/) {
  // Parsed before the file is read, so a misspelt key is a usage error and not an empty search.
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
      // Every slot is searched, including those that show leaves out of its table for the mode. A
      // key on two slots of a record gives two lines, in slot order.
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

int RunCopy(const CommandLine& line, std::ostream& /*out*/, std::ostream& err,
            const CliHooks& /*hooks*/) {
  constexpr int kDefaultMode = 0;
  const std::optional<ProfileRef> from = ParseProfileRef(*line.from, kDefaultMode);
  if (!from)
    return UsageError(err, "--from must be [MODE:]Fn, e.g. PS4:F3");
  // The target's default is the source's mode and not mode 0: "--from PS4:F3 --to F5" copies tab 2
  // to tab 4, both in mode 1.
  const std::optional<ProfileRef> to = ParseProfileRef(*line.to, from->mode);
  if (!to)
    return UsageError(err, "--to must be [MODE:]Fn, e.g. PS4:F5");

  const std::filesystem::path path = PathArg(line.positional[0]);
  ProfileSet set;
  if (!ReadSetFile(path, set, err))
    return kExitFileError;
  // Kept to tell whether the copy changed anything. Copying a profile onto itself, or onto one
  // with equal bytes, then ends without rewriting the file.
  const ProfileSet before = set;
  // Works on the set in memory only, so both refusals below return with the file untouched.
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
  // The file is read again because the set holds only its first kSetSize bytes. The size test
  // keeps the loop below inside the string; if the file has become too short since the first read,
  // `reason` is empty and the fixed text stands in for it.
  if (!ReadWholeFile(path, bytes, reason) || bytes.size() < kSetSize) {
    Complain(err, PathText(path) + ": " + (reason.empty() ? "changed while it was read" : reason));
    return kExitFileError;
  }
  // Replaces the set and nothing after it: in a file of 4100 bytes the last 4 go back as they were
  // read.
  for (std::size_t i = 0; i < kSetSize; ++i)
    bytes[i] = static_cast<char>(set.bytes[i]);
  if (!WriteTextFileAtomically(path, bytes, reason)) {
    Complain(err, PathText(path) + ": " + reason);
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace quenvar

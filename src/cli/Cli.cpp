#include "cli/Cli.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/DeviceCommands.h"
#include "cli/ProfileCommands.h"
#include "cli/ProfileText.h"
#include "cli/RenderCommand.h"
#include "exchange/ProfileJson.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: quenvar-cli COMMAND [ARGUMENTS] [OPTIONS]

Profile files (.hsp: the 4096-byte profile set of all four modes):
  new OUT.hsp                      write the factory profiles
  show FILE [--mode M] [--profile Fn]
                                   print the profiles as tables; every mode and
                                   profile unless --mode or --profile picks one
  diff A B                         list what differs, by mode, profile and slot;
                                   exit status 0 when identical, 1 when not
  export FILE OUT.json             write the whole set as readable JSON
  import IN.json OUT.hsp           make a profile file from such JSON
  check FILE [--mode M]            list what the editor would never write: a key on
                                   two slots of a profile, unknown key codes, turbo
                                   values above 2, stick settings of no level, option
                                   bits 4-5, a first byte a load refuses; exit status
                                   0 when clean, 1 when anything was found
  copy FILE --from [MODE:]Fn --to [MODE:]Fm
                                   copy one whole profile onto another, in FILE;
                                   --to without MODE keeps the mode of --from, which
                                   defaults to 0; F1 cannot be the target
  find FILE KEY                    list every mode, profile and slot holding KEY (its
                                   name as show prints it, or 0xNN); exit status 0
                                   when found, 1 when not
  render FILE --format pdf|png|svg -o OUT [--mode M] [--profile Fn]
         [--paper a4|letter] [--lang ja|en]
                                   draw the cheat sheet of the mode's profiles: the
                                   controller with every key on it, a table of the
                                   inputs, keys and turbo, the mouse settings; one
                                   page per profile, all twelve unless --profile
                                   picks one (A4 unless --paper letter; the language
                                   of LANGUAGE or LANG unless --lang); needs no display

The adaptor:
  device status                    find the adaptor and check its version
  device read OUT.hsp [--mode M]   read the mode's profiles into OUT.hsp; the other
                                   modes come from an existing OUT.hsp, or else
                                   from the factory profiles
  device write FILE [--mode M] [--tab N]
                                   write the mode's profiles of FILE
  device reset [--mode M] [--tab N]
                                   put the mode back to the factory profiles
  device backups [--json]          list the adaptor's backups, newest first: every
                                   write and reset keeps one of all four modes
                                   first (see README)
  device restore [FILE|latest] [--mode M|--all]
                                   write a backup back: the mode it was taken
                                   before (or M), or with --all every mode that
                                   differs from what the adaptor holds
  device probe [--json]            list every HID interface of the adaptor's USB
                                   vendor (0079) for a bug report: path, ids,
                                   whether it opens, report descriptor, output path,
                                   the adaptor's version reply; exit status 0
                                   whatever it found
  --simulated                      use a simulated adaptor instead of a real one
  --simulated=FLASH                ... keeping its flash in the file FLASH between
                                   runs (made from the factory profiles if missing)
  --trace FILE                     write every report sent and fetched to FILE
                                   (never a file the command reads or writes)
  --transfer auto|control|interrupt
                                   how output reports go: auto (default) sends
                                   SET_REPORT on the control pipe, through hidraw
                                   where the kernel does so, else through libusb;
                                   control always through libusb; interrupt always
                                   hidraw's write (the interrupt OUT endpoint where
                                   there is one: only for a firmware that takes it)

Outputs (OUT, FILE of --trace): - or /dev/stdout is standard output; a FIFO or
a character device is written into; a file is replaced whole. An output never
names a file that the same command reads or writes.

  M: 0..3, PS3 or PS4 (default 0). Fn: F1..F12.
  N: profile index 0..11 that the checksum commands carry (default 0).

Exit status: 0 done, 1 diff found differences (check: found something; find:
found nothing), 2 wrong command line,
3 file or JSON error, 4 adaptor error.
)";

// Which options a command accepts.
enum OptionFlag : unsigned {
  kOptMode = 1u << 0,
  kOptProfile = 1u << 1,
  kOptTab = 1u << 2,
  kOptDevice = 1u << 3,  // --simulated[=FLASH], --trace FILE, --transfer WAY and --json
  kOptCopy = 1u << 4,    // --from and --to
  kOptRender = 1u << 5,  // --format, -o / --output, --paper, --lang
};

// Splits the arguments into positional ones and options, and checks the options against
// `allowed`. On a mistake prints it and returns false.
bool ParseCommandLine(std::span<const std::string_view> args, unsigned allowed, CommandLine& line,
                      std::ostream& err) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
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
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos)
      value = arg.substr(equals + 1);

    if (name == "--json" && !value && (allowed & kOptDevice) != 0) {
      line.json = true;
      continue;
    }
    if (name == "--all" && !value && (allowed & kOptDevice) != 0) {
      line.all = true;
      continue;
    }
    if (name == "--simulated" && (allowed & kOptDevice) != 0) {
      // Twice, in any form, leaves open which flash file (or none) was meant.
      if (line.simulated) {
        UsageError(err, "--simulated is given twice");
        return false;
      }
      line.simulated = true;
      if (value) {
        if (value->empty()) {
          UsageError(err, "--simulated= needs a file name");
          return false;
        }
        line.flash = value;
      }
      continue;
    }
    struct ValueOption {
      std::string_view name;
      unsigned flag;
      std::optional<std::string_view> CommandLine::*member;
    };
    constexpr std::array<ValueOption, 12> kValueOptions = {{
        {"--mode", kOptMode, &CommandLine::mode},
        {"--profile", kOptProfile, &CommandLine::profile},
        {"--tab", kOptTab, &CommandLine::tab},
        {"--trace", kOptDevice, &CommandLine::trace},
        {"--transfer", kOptDevice, &CommandLine::transfer},
        {"--from", kOptCopy, &CommandLine::from},
        {"--to", kOptCopy, &CommandLine::to},
        {"--format", kOptRender, &CommandLine::format},
        {"-o", kOptRender, &CommandLine::output},
        {"--output", kOptRender, &CommandLine::output},
        {"--paper", kOptRender, &CommandLine::paper},
        {"--lang", kOptRender, &CommandLine::language},
    }};
    bool matched = false;
    for (const ValueOption& option : kValueOptions) {
      if (name != option.name || (allowed & option.flag) == 0)
        continue;
      if (!value) {
        if (i + 1 >= args.size()) {
          UsageError(err, std::string(name) + " needs a value");
          return false;
        }
        value = args[++i];
      }
      if (value->empty()) {
        UsageError(err, std::string(name) + " needs a value");
        return false;
      }
      // A second value would silently win over the first: ask which one was meant.
      if (line.*option.member) {
        UsageError(err, std::string(name) + " is given twice");
        return false;
      }
      line.*option.member = value;
      matched = true;
    }
    if (!matched) {
      UsageError(err, "unknown option '" + std::string(name) + "' for this command");
      return false;
    }
  }
  return true;
}

std::filesystem::path PathArg(std::string_view text) {
  return std::string(text);
}

// Checks a command's output and the input it is made from before anything is read or written:
// the kind of the output (exit kExitFileError) and that it is not the input (kExitUsage).
// kExitOk when the command may go on.
int CheckOutput(const Output& output, std::string_view input, std::ostream& err) {
  const NamedFile files[] = {{"the input", input, false}, {"the output", output.name, true}};
  if (!CheckFilesApart(files, err))
    return kExitUsage;
  return CheckOutputKind(output, err) ? kExitOk : kExitFileError;
}

int RunNew(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 1)
    return UsageError(err, "new takes one file: new OUT.hsp");
  const Output output = ClassifyOutput(line.positional[0]);
  return WriteOutput(output, SetBytes(DefaultProfileSet()), out, err) ? kExitOk : kExitFileError;
}

int RunShow(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 1)
    return UsageError(err, "show takes one file: show FILE");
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
  ProfileSet set;
  if (!ReadSetFile(PathArg(line.positional[0]), set, err))
    return kExitFileError;
  ShowProfiles(set, modes, tabs, out);
  return kExitOk;
}

int RunDiff(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 2)
    return UsageError(err, "diff takes two files: diff A B");
  ProfileSet a;
  ProfileSet b;
  if (!ReadSetFile(PathArg(line.positional[0]), a, err) ||
      !ReadSetFile(PathArg(line.positional[1]), b, err)) {
    return kExitFileError;
  }
  return DiffProfiles(a, b, out) ? kExitDifferent : kExitOk;
}

int RunExport(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 2) {
    return UsageError(err, "export takes two files: export FILE OUT.json");
  }
  const Output output = ClassifyOutput(line.positional[1]);
  if (const int status = CheckOutput(output, line.positional[0], err); status != kExitOk)
    return status;
  ProfileSet set;
  if (!ReadSetFile(PathArg(line.positional[0]), set, err))
    return kExitFileError;
  return WriteOutput(output, ExportProfileJson(set), out, err) ? kExitOk : kExitFileError;
}

int RunImport(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.positional.size() != 2) {
    return UsageError(err, "import takes two files: import IN.json OUT.hsp");
  }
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
  if (!result.ok) {
    Complain(err, PathText(source) + ": " + result.field + " " + result.problem);
    return kExitFileError;
  }
  return WriteOutput(output, SetBytes(set), out, err) ? kExitOk : kExitFileError;
}

int RunCommand(std::string_view command, const CommandLine& line, std::ostream& out,
               std::ostream& err, const CliHooks& hooks) {
  if (command == "copy")
    return RunCopy(line, out, err);  // with a usage text of its own for --help
  if (line.help) {
    out << kUsage;
    return kExitOk;
  }
  if (command == "new")
    return RunNew(line, out, err);
  if (command == "show")
    return RunShow(line, out, err);
  if (command == "diff")
    return RunDiff(line, out, err);
  if (command == "export")
    return RunExport(line, out, err);
  if (command == "import")
    return RunImport(line, out, err);
  if (command == "check")
    return RunCheck(line, out, err);
  if (command == "find")
    return RunFind(line, out, err);
  if (command == "render")
    return RunRender(line, out, err);
  return RunDeviceCommand(line, out, err, hooks);
}

}  // namespace

int RunCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
           const CliHooks& hooks) {
  if (args.empty())
    return UsageError(err, "no command given");
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return kExitOk;
  }
  struct CommandRow {
    std::string_view name;
    unsigned options;
  };
  constexpr std::array<CommandRow, 10> kCommands = {{
      {"new", 0},
      {"show", kOptMode | kOptProfile},
      {"diff", 0},
      {"export", 0},
      {"import", 0},
      {"check", kOptMode},
      {"find", 0},
      {"copy", kOptCopy},
      {"render", kOptMode | kOptProfile | kOptRender},
      {"device", kOptMode | kOptTab | kOptDevice},
  }};
  const CommandRow* row = nullptr;
  for (const CommandRow& candidate : kCommands) {
    if (candidate.name == command)
      row = &candidate;
  }
  if (row == nullptr)
    return UsageError(err, "unknown command '" + std::string(command) + "'");

  CommandLine line;
  if (!ParseCommandLine(args.subspan(1), row->options, line, err))
    return kExitUsage;
  const int status = RunCommand(command, line, out, err, hooks);
  // What went to standard output is part of the outcome: a run whose tables or data could not
  // be written there has failed, whatever the command itself found.
  out.flush();
  if (!out && status < kExitUsage) {
    Complain(err, "standard output could not be written");
    return kExitFileError;
  }
  return status;
}

}  // namespace quenvar

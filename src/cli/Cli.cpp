#include "cli/Cli.h"

#include <array>
#include <optional>
#include <string>

#include "cli/CliSupport.h"
#include "cli/DeviceCommands.h"
#include "cli/ProfileCommands.h"
#include "cli/RenderCommand.h"

namespace quenvar {
namespace {

constexpr std::string_view kUsageHead = "Usage: quenvar-cli COMMAND [ARGUMENTS] [OPTIONS]\n";

constexpr std::string_view kUsageTail = R"(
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
  kOptDevice = 1u << 3,  // --simulated[=FLASH], --trace FILE, --transfer WAY, --json and --all
  kOptCopy = 1u << 4,    // --from and --to
  kOptLegends = 1u << 5,
  kOptRender = 1u << 6,  // --format, -o / --output, --paper, --lang
};

// The options that take a value, each under the flag of the commands that accept it.
struct ValueOption {
  std::string_view name;
  unsigned flag;
  std::optional<std::string_view> CommandLine::*member;
};
constexpr std::array<ValueOption, 13> kValueOptions = {{
    {"--mode", kOptMode, &CommandLine::mode},
    {"--profile", kOptProfile, &CommandLine::profile},
    {"--tab", kOptTab, &CommandLine::tab},
    {"--trace", kOptDevice, &CommandLine::trace},
    {"--transfer", kOptDevice, &CommandLine::transfer},
    {"--from", kOptCopy, &CommandLine::from},
    {"--to", kOptCopy, &CommandLine::to},
    {"--legends", kOptLegends, &CommandLine::legends},
    {"--format", kOptRender, &CommandLine::format},
    {"-o", kOptRender, &CommandLine::output},
    {"--output", kOptRender, &CommandLine::output},
    {"--paper", kOptRender, &CommandLine::paper},
    {"--lang", kOptRender, &CommandLine::language},
}};

using CommandHandler = int (*)(const CommandLine& line, std::ostream& out, std::ostream& err,
                               const CliHooks& hooks);

// One command: everything about it lives in its row. The usage text is built from the rows in
// their order, a heading printed where it changes.
struct CommandRow {
  std::string_view name{};
  CommandHandler run = nullptr;
  unsigned options = 0;   // the OptionFlag bits it accepts
  unsigned required = 0;  // of which every value option must be given
  // How many positional arguments it takes; none: the handler checks them (device's verbs).
  std::optional<std::size_t> arguments{};
  std::string_view misuse{};  // the complaint when the arguments or required options are wrong
  std::string_view heading{};
  std::string_view synopsis{};
  std::string_view help{};      // the second column; '\n' between its lines
  std::string_view ownUsage{};  // what --help prints instead of the whole usage text
  void (*usageRows)(std::string& usage) = nullptr;  // rows that stand in for synopsis and help
};

constexpr std::string_view kFilesHeading =
    "Profile files (.hsp: the 4096-byte profile set of all four modes):";
constexpr std::string_view kAdaptorHeading = "The adaptor:";

constexpr CommandRow kCommands[] = {
    {.name = "new",
     .run = RunNew,
     .arguments = 1,
     .misuse = "new takes one file: new OUT.hsp",
     .heading = kFilesHeading,
     .synopsis = "new OUT.hsp",
     .help = "write the factory profiles"},
    {.name = "show",
     .run = RunShow,
     .options = kOptMode | kOptProfile | kOptLegends,
     .arguments = 1,
     .misuse = "show takes one file: show FILE",
     .heading = kFilesHeading,
     .synopsis = "show FILE [--mode M] [--profile Fn] [--legends jp|us|design]",
     .help = "print the profiles as tables; every mode and\n"
             "profile unless --mode or --profile picks one;\n"
             "--legends names the keys as a JIS or US keyboard\n"
             "prints them (default: the adaptor's names)"},
    {.name = "diff",
     .run = RunDiff,
     .arguments = 2,
     .misuse = "diff takes two files: diff A B",
     .heading = kFilesHeading,
     .synopsis = "diff A B",
     .help = "list what differs, by mode, profile and slot;\n"
             "exit status 0 when identical, 1 when not"},
    {.name = "export",
     .run = RunExport,
     .arguments = 2,
     .misuse = "export takes two files: export FILE OUT.json",
     .heading = kFilesHeading,
     .synopsis = "export FILE OUT.json",
     .help = "write the whole set as readable JSON"},
    {.name = "import",
     .run = RunImport,
     .arguments = 2,
     .misuse = "import takes two files: import IN.json OUT.hsp",
     .heading = kFilesHeading,
     .synopsis = "import IN.json OUT.hsp",
     .help = "make a profile file from such JSON"},
    {.name = "check",
     .run = RunCheck,
     .options = kOptMode,
     .arguments = 1,
     .misuse = "check takes one file: check FILE [--mode M]",
     .heading = kFilesHeading,
     .synopsis = "check FILE [--mode M]",
     .help = "list what the editor would never write: a key on\n"
             "two slots of a profile, unknown key codes, turbo\n"
             "values above 2, stick settings of no level, option\n"
             "bits 4-5, a first byte a load refuses; exit status\n"
             "0 when clean, 1 when anything was found"},
    {.name = "copy",
     .run = RunCopy,
     .options = kOptCopy,
     .required = kOptCopy,
     .arguments = 1,
     .misuse = "copy takes one file, --from and --to: copy FILE --from [MODE:]Fn --to [MODE:]Fm",
     .heading = kFilesHeading,
     .synopsis = "copy FILE --from [MODE:]Fn --to [MODE:]Fm",
     .help = "copy one whole profile onto another, in FILE;\n"
             "--to without MODE keeps the mode of --from, which\n"
             "defaults to 0; F1 cannot be the target",
     .ownUsage = kCopyUsage},
    {.name = "find",
     .run = RunFind,
     .arguments = 2,
     .misuse = "find takes a file and a key: find FILE KEY",
     .heading = kFilesHeading,
     .synopsis = "find FILE KEY",
     .help = "list every mode, profile and slot holding KEY (its\n"
             "name as show prints it, or 0xNN); exit status 0\n"
             "when found, 1 when not"},
    {.name = "render",
     .run = RunRender,
     .options = kOptMode | kOptProfile | kOptRender,
     .arguments = 1,
     .misuse = "render takes one file: render FILE --format pdf|png|svg -o OUT",
     .heading = kFilesHeading,
     .synopsis = "render FILE --format pdf|png|svg -o OUT [--mode M] [--profile Fn] "
                 "[--paper a4|letter] [--lang ja|en]",
     .help = "draw the cheat sheet of the mode's profiles: the\n"
             "controller with every key on it, a table of the\n"
             "inputs, keys and turbo, the mouse settings; one\n"
             "page per profile, all twelve unless --profile\n"
             "picks one (A4 unless --paper letter; the language\n"
             "of LANGUAGE or LANG unless --lang); needs no display"},
    {.name = "device",
     .run = RunDeviceCommand,
     .options = kOptMode | kOptTab | kOptDevice,
     .heading = kAdaptorHeading,
     .usageRows = AppendDeviceUsage},
};

std::string Usage() {
  std::string usage(kUsageHead);
  std::string_view heading;
  for (const CommandRow& row : kCommands) {
    if (row.heading != heading) {
      heading = row.heading;
      usage += '\n';
      usage += heading;
      usage += '\n';
    }
    if (row.usageRows != nullptr)
      row.usageRows(usage);
    else
      AppendUsageRow(usage, row.synopsis, row.help);
  }
  usage += kUsageTail;
  return usage;
}

const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& row : kCommands) {
    if (row.name == name)
      return &row;
  }
  return nullptr;
}

// Takes the option at args[i] (and its value, which may be the next argument) into `line`.
// False, with the complaint on `err`, when it is unknown to the command, lacks its value or is
// given twice.
bool TakeOption(std::span<const std::string_view> args, std::size_t& i, unsigned allowed,
                CommandLine& line, std::ostream& err) {
  const std::string_view arg = args[i];
  const std::size_t equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos)
    value = arg.substr(equals + 1);
  const bool device = (allowed & kOptDevice) != 0;

  if (name == "--json" && !value && device) {
    line.json = true;
    return true;
  }
  if (name == "--all" && !value && device) {
    line.all = true;
    return true;
  }
  if (name == "--simulated" && device) {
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
    return true;
  }
  for (const ValueOption& option : kValueOptions) {
    if (name != option.name || (allowed & option.flag) == 0)
      continue;
    if (!value && i + 1 < args.size())
      value = args[++i];
    if (!value || value->empty()) {
      UsageError(err, std::string(name) + " needs a value");
      return false;
    }
    // A second value would silently win over the first: ask which one was meant.
    if (line.*option.member) {
      UsageError(err, std::string(name) + " is given twice");
      return false;
    }
    line.*option.member = value;
    return true;
  }
  UsageError(err, "unknown option '" + std::string(name) + "' for this command");
  return false;
}

// Splits the arguments into positional ones and options, and checks the options against
// `allowed`. On a mistake prints it and returns false.
bool ParseCommandLine(std::span<const std::string_view> args, unsigned allowed, CommandLine& line,
                      std::ostream& err) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (!TakeOption(args, i, allowed, line, err)) {
      return false;
    }
  }
  return true;
}

// The row's count of positional arguments and its required options.
bool HasItsArguments(const CommandRow& row, const CommandLine& line) {
  if (row.arguments && line.positional.size() != *row.arguments)
    return false;
  for (const ValueOption& option : kValueOptions) {
    if ((row.required & option.flag) != 0 && !(line.*option.member))
      return false;
  }
  return true;
}

int RunCommand(const CommandRow& row, const CommandLine& line, std::ostream& out, std::ostream& err,
               const CliHooks& hooks) {
  if (line.help) {
    out << (row.ownUsage.empty() ? Usage() : std::string(row.ownUsage));
    return kExitOk;
  }
  if (!HasItsArguments(row, line))
    return UsageError(err, row.misuse);
  return row.run(line, out, err, hooks);
}

}  // namespace

int RunCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
           const CliHooks& hooks) {
  if (args.empty())
    return UsageError(err, "no command given");
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << Usage();
    return kExitOk;
  }
  const CommandRow* row = FindCommand(command);
  if (row == nullptr)
    return UsageError(err, "unknown command '" + std::string(command) + "'");

  CommandLine line;
  if (!ParseCommandLine(args.subspan(1), row->options, line, err))
    return kExitUsage;
  const int status = RunCommand(*row, line, out, err, hooks);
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

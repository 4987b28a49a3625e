// quenvar-cli commands that work on profile files: new, show, diff, export, import, check, copy
// and find. Each is a row of the command table in Cli.cpp, which has checked the number of
// files and the options before the command runs; each returns the exit status.
#pragma once

#include <ostream>
#include <string_view>

#include "cli/Cli.h"
#include "cli/CliSupport.h"

namespace quenvar {

// new OUT.hsp: the factory profiles.
int RunNew(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// show FILE [--mode M] [--profile Fn]: the tables of every mode and profile asked for.
int RunShow(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// diff A B: one line per difference; kExitOk when identical, kExitDifferent when not.
int RunDiff(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// export FILE OUT.json: the whole set as JSON.
int RunExport(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// import IN.json OUT.hsp: a profile file made from such JSON.
int RunImport(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// check FILE [--mode M]: one line per finding on `out`; kExitOk when there is none,
// kExitDifferent when there is any, kExitFileError when the file cannot be read.
int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// find FILE KEY: one line per mode, profile and slot that holds the key; kExitOk when the key is
// used somewhere, kExitDifferent when nowhere.
int RunFind(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

// What `copy --help` prints in place of the whole usage text.
inline constexpr std::string_view kCopyUsage =
    "Usage: quenvar-cli copy FILE --from [MODE:]Fn --to [MODE:]Fm\n"
    "  MODE: 0..3, PS3 or PS4; --from without MODE means mode 0, --to without MODE the mode\n"
    "  of --from. F1 cannot be the target.\n";

// copy FILE --from [MODE:]Fn --to [MODE:]Fm. Rewrites FILE through a temporary file and a
// rename; a refusal (F1 as the target) or a failure leaves FILE as it was.
int RunCopy(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

}  // namespace quenvar

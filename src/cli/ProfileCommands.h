// quenvar-cli commands that work on the profiles of one file: check, copy and find.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "cli/CliSupport.h"

namespace quenvar {

// check FILE [--mode M]: one line per finding on `out`; kExitOk when there is none,
// kExitDifferent when there is any, kExitFileError when the file cannot be read.
int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err);

// find FILE KEY: one line per mode, profile and slot that holds the key; kExitOk when the key is
// used somewhere, kExitDifferent when nowhere.
int RunFind(const CommandLine& line, std::ostream& out, std::ostream& err);

// copy FILE --from [MODE:]Fn --to [MODE:]Fm; --help prints copy's own usage. Rewrites FILE
// through a temporary file and a rename; a refusal (F1 as the target) or a failure leaves FILE
// as it was.
int RunCopy(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace quenvar

// `quenvar-cli device VERB`: the adaptor operations of the window program, run once from the
// command line on a real or simulated adaptor, and the backups they keep.
#pragma once

#include <ostream>
#include <string>

#include "cli/Cli.h"
#include "cli/CliSupport.h"

namespace quenvar {

// `line.positional` begins with the verb ("status", "read", ...).
int RunDeviceCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                     const CliHooks& hooks);

// Appends the usage rows of every verb and of the device options.
void AppendDeviceUsage(std::string& usage);

}  // namespace quenvar

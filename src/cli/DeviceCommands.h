// `quenvar-cli device status | read | write | reset`: the adaptor operations of the window
// program, run once from the command line on a real or simulated adaptor.
#pragma once

#include <ostream>

#include "cli/Cli.h"
#include "cli/CliSupport.h"

namespace quenvar {

// `line.positional` begins with the device command's own word ("status", "read", ...).
int RunDeviceCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                     const CliHooks& hooks);

}  // namespace quenvar

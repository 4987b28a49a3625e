// quenvar-cli render: the cheat sheet of a profile file's mode as PDF, PNG or SVG.
#pragma once

#include <ostream>

#include "cli/Cli.h"
#include "cli/CliSupport.h"

namespace quenvar {

int RunRender(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks& hooks);

}  // namespace quenvar

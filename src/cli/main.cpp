// quenvar-cli: see RunCli.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "cli/CliSupport.h"

int main(int argc, char** argv) {
  // The last line: no command is meant to throw, but if one does (say, out of memory) the user
  // gets a message and the status of the kind of command that failed, not an abort. Files are
  // replaced through a temporary file and a rename, so none is left half written.
  const bool device = argc > 1 && std::string_view(argv[1]) == "device";
  const int failed = device ? quenvar::kExitDeviceError : quenvar::kExitFileError;
  try {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
      args.emplace_back(argv[i]);
    return quenvar::RunCli(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    quenvar::Complain(std::cerr, std::string("stopped by an unexpected error: ") + e.what());
  } catch (...) {
    quenvar::Complain(std::cerr, "stopped by an unexpected error");
  }
  return failed;
}

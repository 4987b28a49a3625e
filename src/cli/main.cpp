// quenvar-cli: see RunCli.
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "cli/CliSupport.h"
#if defined(_WIN32)
#include "cli/win/WinConsole.h"
#endif

namespace {

// The last line: no command is meant to throw, but if one does (say, out of memory) the user
// gets a message and the status of the kind of command that failed, not an abort. Files are
// replaced through a temporary file and a rename, so none is left half written.
int Run(const std::vector<std::string_view>& args) {
  const bool device = !args.empty() && args[0] == "device";
  const int failed = device ? quenvar::kExitDeviceError : quenvar::kExitFileError;
  try {
    return quenvar::RunCli(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    quenvar::Complain(std::cerr, std::string("stopped by an unexpected error: ") + e.what());
  } catch (...) {
    quenvar::Complain(std::cerr, "stopped by an unexpected error");
  }
  return failed;
}

}  // namespace

#if defined(_WIN32)
// The wide command line, so that names outside the ANSI code page arrive whole.
int wmain(int argc, wchar_t** argv) {
  quenvar::SetUpStandardStreams();
  const std::vector<std::string> utf8 = quenvar::Utf8Arguments(argc, argv);
  return Run(std::vector<std::string_view>(utf8.begin(), utf8.end()));
}
#else
int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  return Run(args);
}
#endif

// quenvar-cli: see RunCli.
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  return quenvar::RunCli(args, std::cout, std::cerr);
}

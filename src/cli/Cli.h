// quenvar-cli: profile files and the adaptor from the command line.
//
// The whole program lives in this library so that tests run it in-process: RunCli takes the
// arguments after the program name and writes to the two streams it is given.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

namespace quenvar {

class Clock;
struct FaultSchedule;

// Exit statuses. diff answers 0 or 1; every failure is 2 or more.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDifferent = 1;    // diff: the two files differ
inline constexpr int kExitUsage = 2;        // unknown command or option, missing argument
inline constexpr int kExitFileError = 3;    // a file could not be read or written, bad JSON
inline constexpr int kExitDeviceError = 4;  // no adaptor, unknown device, a transfer failed

// What a test may replace. Null members mean the real thing.
struct CliHooks {
  // The clock of the write's busy poll; a test passes one that does not sleep.
  Clock* clock = nullptr;
  // Faults for the simulated adaptor of `--simulated` to play.
  const FaultSchedule* simulatedFaults = nullptr;
};

// Runs one command line. `args` excludes the program name. Normal output goes to `out`,
// messages about failures to `err`. Returns the exit status.
int RunCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
           const CliHooks& hooks = {});

}  // namespace quenvar

// Pieces shared by the file and device commands of quenvar-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileSet.h"

namespace quenvar {

inline constexpr std::string_view kProgramName = "quenvar-cli";

// The command line after the command word(s): positional arguments and the options given.
struct CommandLine {
  std::vector<std::string_view> positional;
  std::optional<std::string_view> mode;      // --mode M
  std::optional<std::string_view> profile;   // --profile Fn
  std::optional<std::string_view> tab;       // --tab N
  std::optional<std::string_view> trace;     // --trace FILE
  std::optional<std::string_view> transfer;  // --transfer auto|control|interrupt
  std::optional<std::string_view> from;      // --from [MODE:]Fn (copy)
  std::optional<std::string_view> to;        // --to [MODE:]Fm (copy)
  bool simulated = false;                    // --simulated
  bool json = false;                         // --json (device probe)
  std::optional<std::string_view> flash;     // --simulated=FLASH
  bool help = false;                         // --help, -h
};

// Writes "quenvar-cli: <message>" and a newline to `err`.
void Complain(std::ostream& err, std::string_view message);

// Complains about a wrong command line, points to --help and returns kExitUsage.
int UsageError(std::ostream& err, std::string_view message);

// Loads a profile file for reading. On failure says why on `err` and returns false; `set` is
// then unchanged.
bool ReadSetFile(const std::filesystem::path& path, ProfileSet& set, std::ostream& err);

// Writes the set as a 4096-byte file through a temporary file and a rename. On failure says why
// on `err` and returns false; an existing file at `path` is then left as it was.
bool WriteSetFile(const std::filesystem::path& path, const ProfileSet& set, std::ostream& err);

// The largest file a command reads whole: far above any profile JSON (about 140 KB) or flash
// image, and small enough that a wrong file name costs nothing.
inline constexpr std::uintmax_t kMaxReadFileSize = 16u * 1024 * 1024;

// Reads a whole file, text or binary, into `bytes`. Refuses at once, with `reason` saying which,
// a name that is not a regular file (a folder, a device, a pipe: nothing blocks or waits for a
// writer) and a file larger than kMaxReadFileSize; `bytes` is then left as it was.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& reason);

// Writes `text` through a temporary file in the same folder and a rename; false (and the
// temporary file removed, an existing file untouched) on any failure.
bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text,
                             std::string& reason);

// The path as UTF-8 for messages.
std::string PathText(const std::filesystem::path& path);

}  // namespace quenvar

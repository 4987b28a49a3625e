// Pieces shared by the file and device commands of quenvar-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileSet.h"
#include "profile/Utf8.h"  // PathFromUtf8: every name on the command line is UTF-8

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
  std::optional<std::string_view> legends;   // --legends jp|us|design (show)
  std::optional<std::string_view> format;    // --format pdf|png|svg (render)
  std::optional<std::string_view> output;    // -o OUT, --output OUT (render)
  std::optional<std::string_view> paper;     // --paper a4|letter (render)
  std::optional<std::string_view> language;  // --lang ja|en (render)
  bool simulated = false;                    // --simulated
  bool json = false;                         // --json (device probe, device backups)
  bool all = false;                          // --all (device restore)
  std::optional<std::string_view> flash;     // --simulated=FLASH
  bool help = false;                         // --help, -h
};

// The column where the usage text's help lines begin.
inline constexpr std::size_t kUsageHelpColumn = 35;

// Appends one entry of the usage text: "  " and `synopsis`, then `help` from kUsageHelpColumn on,
// on the same line when the synopsis leaves room, else on the next. Each '\n' in `help` starts
// a line of its own at that column.
void AppendUsageRow(std::string& usage, std::string_view synopsis, std::string_view help);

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
inline constexpr std::uintmax_t kMaxReadFileMiB = 16;
inline constexpr std::uintmax_t kMaxReadFileSize = kMaxReadFileMiB * 1024 * 1024;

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

// True when `name` is one of the devices Windows reserves in every folder, whatever the
// extension or the case: NUL, CON, PRN, AUX, COM1..COM9, LPT1..LPT9 ("nul", "NUL.txt",
// "out\COM1"), or a name in the device namespace ("\\.\pipe\x", "CONOUT$"). Such an output
// is written into, never replaced.
bool IsWindowsDeviceName(std::string_view name);

// What an output name is when the command starts, which decides how it is written.
enum class OutputKind {
  Replace,  // a regular file, a link to one, or a new name: replaced through a temporary file
            // and a rename
  Stream,   // an existing FIFO or character device, or an open descriptor (/dev/stderr); on
            // Windows a reserved device name (NUL, CON, COM1...): written into, never replaced
  Stdout,   // "-", /dev/stdout: the command's standard output stream
  Refused,  // a folder, a block device, a socket: `refusal` says which
};

struct Output {
  std::string name;  // as given, for messages
  std::filesystem::path path;
  OutputKind kind = OutputKind::Replace;
  std::string refusal;  // Refused: "is a block device", ...
};

// Looks at an output name without opening it.
Output ClassifyOutput(std::string_view name);

// Says on `err` why `output` is refused and returns false, or returns true when it can be
// written. Every command checks its outputs so before it touches anything.
bool CheckOutputKind(const Output& output, std::ostream& err);

// A set's 4096 bytes as text to write; valid while `set` lives.
inline std::string_view SetBytes(const ProfileSet& set) {
  return {reinterpret_cast<const char*>(set.bytes.data()), set.bytes.size()};
}

// Writes the whole of `bytes` to `output`: a Replace output through a temporary file and a rename
// (an existing file is left as it was on failure), a Stream output opened and written into, a
// Stdout output onto `out`. False with the reason on `err`.
bool WriteOutput(const Output& output, std::string_view bytes, std::ostream& out,
                 std::ostream& err);

// An output written while the command runs (the wire trace), so that it shows how far a command
// got that fails or hangs. A regular file is emptied and written in place; a FIFO, a device or
// standard output is written into.
class StreamingOutput {
 public:
  StreamingOutput();
  ~StreamingOutput();
  StreamingOutput(const StreamingOutput&) = delete;
  StreamingOutput& operator=(const StreamingOutput&) = delete;

  // False with the reason in `reason` when it cannot be opened. `out` (for a Stdout output)
  // must outlive this object.
  bool Open(const Output& output, std::ostream& out, std::string& reason);
  // Valid after a successful Open.
  std::ostream& Stream();
  // Flushes and closes. False with the reason of the first failed write in `reason`.
  bool Finish(std::string& reason);

 private:
  class Buffer;
  std::unique_ptr<Buffer> m_buffer;
  std::unique_ptr<std::ostream> m_stream;
  std::ostream* m_stdout = nullptr;
};

// A file a command reads or writes, for CheckFilesApart.
struct NamedFile {
  std::string_view role;  // for messages: "the input", "--trace", ...
  std::string_view name;  // as given on the command line
  bool output = false;
};

// Refuses (on `err`, with kExitUsage's words) an output that names the same file as any other of
// `files`: by identity (device and inode) when both exist, by their canonical paths when not,
// links followed. Two inputs may name one file. True when every output has a file of its own.
bool CheckFilesApart(std::span<const NamedFile> files, std::ostream& err);

// True when `a` and `b` name the same file, as CheckFilesApart judges it.
bool SameFile(std::string_view a, std::string_view b);

}  // namespace quenvar

// The window programs' command line: `quenvar-editor [--lang ja|en] [FILE]`, `--help`,
// `--version`. Standard library only, so a test reads it without a display. Qt's own options
// (-platform, -style, ...) are passed over for QApplication, which takes them itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quenvar {

enum class EditorAction {
  Run,      // show the window (and open `file` when one was named)
  Help,     // print EditorUsage and end with status 0
  Version,  // print the version and end with status 0
  Error,    // print `error` and a pointer to --help, end with kUsageExitCode
};

struct EditorCommandLine {
  EditorAction action = EditorAction::Run;
  std::string language;  // the value of --lang as given; empty when absent
  bool languageGiven = false;
  std::string file;   // the profile file to open at start; empty: none
  std::string error;  // Error: what is wrong, one line without the program's name
};

// A command line the program does not understand.
inline constexpr int kUsageExitCode = 2;

// `args` without the program's name. --help and --version win over everything after them; an
// unknown option, a second FILE or --lang without its value is an Error. "--" ends the options.
EditorCommandLine ParseEditorCommandLine(std::span<const char* const> args);

// The text --help prints, for the program called `program`.
std::string EditorUsage(std::string_view program);
// The line --version prints: "quenvar-editor 1.0.3".
std::string EditorVersion(std::string_view program);

}  // namespace quenvar

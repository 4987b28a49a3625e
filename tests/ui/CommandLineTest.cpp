// The window programs' command line: the parse as a table, then both real programs run as a
// person runs them from a terminal, without a display: --help, --version, an unknown option.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/CommandLine.h"

namespace quenvar::test {
namespace {

TEST(CommandLineTest, ParsesOptionsFilesAndQtsOwnOptions) {
  struct Case {
    std::vector<const char*> args;
    EditorAction action;
    const char* language;
    const char* file;
    const char* error;  // a part of the error, for Error
  };
  const Case kCases[] = {
      {{}, EditorAction::Run, "", "", ""},
      {{"mine.hsp"}, EditorAction::Run, "", "mine.hsp", ""},
      {{"--lang", "en", "mine.hsp"}, EditorAction::Run, "en", "mine.hsp", ""},
      {{"--lang=ja"}, EditorAction::Run, "ja", "", ""},
      {{"-platform", "offscreen", "--style=Fusion", "-reverse", "a.hsp"},
       EditorAction::Run,
       "",
       "a.hsp",
       ""},
      {{"--", "--help"}, EditorAction::Run, "", "--help", ""},
      {{"-"}, EditorAction::Run, "", "-", ""},
      {{"--help"}, EditorAction::Help, "", "", ""},
      {{"-h", "--bogus"}, EditorAction::Help, "", "", ""},
      {{"mine.hsp", "--version"}, EditorAction::Version, "", "mine.hsp", ""},
      {{"--bogus"}, EditorAction::Error, "", "", "unknown option '--bogus'"},
      {{"-x"}, EditorAction::Error, "", "", "unknown option '-x'"},
      {{"--lang"}, EditorAction::Error, "", "", "--lang needs a language"},
      {{"a.hsp", "b.hsp"}, EditorAction::Error, "", "a.hsp", "one FILE at most"},
  };
  for (const Case& c : kCases) {
    std::string trace;
    for (const char* arg : c.args)
      trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    const EditorCommandLine line = ParseEditorCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == EditorAction::Error) {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
      continue;
    }
    EXPECT_EQ(line.language, c.language);
    EXPECT_EQ(line.file, c.file);
  }
}

// Runs `command` through the shell (cmd on Windows); its standard output and error, read as
// text, and its exit status.
struct ProgramRun {
  std::string out;
  int status = -1;
};
ProgramRun RunCommand(const std::string& command) {
  ProgramRun run;
#if defined(_WIN32)
  // cmd /c takes the outer quotes off a line that starts with one.
  FILE* pipe = _popen(("\"" + command + " 2>&1\"").c_str(), "r");
#else
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
#endif
  if (pipe == nullptr)
    return run;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
    run.out += buffer.data();
#if defined(_WIN32)
  run.status = _pclose(pipe);  // the program's exit code, through cmd's
#else
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return run;
}

// The command line that starts `program` with `args` from a terminal without a display (a
// Windows desktop is always there).
std::string CommandWithoutDisplay(const char* program, const char* args) {
#if defined(_WIN32)
  const QString path =
      QDir::toNativeSeparators(QFileInfo(QString::fromUtf8(program)).absoluteFilePath());
  return "\"" + path.toStdString() + "\" " + args;
#else
  return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + std::string(program) + "' " +
         args;
#endif
}

TEST(CommandLineTest, BothProgramsAnswerHelpVersionAndUnknownOptions) {
  struct Program {
    const char* path;
    const char* name;
  };
  const Program kPrograms[] = {{QUENVAR_EDITOR_PATH, "quenvar-editor"},
                               {QUENVAR_EDITOR_DEMO_PATH, "quenvar-editor-demo"}};
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  const Case kCases[] = {
      {"--help", 0, "[OPTION]... [FILE]"},        {"--help", 0, "--lang ja|en"},
      {"--version", 0, " " QUENVAR_VERSION "\n"}, {"--bogus", 2, "unknown option '--bogus'\nTry '"},
      {"a.hsp b.hsp", 2, "one FILE at most"},     {"--lang fr", 2, "--lang takes ja or en"},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(program.name) + " " + c.args);
      // No display: these answer before any window would be made.
      const ProgramRun run = RunCommand(CommandWithoutDisplay(program.path, c.args));
      EXPECT_EQ(run.status, c.status) << run.out;
      EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
      if (c.status == 0) {
        EXPECT_EQ(run.out.find("no display"), std::string::npos) << run.out;
      }
    }
  }
}

}  // namespace
}  // namespace quenvar::test

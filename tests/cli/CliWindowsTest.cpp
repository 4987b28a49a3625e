// quenvar-cli on Windows: names outside ASCII on the command line and in the file system, the
// bytes it writes to standard output and error, the reserved device names as outputs, and the
// system's own reasons when a file cannot be moved into place. The program itself is started
// for the streams and the command line, as a shell would start it.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "cli/CliSupport.h"
#include "cli/CliTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/FileReplace.h"

namespace quenvar::clitest {
namespace {

namespace fs = std::filesystem;

// "プロファイル.hsp" and "設定" in UTF-8.
constexpr char kJapaneseFile[] =
    "\xe3\x83\x97\xe3\x83\xad\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
    "\xe3\x83\xab.hsp";
constexpr char kJapaneseFolder[] = "\xe8\xa8\xad\xe5\xae\x9a";

std::wstring Wide(std::string_view utf8) {
  const int chars =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), chars);
  return wide;
}

// The program, as Windows names it (under wine a host path is drive Z:).
std::wstring ProgramPath() {
  std::string path = QUENVAR_CLI_EXE;
  if (!path.empty() && path[0] == '/') {
    for (char& c : path)
      c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
  return Wide(path);
}

struct ProgramRun {
  DWORD status = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

class CliWindowsTest : public CliTest {
 protected:
  // A UTF-8 name in the test's folder.
  std::string Utf8Path(std::string_view name) const {
    return PathText(m_dir) + "\\" + std::string(name);
  }

  // Starts quenvar-cli with `arguments` (UTF-8, each quoted), standard output and error into
  // files, and waits for it.
  ProgramRun Start(std::initializer_list<std::string> arguments) const {
    std::wstring line = L"\"" + ProgramPath() + L"\"";
    for (const std::string& argument : arguments)
      line += L" \"" + Wide(argument) + L"\"";
    const fs::path outFile = m_dir / "stdout.bin";
    const fs::path errFile = m_dir / "stderr.bin";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE err = CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ProgramRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    EXPECT_TRUE(started) << "error " << GetLastError();
    if (started) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &run.status);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return run;
  }
};

TEST_F(CliWindowsTest, JapaneseNamesOnTheCommandLineNameTheFilesTheyNamed) {
  fs::create_directory(PathFromUtf8(Utf8Path(kJapaneseFolder)));
  const std::string file = Utf8Path(std::string(kJapaneseFolder) + "\\" + kJapaneseFile);
  const ProgramRun made = Start({"new", file});
  EXPECT_EQ(made.status, 0u) << made.err;
  ASSERT_TRUE(fs::exists(PathFromUtf8(file)));
  EXPECT_EQ(ReadSet(PathFromUtf8(file)), DefaultProfileSet());

  // The name comes back in messages as the UTF-8 it was given in.
  const std::string missing = Utf8Path(kJapaneseFile);
  const ProgramRun failed = Start({"show", missing});
  EXPECT_EQ(failed.status, static_cast<DWORD>(kExitFileError));
  EXPECT_NE(failed.err.find(missing + ": "), std::string::npos) << failed.err;
}

TEST_F(CliWindowsTest, AProfileOnStandardOutputIsItsBytesExactly) {
  const ProgramRun run = Start({"new", "-"});
  EXPECT_EQ(run.status, 0u) << run.err;
  ASSERT_EQ(run.out.size(), kSetSize);  // no CR added before any LF byte
  EXPECT_EQ(run.out, std::string(SetBytes(DefaultProfileSet())));
  EXPECT_EQ(run.err, "");
}

TEST_F(CliWindowsTest, MessagesOnStandardErrorEndInLineFeedsAlone) {
  const ProgramRun run = Start({"show", Utf8Path("missing.hsp")});
  EXPECT_EQ(run.status, static_cast<DWORD>(kExitFileError));
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.back(), '\n');
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
}

TEST_F(CliWindowsTest, TheReservedDeviceNamesAreWrittenIntoNeverReplaced) {
  struct Case {
    const char* name;
    bool device;
  };
  const Case kCases[] = {
      {"NUL", true},
      {"nul", true},
      {"NUL.hsp", true},
      {"nul .txt", true},
      {"C:\\out\\con", true},
      {"aux", true},
      {"PRN", true},
      {"COM1", true},
      {"lpt9.txt", true},
      {"\\\\.\\pipe\\q", true},
      {"CONOUT$", true},
      {"COM0", false},
      {"COM10", false},
      {"null", false},
      {"nul-profile.hsp", false},
      {"console.hsp", false},
      {"mine.hsp", false},
      {"", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(IsWindowsDeviceName(c.name), c.device) << c.name;

  const fs::path here = fs::current_path();
  fs::current_path(m_dir);
  for (const std::string output : {"NUL", "nul.hsp"}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(ClassifyOutput(output).kind, OutputKind::Stream);
    const CliRun run = Run({"new", output});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
  }
  // Nothing was made in the folder: not a file named NUL, nor a temporary file beside one.
  EXPECT_TRUE(fs::is_empty(m_dir));
  fs::current_path(here);
}

TEST_F(CliWindowsTest, AFileMovedIntoPlaceReplacesTheTargetOrSaysWhyNot) {
  const fs::path target = m_dir / "target.hsp";
  const fs::path fresh = m_dir / "fresh.tmp";
  WriteAll(target, "old");
  WriteAll(fresh, "new");
  std::string reason;
  ASSERT_TRUE(ReplaceWithFile(fresh, target, reason)) << reason;
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_FALSE(fs::exists(fresh));

  EXPECT_FALSE(ReplaceWithFile(m_dir / "gone.tmp", target, reason));
  EXPECT_NE(reason.find("(Windows error 2)"), std::string::npos) << reason;
  EXPECT_GT(reason.find("(Windows error"), 0u) << "no words before the code: " << reason;
  EXPECT_EQ(ReadAll(target), "new");
}

}  // namespace
}  // namespace quenvar::clitest

// The adaptor's lock (WinHidDevices::TryLock) on the system's own file system: a file shared with
// no one, which a second open is refused while the first is open, from this process or another,
// and which the system lets go of when its holder is killed. LOCALAPPDATA points into a fresh
// temporary folder for each test.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "adaptor/win/WinHidDevices.h"

namespace quenvar {
namespace {

constexpr char kAdaptorPath[] = R"(\\?\hid#vid_0079&pid_1851&mi_01#7&2b0e3c4&0&0000#{4d1e55b2})";
constexpr char kOtherAdaptorPath[] = R"(\\?\hid#vid_0079&pid_1851&mi_01#8&aa&0&0000#{4d1e55b2})";
// Set for the child process that holds the lock until it is killed.
constexpr wchar_t kHoldVariable[] = L"QUENVAR_TEST_HOLD_LOCK";
constexpr wchar_t kChildFilter[] = L"--gtest_filter=WinHidLockChild.HoldsTheLockUntilKilled";

std::wstring Variable(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  return length == 0 || length >= 1024 ? std::wstring() : std::wstring(value, length);
}

class WinHidLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = Variable(L"LOCALAPPDATA");
    m_folder = std::filesystem::temp_directory_path() /
               ("quenvar-lock-test-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(m_folder);
    ASSERT_TRUE(std::filesystem::create_directories(m_folder));
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_folder.wstring().c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_saved.empty() ? nullptr : m_saved.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  WinHandle Lock(const std::string& path, std::uint32_t& error) {
    error = 0;
    return m_devices.TryLock(path, error);
  }

  WinHidDevices& m_devices = SystemWinHidDevices();
  std::wstring m_saved;
  std::filesystem::path m_folder;
};

TEST_F(WinHidLockTest, ASecondOpenIsRefusedAsASharingViolationUntilTheFirstIsClosed) {
  std::uint32_t error = 0;
  const WinHandle first = Lock(kAdaptorPath, error);
  ASSERT_NE(first, kNoWinHandle) << m_devices.ErrorText(error);
  // The folders were made; the file is named by the path's hash.
  EXPECT_TRUE(std::filesystem::is_regular_file(m_folder / "quenvar" / "locks" /
                                               WinLockFileName(kAdaptorPath)));

  EXPECT_EQ(Lock(kAdaptorPath, error), kNoWinHandle);
  EXPECT_EQ(error, kWinErrorSharingViolation);
  // The same interface however its path is spelt.
  std::string upper(kAdaptorPath);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Lock(upper, error), kNoWinHandle);
  EXPECT_EQ(error, kWinErrorSharingViolation);
  // Another interface has a lock of its own.
  const WinHandle other = Lock(kOtherAdaptorPath, error);
  EXPECT_NE(other, kNoWinHandle) << m_devices.ErrorText(error);
  if (other != kNoWinHandle)
    m_devices.Close(other);

  m_devices.Close(first);
  const WinHandle second = Lock(kAdaptorPath, error);
  ASSERT_NE(second, kNoWinHandle) << m_devices.ErrorText(error);
  m_devices.Close(second);
}

TEST_F(WinHidLockTest, AFolderThatCannotBeMadeIsNoSharingViolation) {
  // A file where the folder should be.
  std::FILE* file = _wfopen((m_folder / "quenvar").wstring().c_str(), L"w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::uint32_t error = 0;
  EXPECT_EQ(Lock(kAdaptorPath, error), kNoWinHandle);
  EXPECT_NE(error, 0u);
  EXPECT_NE(error, kWinErrorSharingViolation);
}

// Starts this program as a child that holds the lock of kAdaptorPath, waits until it holds it,
// kills it, and takes the lock.
TEST_F(WinHidLockTest, AHolderThatIsKilledLetsGoOfTheLock) {
  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" " + kChildFilter;
  SetEnvironmentVariableW(kHoldVariable, L"1");
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE nul =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &child);
  SetEnvironmentVariableW(kHoldVariable, nullptr);
  CloseHandle(nul);
  ASSERT_TRUE(started) << GetLastError();

  // Until the child holds it, the lock is ours now and then: let go at once each time.
  std::uint32_t error = 0;
  bool held = false;
  for (int i = 0; i < 2000 && !held; ++i) {
    const WinHandle probe = Lock(kAdaptorPath, error);
    if (probe != kNoWinHandle) {
      m_devices.Close(probe);
      Sleep(10);
      continue;
    }
    held = error == kWinErrorSharingViolation;
    ASSERT_TRUE(held) << m_devices.ErrorText(error);
  }
  EXPECT_TRUE(held) << "the child never held the lock";
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ASSERT_TRUE(TerminateProcess(child.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 10'000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  const WinHandle after = Lock(kAdaptorPath, error);
  ASSERT_NE(after, kNoWinHandle) << m_devices.ErrorText(error);
  m_devices.Close(after);
}

// The child of the test above; passes over itself in any other run.
TEST(WinHidLockChild, HoldsTheLockUntilKilled) {
  if (Variable(kHoldVariable).empty())
    GTEST_SKIP() << "run as a child by WinHidLockTest";
  std::uint32_t error = 0;
  for (int i = 0; i < 2000; ++i) {
    if (SystemWinHidDevices().TryLock(kAdaptorPath, error) != kNoWinHandle) {
      Sleep(60'000);  // held until killed; the handle is never closed
      return;
    }
    Sleep(10);
  }
  FAIL() << "the lock was never free";
}

}  // namespace
}  // namespace quenvar

// Runs quenvar-cli in-process on files in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Cli.h"
#include "profile/ProfileSet.h"

namespace quenvar::clitest {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

inline ProfileSet ReadSet(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  EXPECT_EQ(bytes.size(), kSetSize) << path;
  ProfileSet set;
  for (std::size_t i = 0; i < kSetSize && i < bytes.size(); ++i) {
    set.bytes[i] = static_cast<Byte>(bytes[i]);
  }
  return set;
}

inline void WriteSet(const std::filesystem::path& path, const ProfileSet& set) {
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(set.bytes.data()), kSetSize));
}

// A fresh folder per test, removed afterwards.
#ifdef _WIN32
inline constexpr const char* kStateVariable = "LOCALAPPDATA";
#else
inline constexpr const char* kStateVariable = "XDG_STATE_HOME";
#endif

// Sets the state folder's variable, or unsets it for null.
inline void SetStateVariable(const char* value) {
#ifdef _WIN32
  _putenv_s(kStateVariable, value != nullptr ? value : "");
#else
  if (value != nullptr)
    setenv(kStateVariable, value, 1);
  else
    unsetenv(kStateVariable);
#endif
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("quenvar-cli-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
      if (c == '/')
        c = '_';
    }
#ifdef _WIN32
    m_dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
#else
    // A name of our own that nobody else can have taken: mkdtemp creates it or fails.
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
    m_dir = pattern;
#endif
    // Writes keep their backups beside the test's folder: never in the user's state folder,
    // and out of the folder whose entries a test compares.
    const char* state = std::getenv(kStateVariable);
    m_savedState = state != nullptr ? std::optional<std::string>(state) : std::nullopt;
    SetStateVariable(StateFolder().string().c_str());
  }
  void TearDown() override {
    SetStateVariable(m_savedState ? m_savedState->c_str() : nullptr);
    std::filesystem::remove_all(StateFolder());
    std::filesystem::remove_all(m_dir);
  }

  std::filesystem::path StateFolder() const {
    return m_dir.string() + "-state";
  }
  std::filesystem::path BackupFolder() const {
    return StateFolder() / "quenvar" / "backups";
  }

  std::string Path(std::string_view name) const {
    return (m_dir / name).string();
  }

  CliRun Run(std::initializer_list<std::string> args, const CliHooks& hooks = {}) const {
    const std::vector<std::string> owned(args);
    std::vector<std::string_view> views(owned.begin(), owned.end());
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.status = RunCli(views, out, err, hooks);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  std::filesystem::path m_dir;
  std::optional<std::string> m_savedState;  // the state folder variable before the test
};

inline std::string TestData(std::string_view name) {
  return std::string(QUENVAR_TEST_DATA_DIR) + "/" + std::string(name);
}

}  // namespace quenvar::clitest

// The .hsp file on real files in a temporary folder: the validity rule, Save in place, save-as
// with its temporary file, and failures injected where permissions cannot provoke them (the CI
// runs as root).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileFileTesting.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace quenvar {
namespace {
namespace fs = std::filesystem;

using Bytes = std::vector<Byte>;

// Bytes that differ from their neighbours, so that a shifted or partial write shows.
Bytes Pattern(std::size_t size, Byte first, Byte seed = 1) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<Byte>(i * 7 + seed);
  if (size > 0)
    bytes[0] = first;
  return bytes;
}

ProfileSet SetFrom(const Bytes& bytes) {
  ProfileSet set;
  for (std::size_t i = 0; i < kSetSize; ++i)
    set.bytes[i] = bytes[i];
  return set;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SystemWords(int error) {
  return std::generic_category().message(error);
}

Bytes AsBytes(const ProfileSet& set) {
  return Bytes(set.bytes.begin(), set.bytes.end());
}

class ProfileFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    m_dir = fs::temp_directory_path() /
            ("quenvar-profile-" + name + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    SetFileFaultHook(nullptr);
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  // Makes `step` fail with `error` from now on, as the system would.
  static void FailAt(FileStep step, int error) {
    s_failStep = step;
    s_error = error;
    SetFileFaultHook([](FileStep current) { return current == s_failStep ? s_error : 0; });
  }

  std::vector<fs::path> Listing() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
      names.push_back(entry.path().filename());
    return names;
  }

  fs::path m_dir;
  static inline FileStep s_failStep = FileStep::Open;
  static inline int s_error = 0;
};

TEST_F(ProfileFileTest, LoadAcceptsAtLeast4096BytesWithAFirstByteOf4OrMore) {
  struct Case {
    std::size_t size;
    Byte first;
    FileStatus status;
  };
  constexpr Case kCases[] = {
      {0, 0x1F, FileStatus::WrongFormat},    {4095, 0x1F, FileStatus::WrongFormat},
      {4096, 0x1F, FileStatus::Ok},          {5000, 0x1F, FileStatus::Ok},
      {4096, 0x00, FileStatus::WrongFormat}, {4096, 0x03, FileStatus::WrongFormat},
      {4096, 0x04, FileStatus::Ok},          {4096, 0xFF, FileStatus::Ok},
  };
  for (const auto& [size, first, status] : kCases) {
    SCOPED_TRACE(testing::Message() << "size " << size << " first byte " << int{first});
    const fs::path path = m_dir / "in.hsp";
    const Bytes bytes = Pattern(size, first);
    WriteFile(path, bytes);

    ProfileSet out = DefaultProfileSet();
    const FileResult result = LoadProfileFile(path, out);
    EXPECT_EQ(result.status, status) << result.reason;
    if (status == FileStatus::Ok) {
      EXPECT_TRUE(result.reason.empty());
      EXPECT_EQ(out, SetFrom(bytes));  // the first 4096 bytes, the rest ignored
    } else {
      EXPECT_EQ(out, DefaultProfileSet());
    }
    EXPECT_EQ(ReadFile(path), bytes) << "loading must not change the file";
  }
}

TEST_F(ProfileFileTest, LoadRefusesWhatCannotBeOpenedOrRead) {
  const fs::path valid = m_dir / "valid.hsp";
  WriteFile(valid, Pattern(kSetSize, 0x1F));
  fs::create_directory(m_dir / "folder.hsp");

  struct Case {
    const char* what;
    fs::path path;
    FileStep failAt;  // FileStep::Open with error 0: nothing injected
    int error;
    FileStatus status;
    int reason;  // errno whose words the result carries
  };
  const Case kCases[] = {
      {"missing file", m_dir / "missing.hsp", FileStep::Open, 0, FileStatus::CannotOpen, ENOENT},
      {"folder", m_dir / "folder.hsp", FileStep::Open, 0, FileStatus::CannotOpen, EISDIR},
      {"refused open", valid, FileStep::Open, EACCES, FileStatus::CannotOpen, EACCES},
      {"read error", valid, FileStep::Read, EIO, FileStatus::ReadError, EIO},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FailAt(c.failAt, c.error);
    ProfileSet out = DefaultProfileSet();
    const FileResult result = LoadProfileFile(c.path, out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.reason, SystemWords(c.reason));
    EXPECT_EQ(out, DefaultProfileSet());
  }
  EXPECT_FALSE(fs::exists(m_dir / "missing.hsp")) << "a load never creates a file";
}

#ifndef _WIN32
// Opening a FIFO for reading waits for a writer; the load must refuse it at once instead.
TEST_F(ProfileFileTest, LoadRefusesAFifoWithoutWaitingForAWriter) {
  const fs::path fifo = m_dir / "pipe.hsp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const LoadAccess access : {LoadAccess::ReadWrite, LoadAccess::ReadOnly}) {
    ProfileSet out = DefaultProfileSet();
    const FileResult result = LoadProfileFile(fifo, out, access);
    EXPECT_EQ(result.status, FileStatus::CannotOpen);
    EXPECT_EQ(result.reason, "Not a regular file");
    EXPECT_EQ(out, DefaultProfileSet());
  }
}

// Save-as replaces only a regular file: a FIFO (or a link to one) stays what it was, and nothing
// opens it, so nothing waits for a reader either.
TEST_F(ProfileFileTest, SaveAsRefusesAFifoAndLeavesIt) {
  const fs::path fifo = m_dir / "pipe.hsp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("pipe.hsp", m_dir / "link.hsp");
  for (const char* name : {"pipe.hsp", "link.hsp"}) {
    SCOPED_TRACE(name);
    const FileResult result = WriteProfileFileAtomically(m_dir / name, DefaultProfileSet());
    EXPECT_EQ(result.status, FileStatus::CannotCreate);
    EXPECT_EQ(result.reason, "Not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.hsp"));
  }
  std::vector<fs::path> names = Listing();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<fs::path>{"link.hsp", "pipe.hsp"}));
}
#endif

TEST_F(ProfileFileTest, SaveRewritesTheFirst4096BytesAndKeepsTheRest) {
  const fs::path path = m_dir / "long.hsp";
  const Bytes before = Pattern(5000, 0x20, 3);
  WriteFile(path, before);
  const ProfileSet set = SetFrom(Pattern(kSetSize, 0x1F, 100));

  const FileResult result = SaveProfileFileInPlace(path, set);
  ASSERT_TRUE(result.ok()) << result.reason;

  Bytes expected = AsBytes(set);
  expected.insert(expected.end(), before.begin() + kSetSize, before.end());
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(ProfileFileTest, SaveNeedsAnExistingFile) {
  const fs::path path = m_dir / "missing.hsp";
  const FileResult result = SaveProfileFileInPlace(path, DefaultProfileSet());
  EXPECT_EQ(result.status, FileStatus::CannotOpen);
  EXPECT_EQ(result.reason, SystemWords(ENOENT));
  EXPECT_FALSE(fs::exists(path));

  fs::create_directory(m_dir / "folder.hsp");
  EXPECT_EQ(SaveProfileFileInPlace(m_dir / "folder.hsp", DefaultProfileSet()).status,
            FileStatus::CannotOpen);
}

TEST_F(ProfileFileTest, SaveReportsEveryFailingStep) {
  struct Case {
    FileStep step;
    int error;
    int reason;  // errno whose words the result carries
  };
  constexpr Case kCases[] = {
      {FileStep::Write, ENOSPC, ENOSPC}, {FileStep::Sync, EIO, EIO}, {FileStep::Close, EIO, EIO}};
  const fs::path path = m_dir / "p.hsp";
  WriteFile(path, Pattern(kSetSize, 0x1F));
  for (const auto& [step, error, reason] : kCases) {
    SCOPED_TRACE(static_cast<int>(step));
    FailAt(step, error);
    const FileResult result = SaveProfileFileInPlace(path, DefaultProfileSet());
    EXPECT_EQ(result.status, FileStatus::WriteError);
    EXPECT_EQ(result.reason, SystemWords(reason));
  }
}

TEST(SaveAsPathTest, AddsHspOnlyWhereTheNameLacksIt) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  constexpr Case kCases[] = {{"x", "x.hsp"},
                             {"x.hsp", "x.hsp"},
                             {"dir/My Profile.HSP", "dir/My Profile.HSP"},
                             {"x.HsP", "x.HsP"},
                             {"/tmp/a.b", "/tmp/a.b.hsp"},
                             {"x.hs", "x.hs.hsp"},
                             {"xhsp", "xhsp.hsp"},
                             {"x.hsp.bak", "x.hsp.bak.hsp"},
                             {"hsp", "hsp.hsp"}};
  for (const auto& [chosen, written] : kCases) {
    SCOPED_TRACE(chosen);
    EXPECT_EQ(SaveAsPath(chosen), fs::path(written));
  }
}

TEST_F(ProfileFileTest, SaveAsWritesExactly4096BytesOverAnyOldFile) {
  const ProfileSet set = SetFrom(Pattern(kSetSize, 0x1F, 42));
  struct Case {
    const char* what;
    std::size_t oldSize;  // 0: no old file
  };
  constexpr Case kCases[] = {{"new file", 0}, {"longer old file", 5000}, {"shorter one", 10}};
  for (const auto& [what, oldSize] : kCases) {
    SCOPED_TRACE(what);
    const fs::path path = SaveAsPath(m_dir / "out");
    if (oldSize > 0)
      WriteFile(path, Pattern(oldSize, 0x09));

    const FileResult result = WriteProfileFileAtomically(path, set);
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(ReadFile(path), AsBytes(set));
    EXPECT_EQ(Listing(), std::vector<fs::path>{"out.hsp"}) << "no temporary file left behind";

    // What save-as wrote, Save can write again and a load reads back.
    ASSERT_TRUE(SaveProfileFileInPlace(path, DefaultProfileSet()).ok());
    ProfileSet loaded;
    ASSERT_TRUE(LoadProfileFile(path, loaded).ok());
    EXPECT_EQ(loaded, DefaultProfileSet());
    fs::remove(path);
  }
}

TEST_F(ProfileFileTest, FailedSaveAsLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    FileStep step;
    int error;
    FileStatus status;
    int reason;  // errno whose words the result carries
  };
  constexpr Case kCases[] = {
      {FileStep::CreateTemp, EACCES, FileStatus::CannotCreate, EACCES},
      {FileStep::Write, ENOSPC, FileStatus::WriteError, ENOSPC},
      {FileStep::Sync, EIO, FileStatus::WriteError, EIO},
      {FileStep::Close, EIO, FileStatus::WriteError, EIO},
      {FileStep::Rename, EIO, FileStatus::WriteError, EIO},
  };
  const fs::path path = m_dir / "keep.hsp";
  const Bytes old = Pattern(5000, 0x1F, 9);
  for (const auto& [step, error, status, reason] : kCases) {
    for (const bool oldFile : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "step " << static_cast<int>(step) << " old file " << oldFile);
      std::error_code ec;
      fs::remove(path, ec);
      if (oldFile)
        WriteFile(path, old);
      FailAt(step, error);

      const FileResult result = WriteProfileFileAtomically(path, DefaultProfileSet());
      EXPECT_EQ(result.status, status);
      EXPECT_EQ(result.reason, SystemWords(reason));
      if (oldFile) {
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(Listing(), std::vector<fs::path>{"keep.hsp"});
      } else {
        EXPECT_TRUE(Listing().empty());
      }
    }
  }
}

TEST_F(ProfileFileTest, SaveAsRefusesAFolderOrAMissingFolder) {
  fs::create_directory(m_dir / "folder.hsp");
  FileResult result = WriteProfileFileAtomically(m_dir / "folder.hsp", DefaultProfileSet());
  EXPECT_EQ(result.status, FileStatus::CannotCreate);
  EXPECT_EQ(result.reason, SystemWords(EISDIR));
  EXPECT_TRUE(fs::is_directory(m_dir / "folder.hsp"));

  result = WriteProfileFileAtomically(m_dir / "no-such-folder" / "x.hsp", DefaultProfileSet());
  EXPECT_EQ(result.status, FileStatus::CannotCreate);
  EXPECT_EQ(result.reason, SystemWords(ENOENT));
  EXPECT_EQ(Listing(), std::vector<fs::path>{"folder.hsp"});
}

// Save-as does not replace a file the user may not write. The refusal is injected here, so this
// also runs for root (and CI), whom permissions do not stop; the test below uses real ones.
TEST_F(ProfileFileTest, SaveAsRefusesAFileItMayNotWrite) {
  const fs::path path = m_dir / "ro.hsp";
  const Bytes bytes = Pattern(kSetSize, 0x1F);
  WriteFile(path, bytes);
  FailAt(FileStep::Writable, EACCES);
  const FileResult result = WriteProfileFileAtomically(path, DefaultProfileSet());
  EXPECT_EQ(result.status, FileStatus::CannotCreate);
  EXPECT_EQ(result.reason, SystemWords(EACCES));
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(Listing(), std::vector<fs::path>{"ro.hsp"});
}

// Load and Save open the file for writing too, and save-as does not replace a write-protected
// file. Root may write anything, so this runs only for other users.
// POSIX permission bits, the effective user and symbolic links: not on Windows.
#if !defined(_WIN32)
TEST_F(ProfileFileTest, WriteProtectedFilesAreRefused) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root may write a write-protected file";
  const fs::path path = m_dir / "ro.hsp";
  const Bytes bytes = Pattern(kSetSize, 0x1F);
  WriteFile(path, bytes);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);

  ProfileSet out = DefaultProfileSet();
  FileResult result = LoadProfileFile(path, out);
  EXPECT_EQ(result.status, FileStatus::CannotOpen);
  EXPECT_EQ(result.reason, SystemWords(EACCES));
  EXPECT_EQ(out, DefaultProfileSet());
  EXPECT_EQ(SaveProfileFileInPlace(path, out).status, FileStatus::CannotOpen);
  result = WriteProfileFileAtomically(path, out);
  EXPECT_EQ(result.status, FileStatus::CannotCreate);
  EXPECT_EQ(result.reason, SystemWords(EACCES));
  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(Listing(), std::vector<fs::path>{"ro.hsp"});
}

// Replacing by rename must not change what a rewrite in place would keep: the permissions of the
// old file, and a symbolic link in place of the file it points to.
TEST_F(ProfileFileTest, SaveAsKeepsPermissionsAndSymbolicLinks) {
  const fs::path real = m_dir / "real.hsp";
  WriteFile(real, Pattern(5000, 0x1F));
  constexpr auto kMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(real, kMode);
  const fs::path link = m_dir / "link.hsp";
  fs::create_symlink(real.filename(), link);

  const FileResult result = WriteProfileFileAtomically(link, DefaultProfileSet());
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), AsBytes(DefaultProfileSet()));
  EXPECT_EQ(fs::status(real).permissions(), kMode);
}

// A link whose file is missing is kept too: the save creates the file it names, in the link's
// folder for a relative link, through a chain of links, and wherever an absolute link points.
TEST_F(ProfileFileTest, SaveAsThroughADanglingLinkCreatesItsTarget) {
  fs::create_directory(m_dir / "sub");
  struct Case {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link -> what it holds, in order made
    fs::path link;                                     // the name saved to
    fs::path created;                                  // the file that must appear
  };
  const Case kCases[] = {
      {"relative", {{"a.hsp", "missing-a.hsp"}}, "a.hsp", "missing-a.hsp"},
      {"into a subfolder", {{"b.hsp", "sub/missing-b.hsp"}}, "b.hsp", "sub/missing-b.hsp"},
      {"relative to the link's folder",
       {{"sub/c.hsp", "missing-c.hsp"}},
       "sub/c.hsp",
       "sub/missing-c.hsp"},
      {"absolute", {{"d.hsp", m_dir / "missing-d.hsp"}}, "d.hsp", "missing-d.hsp"},
      {"chain", {{"e2.hsp", "missing-e.hsp"}, {"e1.hsp", "e2.hsp"}}, "e1.hsp", "missing-e.hsp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, target] : c.links)
      fs::create_symlink(target, m_dir / link);
    const FileResult result = WriteProfileFileAtomically(m_dir / c.link, DefaultProfileSet());
    ASSERT_TRUE(result.ok()) << result.reason;
    for (const auto& [link, target] : c.links)
      EXPECT_TRUE(fs::is_symlink(m_dir / link)) << link;
    EXPECT_EQ(ReadFile(m_dir / c.created), AsBytes(DefaultProfileSet()));
    EXPECT_EQ(ReadFile(m_dir / c.link), AsBytes(DefaultProfileSet()));
  }
  // No temporary file is left beside any target.
  for (const auto& entry : fs::recursive_directory_iterator(m_dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A dangling link into a folder that does not exist fails as a missing folder would, and the
// link stays as it was.
TEST_F(ProfileFileTest, SaveAsThroughALinkIntoAMissingFolderLeavesTheLink) {
  const fs::path link = m_dir / "x.hsp";
  fs::create_symlink("no-such-folder/x.hsp", link);
  const FileResult result = WriteProfileFileAtomically(link, DefaultProfileSet());
  EXPECT_EQ(result.status, FileStatus::CannotCreate);
  EXPECT_EQ(result.reason, SystemWords(ENOENT));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "no-such-folder/x.hsp");
  EXPECT_EQ(Listing(), std::vector<fs::path>{"x.hsp"});
}
#endif

}  // namespace
}  // namespace quenvar

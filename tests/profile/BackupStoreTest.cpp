// The backup folder on real files in a temporary folder, with a clock the test sets: names,
// order, the limit, and a write that fails leaving nothing behind.
#include "profile/BackupStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFileTesting.h"

namespace quenvar {
namespace {
namespace fs = std::filesystem;
using std::chrono::seconds;

class BackupStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir =
        fs::temp_directory_path() /
        ("quenvar-backups-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    // Local noon of some day, whatever the zone: the names are checked by their shape and order.
    m_now = std::chrono::system_clock::from_time_t(1'800'000'000);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  BackupStore Store() {
    return BackupStore(m_dir / "backups", [this] { return m_now; });
  }
  static ProfileSet SetWith(Byte first) {
    ProfileSet set = DefaultProfileSet();
    set.bytes[0] = first;
    return set;
  }

  fs::path m_dir;
  std::chrono::system_clock::time_point m_now;
};

TEST(BackupNames, ReadBackWhatTheyWrite) {
  struct Case {
    const char* name;
    std::optional<BackupReason> reason;  // nothing: not a backup's name
    int mode;
    int sequence;
    bool utc;
  };
  const Case kCases[] = {
      {"2026-12-16T12-00-05Z-1 before writing PS3.hsp", BackupReason::Writing, 0, 1, true},
      {"2026-12-16T12-00-05Z-17 before resetting PS4.hsp", BackupReason::Resetting, 1, 17, true},
      {"2026-12-16T12-00-05Z-123456789 before writing mode 3.hsp", BackupReason::Writing, 3,
       123456789, true},
      // Named by local time, as earlier versions did: still backups.
      {"2026-12-16T12-00-05 before writing PS3.hsp", BackupReason::Writing, 0, 1, false},
      {"2026-12-16T12-00-05 before resetting PS4.hsp", BackupReason::Resetting, 1, 1, false},
      {"2026-12-16T12-00-05-2 before writing mode 3.hsp", BackupReason::Writing, 3, 2, false},
      {"2026-12-16T12-00-05-100 before writing PS3.hsp", BackupReason::Writing, 0, 100, false},
      // Never written by any version.
      {"2026-12-16T12-00-05-1 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05-02 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05-0002 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05-101 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05Z-0 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05Z-07 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05Z before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05Z-1234567890 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05 before writing PS5.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16 12-00-05 before writing PS3.hsp", std::nullopt, 0, 0, false},
      {"2026-12-16T12-00-05 before writing PS3.hsp.tmp", std::nullopt, 0, 0, false},
      {"mine.hsp", std::nullopt, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<BackupEntry> entry = ParseBackupName(fs::path("/x") / c.name);
    ASSERT_EQ(entry.has_value(), c.reason.has_value());
    if (!entry)
      continue;
    EXPECT_EQ(entry->reason, *c.reason);
    EXPECT_EQ(entry->mode, c.mode);
    EXPECT_EQ(entry->sequence, c.sequence);
    EXPECT_EQ(entry->utc, c.utc);
    EXPECT_EQ(entry->stamp, "2026-12-16T12-00-05");
    if (c.utc) {
      EXPECT_EQ(BackupFileName(entry->stamp, entry->sequence, entry->reason, entry->mode), c.name);
    }
  }
}

// The time zone for one test; the one before comes back afterwards. (Windows names its zones
// otherwise: there the machine's zone stays.)
#if defined(_WIN32)
class LocalZone {
 public:
  explicit LocalZone(const char*) {}
};
#else
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    const char* before = std::getenv("TZ");
    m_had = before != nullptr;
    if (m_had)
      m_before = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (m_had)
      setenv("TZ", m_before.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_before;
};
#endif

#if !defined(_WIN32)
// A backup's name carries UTC; the time shown is the local time of that instant.
TEST(BackupNames, ShowTheLocalTimeOfAUtcName) {
  const LocalZone zone("Asia/Tokyo");
  EXPECT_EQ(ParseBackupName("/x/2026-12-16T03-00-05Z-1 before writing PS3.hsp")->ShownTime(),
            "2026-12-16 12:00:05");
  EXPECT_EQ(ParseBackupName("/x/2026-12-31T20-30-00Z-1 before writing PS3.hsp")->ShownTime(),
            "2027-01-01 05:30:00");
  // A name by local time was taken in the local time of its day: shown as it is.
  EXPECT_EQ(ParseBackupName("/x/2026-12-16T03-00-05 before writing PS3.hsp")->ShownTime(),
            "2026-12-16 03:00:05");
}
#endif

// Each backup is the whole set, 4096 bytes; two in one second both stay; the list is newest
// first; beyond the limit the oldest go, and files of other names are left alone.
TEST_F(BackupStoreTest, KeepsTheNewestAndNeverReplacesOne) {
  BackupStore store = Store();
  fs::create_directories(store.Folder());
  std::ofstream(store.Folder() / "notes.hsp") << "mine";

  const BackupResult first = store.Keep(SetWith(10), BackupReason::Writing, 0);
  ASSERT_TRUE(first.ok()) << first.file.reason;
  const BackupResult second = store.Keep(SetWith(11), BackupReason::Resetting, 1);
  ASSERT_TRUE(second.ok());
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(fs::file_size(first.path), kSetSize);
  ProfileSet loaded;
  ASSERT_TRUE(LoadProfileFile(first.path, loaded, LoadAccess::ReadOnly).ok());
  EXPECT_EQ(loaded, SetWith(10));

  std::vector<BackupEntry> list = store.List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, second.path);
  EXPECT_EQ(list[0].reason, BackupReason::Resetting);
  EXPECT_EQ(list[0].mode, 1);
  EXPECT_EQ(list[1].path, first.path);

  // Far more than the limit, some within one second; the last written is always the newest.
  for (int i = 0; i < 30; ++i) {
    if (i % 3 == 0)
      m_now += seconds(1);
    const BackupResult kept =
        store.Keep(SetWith(static_cast<Byte>(20 + i)), BackupReason::Writing, i % kModeCount);
    ASSERT_TRUE(kept.ok());
    list = store.List();
    EXPECT_EQ(list.front().path, kept.path);
  }
  ASSERT_EQ(list.size(), kBackupsKept);
  ASSERT_TRUE(LoadProfileFile(list.back().path, loaded, LoadAccess::ReadOnly).ok());
  EXPECT_EQ(loaded.bytes[0], 20 + 30 - kBackupsKept);
  EXPECT_TRUE(fs::exists(store.Folder() / "notes.hsp"));
}

// The adaptor may hold a first byte that a profile file may not start with; its backup still
// loads, and a short file still does not.
TEST_F(BackupStoreTest, ABackupLoadsWhateverItsFirstByte) {
  BackupStore store = Store();
  const BackupResult kept = store.Keep(SetWith(0x00), BackupReason::Writing, 2);
  ASSERT_TRUE(kept.ok());
  ProfileSet loaded;
  EXPECT_EQ(LoadProfileFile(kept.path, loaded, LoadAccess::ReadOnly).status,
            FileStatus::WrongFormat);
  ASSERT_TRUE(LoadBackup(kept.path, loaded).ok());
  EXPECT_EQ(loaded, SetWith(0x00));

  std::ofstream(store.Folder() / "short.hsp") << "short";
  EXPECT_EQ(LoadBackup(store.Folder() / "short.hsp", loaded).status, FileStatus::WrongFormat);
  EXPECT_EQ(LoadBackup(store.Folder() / "missing.hsp", loaded).status, FileStatus::CannotOpen);
  EXPECT_EQ(loaded, SetWith(0x00));
}

int FailWrite(FileStep step) {
  return step == FileStep::Write ? ENOSPC : 0;
}

TEST_F(BackupStoreTest, AFailedWriteLeavesNoBackupAndSaysWhy) {
  BackupStore store = Store();
  const FileFaultHook previous = SetFileFaultHook(&FailWrite);
  const BackupResult result = store.Keep(SetWith(10), BackupReason::Writing, 0);
  SetFileFaultHook(previous);
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(result.path.empty());
  EXPECT_FALSE(result.file.reason.empty());
  EXPECT_TRUE(fs::is_empty(store.Folder()));

  BackupStore nowhere(fs::path{});
  EXPECT_FALSE(nowhere.Keep(SetWith(10), BackupReason::Writing, 0).ok());
  EXPECT_TRUE(nowhere.List().empty());
}

// The newest is always the last taken, and the one just written is never pruned, whatever the
// clock does between two backups: set back by an hour with the folder full, the repeated hour
// when daylight saving ends, a second that repeats.
TEST_F(BackupStoreTest, TheLastTakenIsTheNewestWhateverTheClockDoes) {
  using std::chrono::hours;
  using std::chrono::minutes;
  const LocalZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    std::vector<std::chrono::system_clock::duration> steps;  // the clock before each backup
  };
  // 2026-10-25 00:30 UTC is 02:30 summer time in Berlin; 01:10 UTC is 02:10 winter time.
  const auto autumn = std::chrono::sys_days(std::chrono::year(2026) / 10 / 25) + minutes(30);
  const Case cases[] = {
      {"the clock set back an hour", {hours(1), hours(1), -hours(1), -hours(1)}},
      {"the repeated hour of daylight saving", {{}, minutes(40), minutes(1)}},
      {"the same second", {{}, {}, {}}},
  };
  for (const auto& [name, steps] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(m_dir);
    m_now = autumn;
    BackupStore store = Store();
    // A full folder, all later than what the clock will say.
    m_now += hours(2);
    for (std::size_t i = 0; i < kBackupsKept; ++i)
      ASSERT_TRUE(store.Keep(SetWith(1), BackupReason::Writing, 0).ok());
    m_now = autumn;
    Byte value = 100;
    for (const auto step : steps) {
      m_now += step;
      const BackupResult kept = store.Keep(SetWith(++value), BackupReason::Writing, 1);
      ASSERT_TRUE(kept.ok()) << kept.file.reason;
      ASSERT_TRUE(fs::exists(kept.path));
      const std::vector<BackupEntry> list = store.List();
      ASSERT_EQ(list.size(), kBackupsKept);
      EXPECT_EQ(list.front().path, kept.path);
      ProfileSet loaded;
      ASSERT_TRUE(LoadBackup(list.front().path, loaded).ok());
      EXPECT_EQ(loaded.bytes[0], value);
    }
  }
}

// Backups named by local time (an earlier version's) are older than every backup named by
// UTC, are pruned first, and files that only look like backups are neither listed nor removed.
TEST_F(BackupStoreTest, OldNamesAreReadAsOlderAndLookAlikesAreLeftAlone) {
  BackupStore store = Store();
  fs::create_directories(store.Folder());
  const ProfileSet old = SetWith(7);
  const char* const oldNames[] = {"2099-01-01T00-00-00 before writing PS3.hsp",
                                  "2099-01-01T00-00-00-2 before writing PS4.hsp"};
  for (const char* name : oldNames)
    ASSERT_TRUE(WriteProfileFileAtomically(store.Folder() / name, old).ok());
  const char* const lookAlikes[] = {"2099-01-01T00-00-00-02 before writing PS3.hsp",
                                    "2099-01-01T00-00-00-0002 before writing PS3.hsp",
                                    "2099-01-01T00-00-00Z-007 before writing PS3.hsp"};
  for (const char* name : lookAlikes)
    ASSERT_TRUE(WriteProfileFileAtomically(store.Folder() / name, old).ok());

  const BackupResult first = store.Keep(SetWith(10), BackupReason::Writing, 0);
  ASSERT_TRUE(first.ok());
  std::vector<BackupEntry> list = store.List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].path, first.path);
  EXPECT_EQ(list[0].sequence, 1);
  EXPECT_EQ(list[1].path.filename(), oldNames[1]);
  EXPECT_EQ(list[2].path.filename(), oldNames[0]);

  for (std::size_t i = 1; i < kBackupsKept; ++i)
    ASSERT_TRUE(store.Keep(SetWith(11), BackupReason::Writing, 0).ok());
  list = store.List();
  ASSERT_EQ(list.size(), kBackupsKept);
  EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const BackupEntry& e) { return e.utc; }));
  EXPECT_EQ(list.front().sequence, static_cast<int>(kBackupsKept));
  for (const char* name : lookAlikes)
    EXPECT_TRUE(fs::exists(store.Folder() / name)) << name;
}

#if !defined(_WIN32)
TEST(BackupFolder, FollowsTheStateHome) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string kept = savedState != nullptr ? savedState : "";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("XDG_STATE_HOME", "/tmp/state", 1);
  EXPECT_EQ(DefaultBackupFolder(), fs::path("/tmp/state/quenvar/backups"));
  // A relative value is ignored, as for an unset one.
  setenv("XDG_STATE_HOME", "state", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DefaultBackupFolder(), fs::path("/home/someone/.local/state/quenvar/backups"));
  if (savedState != nullptr)
    setenv("XDG_STATE_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  setenv("HOME", home.c_str(), 1);
}
#endif

}  // namespace
}  // namespace quenvar

// The folder of adaptor backups: before a Write or a Reset overwrites the adaptor, the blocks of
// all four modes are read out and kept here as one ordinary 4096-byte profile file, so that any
// of them can be loaded and written back. Only the newest kBackupsKept are kept.
//
// A backup's name says when it was taken (UTC, marked Z), the folder's sequence number, which
// orders the backups as they were taken whatever the clock did (set back, a zone change, the
// repeated hour of daylight saving), and what it was taken before:
//   "2026-12-16T03-00-05Z-17 before writing PS3.hsp"
//   "2026-12-16T03-00-05Z-18 before resetting PS4.hsp"
// The sequence kept in the folder is the highest its backups' names carry; a new backup takes
// the next. Backups named by local time, as earlier versions named them
// ("2026-12-16T12-00-05 before writing PS3.hsp", a second one within that second
// "2026-12-16T12-00-05-2 ..."), are still read, and are older than every backup named by UTC.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileFile.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// Backups kept; writing one more removes the oldest.
inline constexpr std::size_t kBackupsKept = 20;
// Backups named by local time took sequence numbers 2 up to this within one second.
inline constexpr int kBackupsPerSecond = 100;
// The most backups a list offers: a folder that other programs filled keeps its newest ones.
inline constexpr std::size_t kBackupsListed = 300;

// What the adaptor was about to have done to it when the backup was taken.
enum class BackupReason { Writing, Resetting };

struct BackupEntry {
  std::filesystem::path path;
  std::string stamp;  // "2026-12-16T03-00-05": when it was taken, in UTC (or local time: !utc)
  bool utc = true;    // named by UTC and the folder's sequence; false: by local time
  int sequence = 1;   // utc: the folder's sequence; else 1 for the first within its second
  BackupReason reason = BackupReason::Writing;
  int mode = 0;             // the mode about to be written
  std::uintmax_t size = 0;  // bytes, as BackupStore::List found the file; 0 when not looked at

  // "2026-12-16 12:00:05": the time as a person reads it, in the local time zone.
  std::string ShownTime() const;
};

struct BackupResult {
  FileResult file;             // why no backup was kept; Ok when it was
  std::filesystem::path path;  // the backup kept; empty on failure
  bool ok() const { return file.ok(); }
};

// Where two sets differ in one mode: the profiles (tab indexes 0..11) whose records differ, and
// whether the 112 bytes after the records do.
struct ModeDifference {
  int mode = 0;
  std::vector<int> profiles;
  bool afterRecords = false;
};
// The modes in which `a` and `b` differ, lowest first; empty when they are equal.
std::vector<ModeDifference> SetDifferences(const ProfileSet& a, const ProfileSet& b);

// The time a backup is named by.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The file name of a backup (no folder): `utcStamp` as "2026-12-16T03-00-05", `sequence` 1 or
// more.
std::string BackupFileName(std::string_view utcStamp, int sequence, BackupReason reason, int mode);
// Reads a name made by BackupFileName, or by earlier versions (named by local time); nothing for
// any other file, a zero-led or out-of-range sequence number included.
std::optional<BackupEntry> ParseBackupName(const std::filesystem::path& path);

// Where the backups live: $XDG_STATE_HOME/quenvar/backups, else ~/.local/state/quenvar/backups;
// on Windows %LOCALAPPDATA%\quenvar\backups. Empty when the environment names no home at all.
std::filesystem::path DefaultBackupFolder();

// Reads a backup: its first 4096 bytes, whatever the first of them is. A backup holds what the
// adaptor held, and the adaptor may hold a first byte of 0..3, which LoadProfileFile refuses;
// the backup must still put it back. `out` changes only on success.
FileResult LoadBackup(const std::filesystem::path& path, ProfileSet& out);

// The newest `limit` of the entries added, in memory for `limit` of them.
class NewestBackups {
 public:
  explicit NewestBackups(std::size_t limit);
  // Keeps `entry` among the newest; gives back the one that dropped out (the oldest), if any.
  std::optional<BackupEntry> Add(BackupEntry entry);
  // The ones kept, newest first.
  std::vector<BackupEntry> Take() &&;

 private:
  std::size_t m_limit;
  std::vector<BackupEntry> m_entries;
};

class BackupStore {
 public:
  // `folder` is made when the first backup is written. `now` names the backups (the system's
  // clock unless a test gives another).
  explicit BackupStore(std::filesystem::path folder, WallClock now = {});

  const std::filesystem::path& Folder() const { return m_folder; }

  // Writes `set` as a new backup with the folder's next sequence number, atomically (a temporary
  // file renamed into place, as a save does), then removes the oldest backups beyond
  // kBackupsKept; the one just written is never among them. On failure no backup file is left
  // behind and the reason says why.
  BackupResult Keep(const ProfileSet& set, BackupReason reason, int mode);

  // The newest `limit` backups in the folder, newest (the last taken) first: by sequence, then
  // those named by local time, by their time; with their sizes. One pass over the folder's names
  // that keeps no more than `limit` entries, whatever the folder holds; no file is opened. Files
  // of other names are not listed, and never removed.
  std::vector<BackupEntry> List(std::size_t limit = kBackupsListed) const;

 private:
  // Calls `visit` with each backup of the folder, in the folder's order.
  template <typename Visit>
  void ForEachBackup(Visit visit) const;

  std::filesystem::path m_folder;
  WallClock m_now;
};

}  // namespace quenvar

#include "profile/BackupStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "profile/Utf8.h"

namespace quenvar {

namespace fs = std::filesystem;

namespace {

struct ReasonWords {
  BackupReason reason;
  std::string_view words;  // between the time and the mode
};
constexpr ReasonWords kReasonWords[] = {
    {BackupReason::Writing, " before writing "},
    {BackupReason::Resetting, " before resetting "},
};

// "2026-12-16T12-00-05": the stamp's length and the places of its separators.
constexpr std::size_t kStampSize = 19;
constexpr std::string_view kStampPattern = "dddd-dd-ddTdd-dd-dd";
static_assert(kStampPattern.size() == kStampSize);

std::string_view ReasonText(BackupReason reason) {
  for (const ReasonWords& row : kReasonWords) {
    if (row.reason == reason)
      return row.words;
  }
  return kReasonWords[0].words;
}

bool IsStamp(std::string_view text) {
  if (text.size() != kStampSize)
    return false;
  for (std::size_t i = 0; i < kStampSize; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kStampPattern[i] == 'd' ? !digit : text[i] != kStampPattern[i])
      return false;
  }
  return true;
}

std::string StampOf(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// Newest first: by time, then by the sequence within the second.
bool Newer(const BackupEntry& a, const BackupEntry& b) {
  if (a.stamp != b.stamp)
    return a.stamp > b.stamp;
  return a.sequence > b.sequence;
}

#if defined(_WIN32)
fs::path EnvironmentPath(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}
#else
fs::path EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}
#endif

}  // namespace

std::string BackupEntry::ShownTime() const {
  // "2026-12-16T12-00-05" -> "2026-12-16 12:00:05"
  std::string shown = stamp;
  if (shown.size() == kStampSize) {
    shown[10] = ' ';
    shown[13] = ':';
    shown[16] = ':';
  }
  return shown;
}

std::string BackupFileName(std::string_view stamp, int sequence, BackupReason reason, int mode) {
  std::string name(stamp);
  if (sequence > 1)
    name += "-" + std::to_string(sequence);
  name += ReasonText(reason);
  name += ModeName(mode);
  name += kProfileExtension;
  return name;
}

std::optional<BackupEntry> ParseBackupName(const fs::path& path) {
  const std::string name = PathUtf8(path.filename());
  if (name.size() < kStampSize || !IsStamp(std::string_view(name).substr(0, kStampSize)))
    return std::nullopt;
  BackupEntry entry;
  entry.path = path;
  entry.stamp = name.substr(0, kStampSize);
  std::size_t at = kStampSize;
  if (at < name.size() && name[at] == '-') {
    ++at;
    int sequence = 0;
    const std::size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - digits < 4) {
      sequence = sequence * 10 + (name[at] - '0');
      ++at;
    }
    if (at == digits || sequence < 2)
      return std::nullopt;
    entry.sequence = sequence;
  }
  // The rest must be exactly what BackupFileName writes for one reason and one mode.
  const std::string_view rest = std::string_view(name).substr(at);
  for (const ReasonWords& reason : kReasonWords) {
    for (int mode = 0; mode < kModeCount; ++mode) {
      std::string expected(reason.words);
      expected += ModeName(mode);
      expected += kProfileExtension;
      if (rest == expected) {
        entry.reason = reason.reason;
        entry.mode = mode;
        return entry;
      }
    }
  }
  return std::nullopt;
}

std::vector<ModeDifference> SetDifferences(const ProfileSet& a, const ProfileSet& b) {
  std::vector<ModeDifference> differences;
  for (int mode = 0; mode < kModeCount; ++mode) {
    const ModeBlock blockA = a.Block(mode);
    const ModeBlock blockB = b.Block(mode);
    if (blockA == blockB)
      continue;
    ModeDifference difference;
    difference.mode = mode;
    for (int tab = 0; tab < kProfileCount; ++tab) {
      const auto first = blockA.bytes.begin() + static_cast<std::ptrdiff_t>(RecordOffset(tab));
      if (!std::equal(first, first + kRecordSize,
                      blockB.bytes.begin() + static_cast<std::ptrdiff_t>(RecordOffset(tab))))
        difference.profiles.push_back(tab);
    }
    difference.afterRecords = !std::equal(blockA.bytes.begin() + kRecordsSize, blockA.bytes.end(),
                                          blockB.bytes.begin() + kRecordsSize);
    differences.push_back(std::move(difference));
  }
  return differences;
}

FileResult LoadBackup(const fs::path& path, ProfileSet& out) {
  return LoadProfileFile(path, out, LoadAccess::ReadOnly, FirstByte::Any);
}

fs::path DefaultBackupFolder() {
  const fs::path tail = fs::path("quenvar") / "backups";
#if defined(_WIN32)
  const fs::path local = EnvironmentPath(L"LOCALAPPDATA");
  if (!local.empty())
    return local / tail;
  const fs::path profile = EnvironmentPath(L"USERPROFILE");
  if (!profile.empty())
    return profile / "AppData" / "Local" / tail;
  return {};
#else
  // The XDG rule: a relative value is to be ignored.
  const fs::path state = EnvironmentPath("XDG_STATE_HOME");
  if (!state.empty() && state.is_absolute())
    return state / tail;
  const fs::path home = EnvironmentPath("HOME");
  if (!home.empty())
    return home / ".local" / "state" / tail;
  return {};
#endif
}

BackupStore::BackupStore(fs::path folder, WallClock now)
    : m_folder(std::move(folder)), m_now(std::move(now)) {
  if (!m_now)
    m_now = [] { return std::chrono::system_clock::now(); };
}

BackupResult BackupStore::Keep(const ProfileSet& set, BackupReason reason, int mode) {
  BackupResult result;
  if (m_folder.empty()) {
    result.file = {FileStatus::CannotCreate,
                   "no folder for backups: neither HOME nor "
                   "XDG_STATE_HOME is set"};
    return result;
  }
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  if (ec) {
    result.file = {FileStatus::CannotCreate, ec.message()};
    return result;
  }
  // The next sequence number of this second, whatever the other backups of it were taken
  // before, so that the newest always sorts first; an existing backup is never replaced.
  const std::string stamp = StampOf(m_now());
  int sequence = 1;
  ForEachBackup([&](BackupEntry&& entry) {
    if (entry.stamp == stamp)
      sequence = std::max(sequence, entry.sequence + 1);
  });
  fs::path target;
  for (; sequence <= kBackupsPerSecond; ++sequence) {
    const fs::path candidate = m_folder / BackupFileName(stamp, sequence, reason, mode);
    if (!fs::exists(fs::symlink_status(candidate, ec))) {
      target = candidate;
      break;
    }
  }
  if (target.empty()) {
    result.file = {FileStatus::CannotCreate, "too many backups within one second"};
    return result;
  }
  result.file = WriteProfileFileAtomically(target, set);
  if (!result.ok())
    return result;
  result.path = target;

  // The oldest beyond the limit go, each as soon as kBackupsKept newer ones have been seen: one
  // pass over the names, however many there are. A backup that cannot be removed stays; that
  // costs room only.
  NewestBackups newest(kBackupsKept);
  ForEachBackup([&](BackupEntry&& entry) {
    if (std::optional<BackupEntry> older = newest.Add(std::move(entry)))
      fs::remove(older->path, ec);
  });
  return result;
}

template <typename Visit>
void BackupStore::ForEachBackup(Visit visit) const {
  std::error_code ec;
  if (m_folder.empty())
    return;
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec))
      continue;
    if (std::optional<BackupEntry> entry = ParseBackupName(it->path()))
      visit(std::move(*entry));
  }
}

std::vector<BackupEntry> BackupStore::List(std::size_t limit) const {
  NewestBackups newest(limit);
  ForEachBackup([&](BackupEntry&& entry) { newest.Add(std::move(entry)); });
  std::vector<BackupEntry> entries = std::move(newest).Take();
  std::error_code ec;
  for (BackupEntry& entry : entries) {
    const std::uintmax_t size = fs::file_size(entry.path, ec);
    entry.size = ec ? 0 : size;
  }
  return entries;
}

NewestBackups::NewestBackups(std::size_t limit) : m_limit(limit) {}

std::optional<BackupEntry> NewestBackups::Add(BackupEntry entry) {
  if (m_limit == 0)
    return entry;
  // A heap with the oldest kept on top: Newer orders it.
  m_entries.push_back(std::move(entry));
  std::push_heap(m_entries.begin(), m_entries.end(), Newer);
  if (m_entries.size() <= m_limit)
    return std::nullopt;
  std::pop_heap(m_entries.begin(), m_entries.end(), Newer);
  BackupEntry oldest = std::move(m_entries.back());
  m_entries.pop_back();
  return oldest;
}

std::vector<BackupEntry> NewestBackups::Take() && {
  std::sort(m_entries.begin(), m_entries.end(), Newer);
  return std::move(m_entries);
}

}  // namespace quenvar

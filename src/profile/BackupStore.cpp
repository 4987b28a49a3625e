#include "profile/BackupStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "profile/Utf8.h"

namespace quenvar {

namespace fs = std::filesystem;

namespace {

// Rows serve both writing and parsing names, so changing the words leaves files already named with
// the old ones unrecognised.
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
// After a UTC stamp, before the folder's sequence number.
constexpr std::string_view kUtcMark = "Z-";

std::string_view ReasonText(BackupReason reason) {
  for (const ReasonWords& row : kReasonWords) {
    if (row.reason == reason)
      return row.words;
  }
  return kReasonWords[0].words;
}

// Checks the shape only, not the calendar: month 13 passes.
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

// The stamp of a broken-down time.
std::string StampText(const std::tm& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

std::string UtcStampOf(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  return StampText(utc);
}

// The number at `at` in `name`: 1 to `most` digits, no leading zero, at least `least`; `at`
// moves past it. Nothing when there is no such number there.
std::optional<int> SequenceAt(const std::string& name, std::size_t& at, int least, int most) {
  constexpr std::size_t kMostDigits = 9;  // fits an int
  const std::size_t first = at;
  long long value = 0;
  while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - first < kMostDigits) {
    value = value * 10 + (name[at] - '0');
    ++at;
  }
  if (at == first || name[first] == '0' ||
      (at < name.size() && name[at] >= '0' && name[at] <= '9') || value < least || value > most) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// Newest first: every backup named by UTC by its sequence; those named by local time after
// them, by time and the sequence within the second.
bool Newer(const BackupEntry& a, const BackupEntry& b) {
  if (a.utc != b.utc)
    return a.utc;
  if (a.utc && a.sequence != b.sequence)
    return a.sequence > b.sequence;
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
  std::string shown = stamp;
  if (utc && shown.size() == kStampSize) {
    // UTC -> the local time of that instant.
    const auto field = [&](std::size_t at, std::size_t size) {
      return std::stoi(shown.substr(at, size));
    };
    const std::chrono::year_month_day day{std::chrono::year(field(0, 4)),
                                          std::chrono::month(static_cast<unsigned>(field(5, 2))),
                                          std::chrono::day(static_cast<unsigned>(field(8, 2)))};
    if (day.ok()) {
      const auto when = std::chrono::sys_days(day) + std::chrono::hours(field(11, 2)) +
                        std::chrono::minutes(field(14, 2)) + std::chrono::seconds(field(17, 2));
      const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
      std::tm local{};
#if defined(_WIN32)
      localtime_s(&local, &seconds);
#else
      localtime_r(&seconds, &local);
#endif
      shown = StampText(local);
    }
  }
  // "2026-12-16T12-00-05" -> "2026-12-16 12:00:05"
  if (shown.size() == kStampSize) {
    shown[10] = ' ';
    shown[13] = ':';
    shown[16] = ':';
  }
  return shown;
}

std::string BackupFileName(std::string_view utcStamp, int sequence, BackupReason reason, int mode) {
  std::string name(utcStamp);
  name += kUtcMark;
  name += std::to_string(sequence);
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
  std::optional<int> sequence = 1;
  if (std::string_view(name).substr(at).starts_with(kUtcMark)) {
    at += kUtcMark.size();
    sequence = SequenceAt(name, at, 1, std::numeric_limits<int>::max());
  } else {
    entry.utc = false;
    if (at < name.size() && name[at] == '-') {
      ++at;
      sequence = SequenceAt(name, at, 2, kBackupsPerSecond);
    }
  }
  if (!sequence)
    return std::nullopt;
  entry.sequence = *sequence;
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

// Skips equal blocks, then compares record by record to name the tabs. Twelve records of 76 bytes
// end at 912, so a change at byte 950 alone sets afterRecords and lists no profile.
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

// A store given the empty result lists nothing and refuses to keep, so nothing lands in the
// working directory.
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
  // The default argument is an empty function, which would throw when Keep calls it.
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
  // The folder's next sequence number: one more than any backup's in it, so that the newest
  // sorts first whatever the clock says; an existing file is never replaced.
  const std::string stamp = UtcStampOf(m_now());
  int last = 0;  // the folder's sequence: the highest any backup named by UTC carries
  ForEachBackup([&](BackupEntry&& entry) {
    if (entry.utc)
      last = std::max(last, entry.sequence);
  });
  fs::path target;
  for (int tries = 0; tries < kBackupsPerSecond && last < std::numeric_limits<int>::max();
       ++tries) {
    const fs::path candidate = m_folder / BackupFileName(stamp, ++last, reason, mode);
    if (!fs::exists(fs::symlink_status(candidate, ec))) {
      target = candidate;
      break;
    }
  }
  if (target.empty()) {
    result.file = {FileStatus::CannotCreate, "no free backup name in " + PathUtf8(m_folder)};
    return result;
  }
  result.file = WriteProfileFileAtomically(target, set);
  if (!result.ok())
    return result;
  result.path = target;

  // The oldest beyond the limit go, each as soon as kBackupsKept newer ones have been seen: one
  // pass over the names, however many there are; the one just written is never among them. A
  // backup that cannot be removed stays; that costs room only.
  NewestBackups newest(kBackupsKept);
  ForEachBackup([&](BackupEntry&& entry) {
    if (std::optional<BackupEntry> older = newest.Add(std::move(entry));
        older && older->path != target)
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

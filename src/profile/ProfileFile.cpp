#include "profile/ProfileFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "profile/FileReplace.h"
#include "profile/ProfileFileTesting.h"
#include "profile/Translatable.h"

#if defined(__unix__) || defined(__APPLE__)
#define QUENVAR_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define QUENVAR_POSIX_FILES 0
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif
#endif

namespace quenvar {
namespace fs = std::filesystem;

namespace {

// Tries to find a free name for the temporary file before save-as gives up.
constexpr int kTempNameAttempts = 16;
// An error of our own beside the errno values: the path names a device, a pipe or the like.
constexpr int kNotRegularFile = -1;

FileFaultHook g_faultHook = nullptr;

// 0, or the errno value that a test wants this step to fail with.
int InjectedError(FileStep step) {
  return g_faultHook != nullptr ? g_faultHook(step) : 0;
}

std::string Reason(int error) {
  if (error == kNotRegularFile)
    return "Not a regular file";
  return std::generic_category().message(error);
}

FileResult Failure(FileStatus status, std::string reason) {
  return {status, std::move(reason)};
}

// errno after a failed call, never 0 (some C libraries leave it unset after a stdio failure).
int LastError() {
  return errno != 0 ? errno : EIO;
}

// One open file. Every operation returns 0 or the errno value of its failure. A file still open
// at destruction is closed without looking at the result: only a failure path gets there, and
// that path has already reported the error that matters.
class NativeFile {
 public:
  NativeFile() = default;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { Abandon(); }

  // Closes the file if it is still open, without looking at the result.
  void Abandon() {
    if (IsOpen())
      (void)Close();
  }

  // An existing regular file, not truncated: for reading and writing (stdio's "rb+"), or for
  // reading only ("rb").
  int OpenExisting(const fs::path& path, bool writable = true);
  // A new file that must not exist yet (stdio's "wbx").
  int CreateNew(const fs::path& path);
  // Reads up to `size` bytes, stopping early at the end of the file or at the first error
  // (`error` then holds it). Returns how many bytes were read.
  std::size_t Read(Byte* dst, std::size_t size, int& error);
  // Writes all `size` bytes from the start of the file; what follows them stays.
  int WriteAtStart(const Byte* src, std::size_t size);
  int Sync();
  int Close();

 private:
#if QUENVAR_POSIX_FILES
  bool IsOpen() const {
    return m_fd >= 0;
  }
  int m_fd = -1;
#else
  bool IsOpen() const {
    return m_file != nullptr;
  }
  std::FILE* m_file = nullptr;
#endif
};

#if QUENVAR_POSIX_FILES

int NativeFile::OpenExisting(const fs::path& path, bool writable) {
  // Non-blocking until the file is known to be a regular one: opening a FIFO or a terminal
  // for reading would otherwise wait for a writer before the check below could refuse it.
  const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return LastError();
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = LastError();
    ::close(fd);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = LastError();
    ::close(fd);
    return error;
  }
  m_fd = fd;
  return 0;
}

int NativeFile::CreateNew(const fs::path& path) {
  constexpr mode_t kNewFileMode = 0666;  // less the umask, as stdio creates files
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0)
    return LastError();
  m_fd = fd;
  return 0;
}

std::size_t NativeFile::Read(Byte* dst, std::size_t size, int& error) {
  std::size_t done = 0;
  error = 0;
  while (done < size) {
    const ssize_t n = ::read(m_fd, dst + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      error = LastError();
      break;
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

int NativeFile::WriteAtStart(const Byte* src, std::size_t size) {
  if (::lseek(m_fd, 0, SEEK_SET) != 0)
    return LastError();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_fd, src + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return LastError();
    if (n == 0)
      return EIO;  // no progress and no reason: do not spin
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int NativeFile::Sync() {
  return ::fsync(m_fd) == 0 ? 0 : LastError();
}

int NativeFile::Close() {
  const int fd = m_fd;
  m_fd = -1;
  // The descriptor is gone after close() whatever it returns, EINTR included: never retry.
  return ::close(fd) == 0 ? 0 : LastError();
}

// Makes a rename inside `folder` durable. Best effort: the rename has already happened, so the
// target holds the new bytes whatever this returns.
void SyncFolder(const fs::path& folder) {
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  (void)::fsync(fd);
  ::close(fd);
}

#else  // stdio, for systems without POSIX descriptors (Windows)

// 0 with `file` open, or the errno value of the failure.
int OpenStdio(const fs::path& path, const char* mode, const wchar_t* wideMode, std::FILE*& file) {
#if defined(_WIN32)
  (void)mode;
  return ::_wfopen_s(&file, path.c_str(), wideMode);
#else
  (void)wideMode;
  errno = 0;
  file = std::fopen(path.string().c_str(), mode);
  return file != nullptr ? 0 : LastError();
#endif
}

int NativeFile::OpenExisting(const fs::path& path, bool writable) {
  std::error_code ec;
  if (fs::is_directory(path, ec))
    return EISDIR;
  return writable ? OpenStdio(path, "rb+", L"rb+", m_file) : OpenStdio(path, "rb", L"rb", m_file);
}

int NativeFile::CreateNew(const fs::path& path) {
#if defined(_WIN32)
  // msvcrt.dll ignores stdio's "x" and truncates a file that exists; only the low-level open
  // refuses a name that is taken (EEXIST).
  int fd = -1;
  if (const errno_t error = ::_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY,
                                        _SH_DENYNO, _S_IREAD | _S_IWRITE))
    return error;
  errno = 0;
  m_file = ::_fdopen(fd, "r+b");
  if (m_file == nullptr) {
    const int error = LastError();
    ::_close(fd);
    return error;
  }
  return 0;
#else
  return OpenStdio(path, "wbx", L"wbx", m_file);
#endif
}

std::size_t NativeFile::Read(Byte* dst, std::size_t size, int& error) {
  errno = 0;
  const std::size_t done = std::fread(dst, 1, size, m_file);
  error = (done < size && std::ferror(m_file)) ? LastError() : 0;
  return done;
}

int NativeFile::WriteAtStart(const Byte* src, std::size_t size) {
  errno = 0;
  if (std::fseek(m_file, 0, SEEK_SET) != 0)
    return LastError();
  if (std::fwrite(src, 1, size, m_file) != size)
    return LastError();
  return 0;
}

int NativeFile::Sync() {
  errno = 0;
  if (std::fflush(m_file) != 0)
    return LastError();
#if defined(_WIN32)
  if (::_commit(::_fileno(m_file)) != 0)
    return LastError();
#endif
  return 0;
}

int NativeFile::Close() {
  std::FILE* file = m_file;
  m_file = nullptr;
  errno = 0;
  return std::fclose(file) == 0 ? 0 : LastError();
}

void SyncFolder(const fs::path&) {}

#endif

// Each step first asks the test seam, then the system.
int OpenStep(NativeFile& file, const fs::path& path, bool writable = true) {
  if (const int injected = InjectedError(FileStep::Open))
    return injected;
  return file.OpenExisting(path, writable);
}

int WriteStep(NativeFile& file, std::span<const Byte> bytes) {
  if (const int injected = InjectedError(FileStep::Write))
    return injected;
  return file.WriteAtStart(bytes.data(), bytes.size());
}

int SyncStep(NativeFile& file) {
  if (const int injected = InjectedError(FileStep::Sync))
    return injected;
  return file.Sync();
}

// The file is closed either way.
int CloseStep(NativeFile& file) {
  const int injected = InjectedError(FileStep::Close);
  const int error = file.Close();
  return injected != 0 ? injected : error;
}

// A name beside `target` that is unlikely to be taken: ".name.<number>.tmp". CreateNew refuses
// a name that exists, so a clash costs one more attempt, never a file.
fs::path TempNameBeside(const fs::path& target, int attempt) {
  static unsigned long long s_counter = 0;
  const auto ticks =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long number = ticks ^ (++s_counter << 48) ^ static_cast<unsigned>(attempt);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%llx.tmp", number);
  fs::path leaf(".");
  leaf += target.filename();
  leaf += suffix;
  return target.parent_path() / leaf;
}

// Where a write to `path` lands: the file at the end of its chain of symbolic links, whether or
// not that file exists yet; `path` itself when it is no link. A chain longer than the system
// would follow is left to the rename, which then replaces the first link.
fs::path LinkTarget(const fs::path& path) {
  constexpr int kMaxLinkHops = 40;  // the kernel's own limit on links in one lookup
  fs::path current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(current, ec))
      return current;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec)
      return path;
    // A relative link is read from the folder that holds it.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return path;
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

FileFaultHook SetFileFaultHook(FileFaultHook hook) {
  const FileFaultHook previous = g_faultHook;
  g_faultHook = hook;
  return previous;
}

FileResult LoadProfileFile(const fs::path& path, ProfileSet& out, LoadAccess access,
                           FirstByte first) {
  NativeFile file;
  if (const int error = OpenStep(file, path, access == LoadAccess::ReadWrite))
    return Failure(FileStatus::CannotOpen, Reason(error));

  ProfileSet loaded;
  int readError = InjectedError(FileStep::Read);
  const std::size_t count =
      readError != 0 ? 0 : file.Read(loaded.bytes.data(), loaded.bytes.size(), readError);
  // Nothing was written, so a failing close cannot have cost anything.
  (void)file.Close();

  // A read error ends the reading; the bytes before it still count.
  if (count < kSetSize) {
    if (readError != 0)
      return Failure(FileStatus::ReadError, Reason(readError));
    return Failure(FileStatus::WrongFormat, "the file holds " + std::to_string(count) +
                                                " bytes, fewer than " + std::to_string(kSetSize));
  }
  if (first == FirstByte::Checked && loaded.bytes[0] < kMinFirstByte)
    return Failure(FileStatus::WrongFormat, "the first byte is " + std::to_string(loaded.bytes[0]) +
                                                ", below " + std::to_string(kMinFirstByte));
  out = loaded;
  return {};
}

FileResult SaveProfileFileInPlace(const fs::path& path, const ProfileSet& set) {
  NativeFile file;
  if (const int error = OpenStep(file, path))
    return Failure(FileStatus::CannotOpen, Reason(error));
  if (const int error = WriteStep(file, set.bytes))
    return Failure(FileStatus::WriteError, Reason(error));
  if (const int error = SyncStep(file))
    return Failure(FileStatus::WriteError, Reason(error));
  if (const int error = CloseStep(file))
    return Failure(FileStatus::WriteError, Reason(error));
  return {};
}

fs::path SaveAsPath(const fs::path& chosen) {
  // Compared in the path's own characters, so no conversion can fail on any system.
  using Char = fs::path::value_type;
  const fs::path::string_type& name = chosen.native();
  bool hasExtension = name.size() >= kProfileExtension.size();
  for (std::size_t i = 0; hasExtension && i < kProfileExtension.size(); ++i) {
    Char c = name[name.size() - kProfileExtension.size() + i];
    if (c >= Char('A') && c <= Char('Z'))
      c = static_cast<Char>(c - Char('A') + Char('a'));
    hasExtension = c == static_cast<Char>(kProfileExtension[i]);
  }
  if (hasExtension)
    return chosen;
  fs::path path = chosen;
  path += kProfileExtension;
  return path;
}

FileResult WriteProfileFileAtomically(const fs::path& path, const ProfileSet& set) {
  return WriteFileAtomically(path, set.bytes);
}

FileResult WriteFileAtomically(const fs::path& path, std::span<const Byte> bytes) {
  std::error_code ec;
  // A link stays a link: the new bytes replace the file it points to, as a rewrite would, and a
  // dangling link gets its target created.
  const fs::path target = LinkTarget(path);
  // Only a regular file is replaced: a rename over a FIFO, a device or a socket would put a
  // plain file in its place and cut off whatever reads from it.
  const fs::file_status existing = fs::status(target, ec);
  if (fs::is_directory(existing))
    return Failure(FileStatus::CannotCreate, Reason(EISDIR));
  if (fs::exists(existing) && !fs::is_regular_file(existing))
    return Failure(FileStatus::CannotCreate, Reason(kNotRegularFile));
  // A write-protected file stays, as it would for a rewrite; the rename alone would not stop.
  int writable = InjectedError(FileStep::Writable);
#if QUENVAR_POSIX_FILES
  if (writable == 0 && ::access(target.c_str(), W_OK) != 0 && errno != ENOENT)
    writable = LastError();
#endif
  if (writable != 0)
    return Failure(FileStatus::CannotCreate, Reason(writable));

  NativeFile file;
  fs::path temp;
  int error = InjectedError(FileStep::CreateTemp);
  if (error == 0) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
      temp = TempNameBeside(target, attempt);
      error = file.CreateNew(temp);
      if (error != EEXIST)
        break;
    }
  }
  if (error != 0)
    return Failure(FileStatus::CannotCreate, Reason(error));
#if QUENVAR_POSIX_FILES
  // A replaced file keeps its permissions, as it would when rewritten in place. Best effort: the
  // new file is correct without them.
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old))
    fs::permissions(temp, old.permissions(), ec);
#endif

  // Until the rename the target has not been touched: any failure removes the temporary file
  // (closed first, as some systems refuse to remove an open file) and leaves the target as it was.
  std::optional<std::string> failure;
  if (const int write = WriteStep(file, bytes)) {
    failure = Reason(write);
  } else if (const int sync = SyncStep(file)) {
    failure = Reason(sync);
  } else if (const int close = CloseStep(file)) {
    failure = Reason(close);
  } else if (const int injected = InjectedError(FileStep::Rename)) {
    failure = Reason(injected);
  } else {
#if defined(_WIN32)
    if (std::string reason; !ReplaceWithFile(temp, target, reason))
      failure = std::move(reason);
#else
    fs::rename(temp, target, ec);
    if (ec)
      failure = ec.message();
#endif
  }
  if (failure) {
    file.Abandon();
    RemoveQuietly(temp);
    return Failure(FileStatus::WriteError, std::move(*failure));
  }
  SyncFolder(target.parent_path());
  return {};
}

std::string_view Describe(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return "ok";
    case FileStatus::CannotOpen:
      return QUENVAR_TR_NOOP("Quenvar", "cannot open the file");
    case FileStatus::CannotCreate:
      return QUENVAR_TR_NOOP("Quenvar", "cannot create the file");
    case FileStatus::ReadError:
      return QUENVAR_TR_NOOP("Quenvar", "cannot read the file");
    case FileStatus::WriteError:
      return QUENVAR_TR_NOOP("Quenvar", "cannot write the file");
    case FileStatus::WrongFormat:
      return QUENVAR_TR_NOOP("Quenvar", "not a profile file");
  }
  return "unknown";
}

}  // namespace quenvar

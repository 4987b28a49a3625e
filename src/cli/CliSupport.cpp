#include "cli/CliSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define QUENVAR_POSIX_READ 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define QUENVAR_POSIX_READ 0
#endif

#include "cli/Cli.h"
#include "profile/ProfileFile.h"

namespace quenvar {
namespace {

std::string NotRegularReason(bool folder) {
  return folder ? "is a folder, not a file"
                : "is not a regular file (a device, a pipe or the like); only files can be read";
}

std::string TooLargeReason() {
  return "is larger than " + std::to_string(kMaxReadFileSize / (1024 * 1024)) +
         " MiB, far more than any file this program writes; not read";
}

std::string FileProblem(const FileResult& result) {
  if (result.status == FileStatus::WrongFormat)
    return std::string(kWrongFormatText);
  std::string text(Describe(result.status));
  if (!result.reason.empty())
    text += ": " + result.reason;
  return text;
}

}  // namespace

void Complain(std::ostream& err, std::string_view message) {
  err << kProgramName << ": " << message << '\n';
}

int UsageError(std::ostream& err, std::string_view message) {
  Complain(err, message);
  err << "Try '" << kProgramName << " --help'.\n";
  return kExitUsage;
}

std::string PathText(const std::filesystem::path& path) {
  return path.string();
}

bool ReadSetFile(const std::filesystem::path& path, ProfileSet& set, std::ostream& err) {
  // Read-only, unlike the window program's load: the command line also reads files it may not
  // write (a shared backup, a read-only folder).
  const FileResult result = LoadProfileFile(path, set, LoadAccess::ReadOnly);
  if (result.ok())
    return true;
  Complain(err, PathText(path) + ": " + FileProblem(result));
  return false;
}

bool WriteSetFile(const std::filesystem::path& path, const ProfileSet& set, std::ostream& err) {
  const FileResult result = WriteProfileFileAtomically(path, set);
  if (result.ok())
    return true;
  Complain(err, PathText(path) + ": " + FileProblem(result));
  return false;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& reason) {
  std::string content;
#if QUENVAR_POSIX_READ
  // Non-blocking, so that a FIFO without a writer is refused instead of waited on; the checks
  // are made on the opened descriptor, so the file cannot be swapped between check and read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = NotRegularReason(S_ISDIR(info.st_mode));
    ::close(fd);
    return false;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadFileSize) {
    reason = TooLargeReason();
    ::close(fd);
    return false;
  }
  // The size is checked again while reading: a file that grows meanwhile is still refused.
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    if (done == content.size()) {
      if (content.size() > kMaxReadFileSize)
        break;
      content.resize(std::min<std::size_t>(content.size() + kChunk, kMaxReadFileSize + 1));
    }
    const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done > kMaxReadFileSize) {
    reason = TooLargeReason();
    return false;
  }
  content.resize(done);
#else
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    reason = NotRegularReason(std::filesystem::is_directory(status));
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  if (size > kMaxReadFileSize) {
    reason = TooLargeReason();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  // One byte more than the size found, so that a file that grew meanwhile is noticed.
  content.resize(static_cast<std::size_t>(size) + 1);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (in.bad()) {
    reason = "read error";
    return false;
  }
  const auto done = static_cast<std::size_t>(in.gcount());
  if (done > size) {
    reason = "changed while it was read; try again";
    return false;
  }
  content.resize(done);
#endif
  bytes = std::move(content);
  return true;
}

bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text,
                             std::string& reason) {
  const FileResult result =
      WriteFileAtomically(path, std::span(reinterpret_cast<const Byte*>(text.data()), text.size()));
  if (result.ok())
    return true;
  reason = FileProblem(result);
  return false;
}

}  // namespace quenvar

#include "cli/CliSupport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define QUENVAR_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define QUENVAR_POSIX_FILES 0
#endif

#include "cli/Cli.h"
#include "cli/TerminalProgress.h"
#include "profile/ProfileFile.h"

namespace quenvar {
namespace {

std::string NotRegularReason(bool folder) {
  return folder ? "is a folder, not a file"
                : "is not a regular file (a device, a pipe or the like); only files can be read";
}

std::string TooLargeReason() {
  return "is larger than " + std::to_string(kMaxReadFileMiB) +
         " MiB, far more than any file this program writes; not read";
}

namespace fs = std::filesystem;

// The names of this process's standard output, besides "-".
constexpr std::array<std::string_view, 3> kStdoutNames = {"/dev/stdout", "/dev/fd/1",
                                                          "/proc/self/fd/1"};
// The kernel's own limit on links in one lookup; a longer chain is left to the system to refuse.
constexpr int kMaxLinkHops = 40;
// Bytes a streaming output gathers before it writes them.
constexpr std::size_t kStreamBufferSize = 4096;
// Folders whose entries stand for open descriptors: a name there is written into, whatever the
// descriptor leads to (a file opened by the shell's ">>" must not be replaced or cut short).
constexpr std::array<std::string_view, 2> kDescriptorFolders = {"/dev/fd/", "/proc/self/fd/"};

bool IsStdoutName(std::string_view name) {
  return name == "-" ||
         std::find(kStdoutNames.begin(), kStdoutNames.end(), name) != kStdoutNames.end();
}

// The names a path passes through while its links are followed, the path itself first.
std::vector<fs::path> LinkChain(const fs::path& path) {
  std::vector<fs::path> chain = {path};
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    const fs::path& current = chain.back();
    if (!fs::is_symlink(current, ec))
      break;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec)
      break;
    // A relative link is read from the folder that holds it.
    chain.push_back(next.is_absolute() ? next : current.parent_path() / next);
  }
  return chain;
}

bool NamesADescriptor(const fs::path& path) {
  for (const fs::path& hop : LinkChain(path)) {
    const std::string text = hop.lexically_normal().generic_string();
    for (const std::string_view folder : kDescriptorFolders) {
      if (text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0)
        return true;
    }
  }
  return false;
}

// The file a name leads to once its links are followed, spelled canonically as far as it exists.
fs::path CanonicalTarget(const fs::path& path) {
  const fs::path last = LinkChain(path).back();
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(last, ec), ec);
  return ec ? last.lexically_normal() : canonical;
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

void AppendUsageRow(std::string& usage, std::string_view synopsis, std::string_view help) {
  constexpr std::string_view kIndent = "  ";
  constexpr std::size_t kMinGap = 2;
  usage += kIndent;
  usage += synopsis;
  if (kIndent.size() + synopsis.size() + kMinGap > kUsageHelpColumn) {
    usage += '\n';
    usage.append(kUsageHelpColumn, ' ');
  } else {
    usage.append(kUsageHelpColumn - kIndent.size() - synopsis.size(), ' ');
  }
  for (const char c : help) {
    usage += c;
    if (c == '\n')
      usage.append(kUsageHelpColumn, ' ');
  }
  usage += '\n';
}

void Complain(std::ostream& err, std::string_view message) {
  if (&err == &std::cerr)
    TerminalProgress::ClearShown();
  err << kProgramName << ": " << message << '\n';
}

int UsageError(std::ostream& err, std::string_view message) {
  Complain(err, message);
  err << "Try '" << kProgramName << " --help'.\n";
  return kExitUsage;
}

std::string PathText(const std::filesystem::path& path) {
  return PathUtf8(path);
}

bool IsWindowsDeviceName(std::string_view name) {
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
  };
  const std::string whole = lower(name);
  if (whole.rfind("\\\\.\\", 0) == 0 || whole.rfind("//./", 0) == 0 || whole == "conout$" ||
      whole == "conin$") {
    return true;
  }
  // The last part of the path, up to its first dot or colon, trailing spaces dropped.
  std::string base = whole.substr(
      whole.find_last_of("\\/") == std::string::npos ? 0 : whole.find_last_of("\\/") + 1);
  base = base.substr(0, base.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ')
    base.pop_back();
  static constexpr std::string_view kDevices[] = {"nul", "con", "prn", "aux"};
  for (const std::string_view device : kDevices) {
    if (base == device)
      return true;
  }
  return base.size() == 4 && (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) &&
         base[3] >= '1' && base[3] <= '9';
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
#if QUENVAR_POSIX_FILES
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
  constexpr std::size_t kChunk = std::size_t{64} * 1024;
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

Output ClassifyOutput(std::string_view name) {
  Output output;
  output.name = std::string(name);
  if (IsStdoutName(name)) {
    output.kind = OutputKind::Stdout;
    return output;
  }
  output.path = PathFromUtf8(output.name);
#if defined(_WIN32)
  // The reserved names are devices in every folder; the file system knows nothing of them.
  if (IsWindowsDeviceName(name)) {
    output.kind = OutputKind::Stream;
    return output;
  }
#endif
  std::error_code ec;
  const fs::file_status status = fs::status(output.path, ec);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::none:  // cannot be looked at: the writer says why
      output.kind = OutputKind::Replace;
      break;
    case fs::file_type::regular:
      output.kind = NamesADescriptor(output.path) ? OutputKind::Stream : OutputKind::Replace;
      break;
    case fs::file_type::fifo:
    case fs::file_type::character:
      output.kind = OutputKind::Stream;
      break;
    case fs::file_type::directory:
      output.kind = OutputKind::Refused;
      output.refusal = "is a folder";
      break;
    case fs::file_type::block:
      output.kind = OutputKind::Refused;
      output.refusal = "is a block device";
      break;
    case fs::file_type::socket:
      output.kind = OutputKind::Refused;
      output.refusal = "is a socket";
      break;
    default:
      output.kind = OutputKind::Refused;
      output.refusal = "is of a kind that cannot be written";
      break;
  }
  return output;
}

bool CheckOutputKind(const Output& output, std::ostream& err) {
  if (output.kind != OutputKind::Refused)
    return true;
  Complain(err, output.name + ": " + output.refusal +
                    "; an output must be a file, a FIFO, a character device or standard output "
                    "('-')");
  return false;
}

// Writes into an existing FIFO or device (or the file behind a descriptor's name) without
// replacing it. Appends, so that a file the shell opened with ">>" keeps what it holds.
class StreamWriter {
 public:
  StreamWriter() = default;
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;
  ~StreamWriter() { (void)Close(); }

  // `create`: a missing regular file is made and an existing one emptied (the trace).
  bool Open(const fs::path& path, bool create, std::string& reason) {
#if QUENVAR_POSIX_FILES
    constexpr mode_t kNewFileMode = 0666;  // less the umask
    // A FIFO waits here for its reader, as it would for the shell's ">".
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT | O_TRUNC : O_APPEND);
    int fd = -1;
    do {
      fd = ::open(path.c_str(), flags, kNewFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISBLK(info.st_mode) || S_ISDIR(info.st_mode)) {
      reason = "is no longer a file, a FIFO or a character device";
      ::close(fd);
      return false;
    }
    m_fd = fd;
#else
#if defined(_WIN32)
    if (const int error = ::_wfopen_s(&m_file, path.c_str(), create ? L"wb" : L"ab")) {
      m_file = nullptr;
      reason = std::strerror(error);
      return false;
    }
#else
    m_file = std::fopen(path.string().c_str(), create ? "wb" : "ab");
    if (m_file == nullptr) {
      reason = std::strerror(errno);
      return false;
    }
#endif
#endif
    return true;
  }

  // 0, or the errno value of the failure.
  int Write(const char* data, std::size_t size) {
#if QUENVAR_POSIX_FILES
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(m_fd, data + done, size - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        return errno;
      if (n == 0)
        return EIO;  // no progress and no reason: do not spin
      done += static_cast<std::size_t>(n);
    }
    return 0;
#else
    errno = 0;
    if (std::fwrite(data, 1, size, m_file) != size || std::fflush(m_file) != 0)
      return errno != 0 ? errno : EIO;
    return 0;
#endif
  }

  // 0, or the errno value of a failed close (a file system may report a lost write only then).
  int Close() {
#if QUENVAR_POSIX_FILES
    if (m_fd < 0)
      return 0;
    const int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone after close() whatever it returns: never retry.
    return ::close(fd) == 0 ? 0 : errno;
#else
    if (m_file == nullptr)
      return 0;
    std::FILE* file = m_file;
    m_file = nullptr;
    errno = 0;
    return std::fclose(file) == 0 ? 0 : (errno != 0 ? errno : EIO);
#endif
  }

 private:
#if QUENVAR_POSIX_FILES
  int m_fd = -1;
#else
  std::FILE* m_file = nullptr;
#endif
};

bool WriteOutput(const Output& output, std::string_view bytes, std::ostream& out,
                 std::ostream& err) {
  switch (output.kind) {
    case OutputKind::Refused:
      return CheckOutputKind(output, err);
    case OutputKind::Stdout:
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) {
        Complain(err, output.name + ": standard output could not be written");
        return false;
      }
      return true;
    case OutputKind::Replace: {
      std::string reason;
      if (WriteTextFileAtomically(output.path, bytes, reason))
        return true;
      Complain(err, output.name + ": " + reason);
      return false;
    }
    case OutputKind::Stream:
      break;
  }
  StreamWriter writer;
  std::string reason;
  if (!writer.Open(output.path, /*create=*/false, reason)) {
    Complain(err, output.name + ": " + reason);
    return false;
  }
  int error = writer.Write(bytes.data(), bytes.size());
  const int closed = writer.Close();
  if (error == 0)
    error = closed;
  if (error != 0) {
    Complain(err, output.name + ": cannot write: " + std::strerror(error));
    return false;
  }
  return true;
}

// Gathers what the trace writes and hands it to a StreamWriter; keeps the first failure.
class StreamingOutput::Buffer final : public std::streambuf {
 public:
  bool Open(const fs::path& path, bool create, std::string& reason) {
    if (!m_writer.Open(path, create, reason))
      return false;
    setp(m_data.data(), m_data.data() + m_data.size());
    return true;
  }

  bool Finish(std::string& reason) {
    Drain();
    const int closed = m_writer.Close();
    if (m_error == 0)
      m_error = closed;
    if (m_error == 0)
      return true;
    reason = std::strerror(m_error);
    return false;
  }

 protected:
  int_type overflow(int_type c) override {
    Drain();
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    Drain();
    return m_error == 0 ? 0 : -1;
  }

 private:
  // After a failure the rest is dropped: the first reason is the one worth telling.
  void Drain() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size > 0 && m_error == 0)
      m_error = m_writer.Write(pbase(), size);
    setp(m_data.data(), m_data.data() + m_data.size());
  }

  StreamWriter m_writer;
  std::array<char, kStreamBufferSize> m_data{};
  int m_error = 0;
};

StreamingOutput::StreamingOutput() = default;
StreamingOutput::~StreamingOutput() = default;

bool StreamingOutput::Open(const Output& output, std::ostream& out, std::string& reason) {
  switch (output.kind) {
    case OutputKind::Refused:
      reason = output.refusal;
      return false;
    case OutputKind::Stdout:
      m_stdout = &out;
      return true;
    case OutputKind::Replace:
    case OutputKind::Stream:
      break;
  }
  auto buffer = std::make_unique<Buffer>();
  if (!buffer->Open(output.path, output.kind == OutputKind::Replace, reason))
    return false;
  m_buffer = std::move(buffer);
  m_stream = std::make_unique<std::ostream>(m_buffer.get());
  return true;
}

std::ostream& StreamingOutput::Stream() {
  return m_stdout != nullptr ? *m_stdout : *m_stream;
}

bool StreamingOutput::Finish(std::string& reason) {
  if (m_stdout != nullptr) {
    m_stdout->flush();
    if (*m_stdout)
      return true;
    reason = "standard output could not be written";
    return false;
  }
  if (!m_buffer)
    return true;
  m_stream->flush();
  const bool ok = m_buffer->Finish(reason);
  m_stream.reset();
  m_buffer.reset();
  return ok;
}

bool SameFile(std::string_view a, std::string_view b) {
  if (IsStdoutName(a) && IsStdoutName(b))
    return true;
  if (a == "-" || b == "-")
    return false;
  const fs::path pa = PathFromUtf8(a);
  const fs::path pb = PathFromUtf8(b);
#if QUENVAR_POSIX_FILES
  // stat opens nothing, so a FIFO or a device is compared without waiting on it.
  struct stat sa {};
  struct stat sb {};
  const bool hasA = ::stat(pa.c_str(), &sa) == 0;
  const bool hasB = ::stat(pb.c_str(), &sb) == 0;
  if (hasA && hasB)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
  std::error_code ec;
  if (fs::exists(pa, ec) && fs::exists(pb, ec)) {
    const bool same = fs::equivalent(pa, pb, ec);
    return !ec && same;
  }
#endif
  // A file about to be made has no identity yet: compare where the names lead.
  return CanonicalTarget(pa) == CanonicalTarget(pb);
}

bool CheckFilesApart(std::span<const NamedFile> files, std::ostream& err) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const NamedFile& output = files[i];
    if (!output.output || output.name.empty())
      continue;
    for (std::size_t j = 0; j < files.size(); ++j) {
      const NamedFile& other = files[j];
      // Two outputs are compared once, from the later one.
      if (j == i || other.name.empty() || (other.output && j > i))
        continue;
      if (SameFile(output.name, other.name)) {
        UsageError(err, std::string(output.role) + " " + std::string(output.name) +
                            " names the same file as " + std::string(other.role) + " " +
                            std::string(other.name) + "; give " + std::string(output.role) +
                            " a file of its own");
        return false;
      }
    }
  }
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

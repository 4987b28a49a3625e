#include "profile/WriteMark.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "profile/Utf8.h"

namespace quenvar {

namespace fs = std::filesystem;

namespace {

constexpr char kMarkName[] = "write-in-progress";
// One line each: the words, then the value to the end of the line.
constexpr std::string_view kAdaptorLine = "adaptor ";
constexpr std::string_view kBackupLine = "backup ";

}  // namespace

WriteMark::WriteMark(const fs::path& folder) : m_path(folder / kMarkName) {}

FileResult WriteMark::Set(const PendingWrite& write) {
  std::error_code ec;
  fs::create_directories(m_path.parent_path(), ec);
  if (ec)
    return {FileStatus::CannotCreate, ec.message()};
  fs::path temporary = m_path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kAdaptorLine << write.adaptor << '\n' << kBackupLine << PathUtf8(write.backup) << '\n';
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, ec);
      return {FileStatus::WriteError, "the mark of the write could not be written"};
    }
  }
  fs::rename(temporary, m_path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return {FileStatus::WriteError, ec.message()};
  }
  return {};
}

void WriteMark::Clear() {
  std::error_code ec;
  fs::remove(m_path, ec);
}

std::optional<PendingWrite> WriteMark::Find() const {
  std::ifstream in(m_path, std::ios::binary);
  if (!in)
    return std::nullopt;
  // A mark whose lines cannot be read still marks a write: the data phase is ended all the same.
  PendingWrite write;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kAdaptorLine)) {
      write.adaptor = line.substr(kAdaptorLine.size());
    } else if (line.starts_with(kBackupLine)) {
      const std::string path = line.substr(kBackupLine.size());
      write.backup = PathFromUtf8(path);
    }
  }
  return write;
}

}  // namespace quenvar

#include "cli/CliSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "cli/Cli.h"
#include "profile/ProfileFile.h"

namespace quenvar {
namespace {

// How many temporary names to try before giving up on a folder.
constexpr int kTemporaryNameAttempts = 100;
constexpr std::string_view kWrongFormatText = "This file doesn't have a correct format...";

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

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    reason = "is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    reason = "read error";
    return false;
  }
  text = std::move(buffer).str();
  return true;
}

bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view text,
                             std::string& reason) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::filesystem::path temporary;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && file == nullptr; ++attempt) {
    temporary = folder / ("." + path.filename().string() + ".tmp" + std::to_string(attempt));
    // "x": create the file, and fail if a file of that name is already there.
    file = std::fopen(temporary.string().c_str(), "wbx");
    if (file == nullptr && errno != EEXIST)
      break;
  }
  if (file == nullptr) {
    reason = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (!written)
    reason = std::strerror(errno);
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = std::strerror(errno);
  }
  std::error_code ec;
  if (written) {
    std::filesystem::rename(temporary, path, ec);
    if (!ec)
      return true;
    reason = ec.message();
  }
  std::filesystem::remove(temporary, ec);
  return false;
}

}  // namespace quenvar

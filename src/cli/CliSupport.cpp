#include "cli/CliSupport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "cli/Cli.h"
#include "profile/ProfileFile.h"

namespace quenvar {
namespace {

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
  const FileResult result =
      WriteFileAtomically(path, std::span(reinterpret_cast<const Byte*>(text.data()), text.size()));
  if (result.ok())
    return true;
  reason = FileProblem(result);
  return false;
}

}  // namespace quenvar

// ReplaceWithFile on the Windows file functions; the one file of src/profile that includes
// <windows.h>.
#include "profile/FileReplace.h"

#include <windows.h>

#include <memory>

namespace quenvar {
namespace {

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length != 0 && text != nullptr) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, and LocalFree must
    // release it.
    std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
    DWORD end = length;
    // System messages usually end in a line break, which would split the reason from the code
    // appended below.
    while (end > 0 && (text[end - 1] == L'\r' || text[end - 1] == L'\n' || text[end - 1] == L' '))
      --end;
    // The first call only measures; given an explicit length, neither call counts or writes a
    // terminator.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(end), nullptr, 0, nullptr, nullptr);
    reason.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(end), reason.data(), bytes, nullptr,
                        nullptr);
  }
  const std::string code = "Windows error " + std::to_string(error);
  return reason.empty() ? code : reason + " (" + code + ")";
}

}  // namespace

bool ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& reason) {
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails rather than becoming a copy and
  // delete.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // Read the error at once, before another system call can overwrite it; on success `reason` stays
  // untouched.
  reason = SystemReason(GetLastError());
  return false;
}

}  // namespace quenvar

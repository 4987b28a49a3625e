// The last step of a file written through a temporary file: the temporary file takes the
// target's name, in one step, the target replaced if it exists. On Windows the system's move
// (MoveFileExW, through to the disk before it returns) and its own words for a refusal, which
// the standard library's rename there turns into a bare input/output error.
#pragma once

#include <filesystem>
#include <string>

namespace quenvar {

#if defined(_WIN32)
// False with the system's reason ("Access is denied. (Windows error 5)") when the move failed;
// the target is then as it was.
bool ReplaceWithFile(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& reason);
#endif

}  // namespace quenvar

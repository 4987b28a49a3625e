// The .hsp loader, on a real file holding the input. Contract: a file is accepted exactly when it
// holds at least 4096 bytes and its first byte is 4 or more; an accepted load yields the first
// 4096 bytes, and a refused one leaves the set exactly as it was.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"

using namespace quenvar;
using quenvar::fuzz::Check;

namespace {

// One file per process, rewritten for every input and removed at exit.
const std::filesystem::path& ScratchFile() {
  static const std::filesystem::path path = [] {
    std::string name =
        (std::filesystem::temp_directory_path() / "quenvar-fuzz-XXXXXX.hsp").string();
    const int fd = ::mkstemps(name.data(), 4);
    Check(fd >= 0, "cannot make the scratch file");
    ::close(fd);
    std::atexit([] { std::filesystem::remove(ScratchFile()); });
    return std::filesystem::path(name);
  }();
  return path;
}

void WriteWhole(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  Check(fd >= 0, "cannot open the scratch file");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    Check(n > 0, "cannot write the scratch file");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& path = ScratchFile();
  WriteWhole(path, data, size);

  const ProfileSet before = DefaultProfileSet();
  for (const LoadAccess access : {LoadAccess::ReadOnly, LoadAccess::ReadWrite}) {
    ProfileSet set = before;
    const FileResult result = LoadProfileFile(path, set, access);
    const bool valid = size >= kSetSize && data[0] >= kMinFirstByte;
    Check(result.ok() == valid, "accepted a file it must refuse, or refused a valid one");
    if (result.ok()) {
      Check(std::equal(set.bytes.begin(), set.bytes.end(), data),
            "an accepted load does not hold the file's first 4096 bytes");
    } else {
      Check(result.status == FileStatus::WrongFormat, "a bad file is refused for another reason");
      Check(!result.reason.empty(), "a refusal does not say why");
      Check(set.bytes == before.bytes, "a refused load changed the set");
    }
  }
  return 0;
}

#include "adaptor/hidapi/HidrawNode.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(__linux__)
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace quenvar {
namespace {

// A descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE); more is not one.
constexpr std::size_t kMaxDescriptorSize = 4096;

class SystemNode final : public HidrawNode {
 public:
  int Open(const std::string& path) override {
#if defined(__linux__) && defined(HIDIOCSOUTPUT)
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
#else
    (void)path;
    return -ENOTTY;
#endif
  }

  int SendOutputReport(int handle, std::span<const std::uint8_t> report) override {
#if defined(__linux__) && defined(HIDIOCSOUTPUT)
    const int sent = ::ioctl(handle, HIDIOCSOUTPUT(report.size()), report.data());
    return sent >= 0 ? sent : -errno;
#else
    (void)handle;
    (void)report;
    return -ENOTTY;
#endif
  }

  void Close(int handle) override {
#if defined(__linux__)
    ::close(handle);
#else
    (void)handle;
#endif
  }

  std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override {
    // /dev/hidraw3 -> /sys/class/hidraw/hidraw3/device/report_descriptor
    const std::string node = std::filesystem::path(path).filename().string();
    if (!node.starts_with("hidraw"))
      return std::nullopt;
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!in)
      return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() <= kMaxDescriptorSize && in.get(c))
      bytes.push_back(static_cast<std::uint8_t>(c));
    if (bytes.size() > kMaxDescriptorSize || in.bad())
      return std::nullopt;
    return bytes;
  }
};

}  // namespace

HidrawNode& SystemHidrawNode() {
  static SystemNode node;
  return node;
}

}  // namespace quenvar

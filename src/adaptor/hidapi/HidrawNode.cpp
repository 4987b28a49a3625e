#include "adaptor/hidapi/HidrawNode.h"

#include "adaptor/HidTransport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace quenvar {
namespace {

// A descriptor is at most 4096 bytes (HID_MAX_DESCRIPTOR_SIZE); more is not one.
constexpr std::size_t kMaxDescriptorSize = 4096;
constexpr char kSysRoot[] = "/sys";

class SystemNode final : public HidrawNode {
 public:
  std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override {
    // /dev/hidraw3 -> /sys/class/hidraw/hidraw3/device/report_descriptor
    const std::string node = std::filesystem::path(path).filename().string();
    if (!node.starts_with("hidraw"))
      return std::nullopt;
    std::ifstream in(std::string(kSysRoot) + "/class/hidraw/" + node + "/device/report_descriptor",
                     std::ios::binary);
    if (!in)
      return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char c;
    // The loop may take one byte beyond the limit, so that a file of exactly 4096 bytes passes
    // while a longer one stops at 4097 and is turned down below.
    while (bytes.size() <= kMaxDescriptorSize && in.get(c))
      bytes.push_back(static_cast<std::uint8_t>(c));
    if (bytes.size() > kMaxDescriptorSize || in.bad())
      return std::nullopt;
    return bytes;
  }

  std::optional<UsbPlacement> Placement(const std::string& path) override {
    if (path.starts_with(kUnboundInterfacePrefix))
      return ReadUnboundPlacement(kSysRoot, path);
    return ReadUsbPlacement(kSysRoot, path);
  }

  std::vector<std::string> UnboundInterfaces() override {
    return ListUnboundInterfaces(kSysRoot, kAdaptorVendorId, kAdaptorProductId);
  }

  std::string UsbhidQuirks() override {
    std::ifstream in(kUsbhidQuirksParameter);
    std::string text;
    std::getline(in, text);
    return text;
  }

  std::unique_ptr<NodeLock> OpenLock(const std::string& node, std::string& error) override {
    return OpenFlockNodeLock(node, error);
  }
};

}  // namespace

HidrawNode& SystemHidrawNode() {
  static SystemNode node;
  return node;
}

}  // namespace quenvar

// What the hidapi backend does on a hidraw node beside hidapi: send an output report as a
// SET_REPORT control request (the HIDIOCSOUTPUT ioctl), which hidapi before 0.15 cannot do, and
// read the node's report descriptor from sysfs. A seam so that tests can stand in for the
// kernel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenvar {

class HidrawNode {
 public:
  virtual ~HidrawNode() = default;
  // Opens the node at `path` (as hidapi listed it) a second time, for reading and writing.
  // A handle (>= 0), or minus the errno.
  virtual int Open(const std::string& path) = 0;
  // ioctl(HIDIOCSOUTPUT(size)) with report[0] the report id: the bytes sent, or minus the errno
  // (-ENOTTY or -EINVAL where the kernel has no such request).
  virtual int SendOutputReport(int handle, std::span<const std::uint8_t> report) = 0;
  virtual void Close(int handle) = 0;
  // The report descriptor of the node at `path`; nullopt where it cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) = 0;
};

// The kernel's: /dev/hidrawN and /sys/class/hidraw/hidrawN/device/report_descriptor. Where
// there is no hidraw, Open fails with ENOTTY and no descriptor is read.
HidrawNode& SystemHidrawNode();

}  // namespace quenvar

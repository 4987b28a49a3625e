// What the hidapi backend reads about a hidraw node beside hidapi: its report descriptor, the
// USB interface behind it, and usbhid's quirks, all from sysfs. A seam so that tests can stand
// in for the kernel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adaptor/usb/NodeLock.h"
#include "adaptor/usb/UsbInterface.h"

namespace quenvar {

class HidrawNode {
 public:
  virtual ~HidrawNode() = default;
  // The report descriptor of the node at `path`; nullopt where it cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) = 0;
  // The USB interface behind the node (or the unbound interface's path names); nullopt where it
  // is not on USB.
  virtual std::optional<UsbPlacement> Placement(const std::string& path) = 0;
  // The adaptor's HID interfaces that no driver holds (ListUnboundInterfaces); their paths are
  // what Placement takes for them too.
  virtual std::vector<std::string> UnboundInterfaces() { return {}; }
  // usbhid's quirks parameter as the module shows it; empty when usbhid is not loaded.
  virtual std::string UsbhidQuirks() = 0;
  // The lock of the device node `node` (a hidraw node or a USB device node); nullptr, with the
  // reason in `error`, when it cannot be opened.
  virtual std::unique_ptr<NodeLock> OpenLock(const std::string& node, std::string& error) = 0;
};

// The kernel's: /sys/class/hidraw/hidrawN/device/report_descriptor, the USB interface above
// that device, /sys/module/usbhid/parameters/quirks, and flock on the node itself.
HidrawNode& SystemHidrawNode();

}  // namespace quenvar

// Where a hidraw node sits on USB, read from sysfs, and which transfer its output reports take.
//
// The adaptor's firmware takes commands as SET_REPORT(Output) on the control pipe. A write to a
// hidraw node goes out that way only when the kernel chooses it: when the interface has no
// interrupt OUT endpoint, or when usbhid carries the quirk that keeps output reports off that
// endpoint (0x40000 for the adaptor's ids). Everywhere else a hidraw write takes the interrupt
// OUT endpoint, and the control request has to be made through libusb instead, with the kernel
// driver detached from that one interface while the adaptor is held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

// usbhid's quirk bit that sends output reports as SET_REPORT although an interrupt OUT
// endpoint exists.
inline constexpr std::uint32_t kQuirkNoOutputReportsOnInterruptEndpoint = 0x00040000;
// Where usbhid shows the quirks it was loaded with ("0x0079:0x1851:0x40000,...").
inline constexpr char kUsbhidQuirksParameter[] = "/sys/module/usbhid/parameters/quirks";

struct UsbEndpoint {
  std::uint8_t address = 0;  // bEndpointAddress: bit 7 set for IN
  std::string type;          // as sysfs names it: "Interrupt", "Bulk", "Control", "Isoc"
  std::string direction;     // "in", "out" or "both" (the control endpoint)
};

// The USB interface behind a hidraw node.
struct UsbPlacement {
  int busNumber = 0;     // busnum
  int deviceNumber = 0;  // devnum: the node is /dev/bus/usb/BBB/DDD
  int interfaceNumber = 0;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::vector<UsbEndpoint> endpoints;  // the interface's own, endpoint 0 not among them
};

// Reads the placement of `hidrawPath` ("/dev/hidraw3") under `sysRoot` ("/sys", or a test's
// folder): the node's HID device, its parent USB interface and that interface's device.
// nullopt where the node is not on USB (uhid, Bluetooth) or sysfs cannot be read.
std::optional<UsbPlacement> ReadUsbPlacement(const std::filesystem::path& sysRoot,
                                             const std::string& hidrawPath);

// An interface of the adaptor that no kernel driver holds has no hidraw node: a program that had
// taken it from usbhid through libusb was killed before it could give it back, or another
// program holds it so now. It is listed by this prefix and its sysfs name: "usb:3-1:1.0"; only
// libusb can reach it.
inline constexpr std::string_view kUnboundInterfacePrefix = "usb:";

// The HID interfaces (class 3) of the USB devices with `vendorId`:`productId` under `sysRoot`
// that no kernel driver is bound to (none, or usbfs: a program's) or whose hidraw node is not
// there (yet), each as kUnboundInterfacePrefix and its sysfs name, in name order.
std::vector<std::string> ListUnboundInterfaces(const std::filesystem::path& sysRoot,
                                               std::uint16_t vendorId, std::uint16_t productId);
// The placement of an interface listed so; nullopt when it is gone or not such a path.
std::optional<UsbPlacement> ReadUnboundPlacement(const std::filesystem::path& sysRoot,
                                                 const std::string& path);

// "/dev/bus/usb/001/004".
std::string UsbDeviceNode(const UsbPlacement& placement);

bool HasInterruptOut(const UsbPlacement& placement);

// True when usbhid's quirks parameter text gives `vendorId`:`productId` the quirk bit above,
// read exactly as usbhid reads it: entries "0xVVVV:0xPPPP:0xQQQQ" separated by commas, the
// "0x" before each number required, and the last entry for the ids the one that counts.
bool QuirkSendsOutputBySetReport(std::string_view quirks, std::uint16_t vendorId,
                                 std::uint16_t productId);

// How output reports are to be sent.
enum class TransferPolicy {
  Auto,       // SET_REPORT on the control pipe always: hidraw where the kernel does it, else libusb
  Control,    // libusb for every USB interface
  Interrupt,  // hidraw's write always (the interrupt OUT endpoint where there is one)
};

enum class Transfer {
  HidrawSetReport,  // a hidraw write, which the kernel sends as SET_REPORT
  ControlPipe,      // SET_REPORT and GET_REPORT through libusb, the kernel driver detached
  HidrawInterrupt,  // a hidraw write that goes out on the interrupt OUT endpoint
  HidrawUnknown,    // a hidraw write on a node that is not on USB: the kernel decides
};

enum class TransferReason {
  NoOutEndpoint,  // the interface has no interrupt OUT endpoint
  UsbhidQuirk,    // usbhid's quirk keeps output reports off the endpoint
  OutEndpoint,    // the interface has an interrupt OUT endpoint and no quirk
  Asked,          // the policy named it
  NoDriver,       // no kernel driver holds the interface: only libusb reaches it
  NotUsb,         // no USB interface behind the node
};

struct TransferChoice {
  Transfer transfer = Transfer::HidrawUnknown;
  TransferReason reason = TransferReason::NotUsb;
};

TransferChoice ChooseTransfer(TransferPolicy policy, const std::optional<UsbPlacement>& placement,
                              std::string_view usbhidQuirks);

// The choice in a few honest words for the probe, a trace or a bug report, e.g. "SET_REPORT on
// the control pipe (libusb; the kernel driver is detached from interface 0 while the adaptor is
// held)".
std::string DescribeTransfer(const TransferChoice& choice,
                             const std::optional<UsbPlacement>& placement);

// Why the USB device node must be opened, for the reason of a denied open (what to do about it is
// the diagnosis', ConnectionDiagnosis.h: the udev rule, or usbhid's quirk).
std::string ControlPipeNeed(const std::string& deviceNode);

// The line for /etc/modprobe.d that makes usbhid send the adaptor's output reports as SET_REPORT.
inline constexpr char kUsbhidQuirkLine[] = "options usbhid quirks=0x0079:0x1851:0x40000";

}  // namespace quenvar

// What the adaptor link needs of the platform's HID layer: list the adaptors, open one, move
// single reports, close. The real backend is hidapi with libusb beside it
// (hidapi/HidapiTransport.h); tests and the demo use the simulated adaptor
// (sim/SimulatedAdaptor.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quenvar {

class Clock;

// The adaptor is known by these two ids alone; its version number is not looked at.
inline constexpr std::uint16_t kAdaptorVendorId = 0x0079;
inline constexpr std::uint16_t kAdaptorProductId = 0x1851;

// Report lengths include the report-id byte (always 0): 8 payload bytes out, 27 in.
inline constexpr std::size_t kOutReportSize = 9;
inline constexpr std::size_t kInReportSize = 28;

// A device node of the adaptor: the hidraw node, or the USB device node that libusb opens for
// SET_REPORT on the control pipe.
enum class DeviceNodeKind { Hidraw, Usb };
struct DeviceNode {
  DeviceNodeKind kind = DeviceNodeKind::Hidraw;
  std::string path;  // "/dev/hidraw3", "/dev/bus/usb/003/002"

  bool operator==(const DeviceNode&) const = default;
};

// The reason given when another program holds the adaptor, naming it where `holder` does.
inline std::string InUseText(const std::string& holder) {
  std::string text = "another program is using the adaptor";
  if (!holder.empty())
    text += ": " + holder;
  return text;
}

class HidTransport {
 public:
  virtual ~HidTransport() = default;

  // Paths of the present HID interfaces with the adaptor's vendor and product id, each once, in
  // the platform's enumeration order. Nothing is opened to find them.
  virtual std::vector<std::string> ListAdaptors() = 0;

  // Opens the interface at `path` for reading and writing; a device already open is closed
  // first. False: nothing is open, and LastOpenError says why.
  virtual bool Open(const std::string& path) = 0;

  // Sends one output report, byte 0 being the report id. True only when all 9 bytes went.
  virtual bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) = 0;

  // Asks the device for one input report; report[0] holds the report id wanted. True only when
  // all 28 bytes came; on false `report` is left exactly as it was.
  virtual bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) = 0;

  // Closes the open device, if any.
  virtual void Close() = 0;

  // Why the last Open failed, in the platform's words (e.g. "Permission denied"); empty when the
  // last Open succeeded or none was tried.
  virtual std::string LastOpenError() const = 0;
  // True when the last Open failed for want of permission on the device node.
  virtual bool LastOpenDeniedPermission() const = 0;
  // The device node that was not ours to open, when LastOpenDeniedPermission; its path is empty
  // where the transport does not know it.
  virtual DeviceNode LastDeniedNode() const { return {}; }

  // How output reports reach the open device and why, in a few words for a trace or a bug
  // report ("SET_REPORT on the control pipe (libusb; ...)"); empty while nothing is open.
  virtual std::string OutputPath() const = 0;

  // Takes the open device alone for the exchange that follows, without waiting: an exclusive
  // advisory lock that every program of this project takes before it sends anything. False:
  // another program holds it (LockHolder says which, where the system can tell). A device
  // whose lock comes with its opening (libusb's claim) is taken while it is open.
  virtual bool TryLock() { return true; }
  // Lets go of the lock TryLock took; the device stays open.
  virtual void Unlock() {}
  // True when the last Open failed because another program holds the device.
  virtual bool LastOpenInUse() const { return false; }
  // Who holds the device after a TryLock or an Open that found it in use, e.g.
  // "quenvar-cli (pid 812)"; empty when the system does not tell.
  virtual std::string LockHolder() const { return {}; }

  // While `held` is true a termination signal does not stop reports: the adaptor takes the 128
  // reports after an erase as data whatever they are, and a write cut off among them leaves it
  // taking the next program's commands as data. The signal is honoured once this is false.
  virtual void HoldOffTermination(bool held) { (void)held; }

  // Why the last failed report failed, in the system's terms ("ENODEV", "LIBUSB_ERROR_TIMEOUT",
  // hidapi's text); empty when the transport does not say.
  virtual std::string LastFailure() const { return {}; }

  // The host's clock, given by the link that drives the transport. A device model that keeps
  // time of its own (the simulated adaptor) lives on it unless it was given another; a real
  // device has its own time, so the default ignores it.
  virtual void UseHostClock(Clock& clock) { (void)clock; }
};

}  // namespace quenvar

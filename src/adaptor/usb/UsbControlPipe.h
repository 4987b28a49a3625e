// Control requests to one interface of a USB device, with the kernel driver detached from that
// interface while it is held. The real one is libusb's (MakeLibusbControlPipe); tests stand in
// for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quenvar {

struct UsbControlRequest {
  std::uint8_t requestType = 0;  // bmRequestType
  std::uint8_t request = 0;      // bRequest
  std::uint16_t value = 0;       // wValue
  std::uint16_t index = 0;       // wIndex
};

// A transfer's outcome: the bytes moved, or the library's error.
struct UsbTransferResult {
  int bytes = 0;      // moved; meaningful when error is empty
  std::string error;  // e.g. "LIBUSB_ERROR_TIMEOUT"; empty on success
  bool timedOut = false;
};

class UsbControlPipe {
 public:
  virtual ~UsbControlPipe() = default;

  // Opens the device at `bus`/`device` (its /dev/bus/usb node), detaches the kernel driver from
  // `interfaceNumber` for as long as it is held and claims it. A pipe already open is closed
  // first. False: nothing is held, and LastOpenError / LastOpenDenied say why.
  virtual bool Open(int bus, int device, int interfaceNumber) = 0;
  // One control transfer on endpoint 0; `data` is sent for OUT requests and filled for IN ones.
  virtual UsbTransferResult Transfer(const UsbControlRequest& request, std::span<std::uint8_t> data,
                                     std::chrono::milliseconds timeout) = 0;
  // Releases the interface, which gives it back to the kernel driver (and gives it to the
  // kernel's driver when it had none), and closes the device.
  // Safe after an unplug and when nothing is open.
  virtual void Close() = 0;
  virtual std::string LastOpenError() const = 0;
  virtual bool LastOpenDenied() const = 0;
  // True when the last Open failed because another program has claimed the interface.
  virtual bool LastOpenBusy() const { return false; }
};

// libusb-1.0's. Each pipe has a libusb context of its own.
std::unique_ptr<UsbControlPipe> MakeLibusbControlPipe();

}  // namespace quenvar

// The real HID backend: hidapi's hidraw flavour to list and open the adaptor, with libusb beside
// it for the interfaces where a hidraw write would not be a SET_REPORT. Only
// HidapiTransport.cpp includes <hidapi.h>; only usb/LibusbControlPipe.cpp includes <libusb.h>.
//
// Output reports go as SET_REPORT(Output) on the control pipe, the way the adaptor's firmware
// takes them, and input reports are fetched as GET_REPORT(Input). Each interface is judged
// when it is opened (usb/UsbInterface.h):
// - no interrupt OUT endpoint, or usbhid's quirk 0x40000 for the adaptor: hidraw, whose write
//   the kernel then sends as SET_REPORT, and hid_get_input_report (HIDIOCGINPUT);
// - an interrupt OUT endpoint and no quirk: libusb, the kernel driver detached from that one
//   interface while it is held and given back on Close; never a silent hidraw write.
// A node that is not on USB is driven through hidraw as it is.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"
#include "adaptor/hidapi/HidrawNode.h"
#include "adaptor/usb/UsbControlPipe.h"
#include "adaptor/usb/UsbInterface.h"

struct hid_device_;

namespace quenvar {

// SET_REPORT and GET_REPORT as the HID class defines them.
inline constexpr std::uint8_t kSetReportRequestType = 0x21;  // host to device, class, interface
inline constexpr std::uint8_t kSetReportRequest = 0x09;
inline constexpr std::uint8_t kGetReportRequestType = 0xA1;  // device to host, class, interface
inline constexpr std::uint8_t kGetReportRequest = 0x01;
inline constexpr std::uint16_t kOutputReportType = 0x0200;  // wValue high byte 2, low: the id
inline constexpr std::uint16_t kInputReportType = 0x0100;   // wValue high byte 1, low: the id

// Through libusb each transfer may take this long. Once a transfer has gone unanswered, the
// device is given kUsbSilenceLimit from that transfer's start in all: later transfers get only
// what is left of it, and none once it is used up, until the device answers or is opened again.
// So an operation that goes on past a failed transfer (the write's busy poll) still ends within
// that time of the device's last answer. Time without transfers (a message box) is not silence.
inline constexpr std::chrono::milliseconds kUsbTransferTimeout{1'000};
inline constexpr std::chrono::milliseconds kUsbSilenceLimit{2'000};

class HidapiTransport final : public HidTransport {
 public:
  // Initialises hidapi for the first living transport; the last one to go shuts it down.
  explicit HidapiTransport(TransferPolicy policy = TransferPolicy::Auto);
  // `node` and `pipe` (the kernel's and libusb's unless a test gives others) must outlive the
  // transport.
  HidapiTransport(HidrawNode& node, UsbControlPipe& pipe,
                  TransferPolicy policy = TransferPolicy::Auto);
  ~HidapiTransport() override;
  HidapiTransport(const HidapiTransport&) = delete;
  HidapiTransport& operator=(const HidapiTransport&) = delete;

  // Only interfaces with the adaptor's ids are listed, so no other HID device is ever opened;
  // of those, an interface whose report descriptor can be read and declares no report of the
  // adaptor's sizes is left out.
  std::vector<std::string> ListAdaptors() override;
  // Opens through hidraw or libusb, as the interface needs. Where libusb is needed but the USB
  // device node may not be opened, the error says how to grant it or how to set usbhid's quirk.
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override;
  std::string LastOpenError() const override { return m_lastOpenError; }
  bool LastOpenDeniedPermission() const override { return m_lastOpenDenied; }
  DeviceNode LastDeniedNode() const override { return m_lastDeniedNode; }
  std::string OutputPath() const override;
  std::string LastFailure() const override { return m_lastFailure; }
  // The lock is the hidraw node's flock, taken for each exchange; through libusb it is the USB
  // device node's, taken before the claim and held with it until Close.
  bool TryLock() override;
  void Unlock() override;
  bool LastOpenInUse() const override { return m_lastOpenInUse; }
  void HoldOffTermination(bool held) override { m_terminationHeldOff = held; }
  std::string LockHolder() const override;
  void UseHostClock(Clock& clock) override { m_clock = &clock; }

  bool IsOpen() const { return m_device != nullptr || m_pipeOpen; }

  // "hidapi 0.13.1": the library in use, for bug reports.
  static std::string Version();

  // Every interface with the adaptor's vendor id, any product, each path once, in the
  // platform's order, with its report descriptor, its USB endpoints and the transfer its output
  // reports would take. Nothing is opened.
  std::vector<HidInterfaceInfo> ListVendorInterfaces();

 private:
  // Notes why a report failed; returns false.
  bool Fail(std::string reason);
  // The time-out for the next libusb transfer; nullopt once the device has been silent for
  // kUsbSilenceLimit (the reason is noted).
  std::optional<std::chrono::milliseconds> NextTimeout();
  // One libusb transfer with the time-out left; keeps the silence up to date. False, with the
  // reason noted, unless all of `data` went.
  bool ControlTransfer(const UsbControlRequest& request, std::span<std::uint8_t> data);
  // False (with the reason noted) once SIGINT or SIGTERM came, unless held off.
  bool StillWanted();
  // Notes that another program holds the adaptor (`holders`, as far as the system tells) as the
  // reason of the failed Open; returns false.
  bool FailOpenInUse(std::string holders);

  HidrawNode& m_node;
  std::unique_ptr<UsbControlPipe> m_ownPipe;  // libusb's, unless a test gave a pipe
  UsbControlPipe& m_pipe;
  TransferPolicy m_policy;
  SystemClock m_systemClock;
  Clock* m_clock = &m_systemClock;

  hid_device_* m_device = nullptr;   // open through hidraw
  bool m_pipeOpen = false;           // open through libusb
  std::unique_ptr<NodeLock> m_lock;  // of the open node: the hidraw node, or the USB node
  std::optional<UsbPlacement> m_placement;
  TransferChoice m_choice;
  // On m_clock: when the first transfer the device left unanswered started; none while it
  // answers.
  std::optional<std::chrono::milliseconds> m_silentSince;

  bool m_terminationHeldOff = false;
  bool m_initialised = false;
  std::string m_lastOpenError;
  bool m_lastOpenDenied = false;
  DeviceNode m_lastDeniedNode;
  bool m_lastOpenInUse = false;
  std::string m_lockHolder;
  // TryLock found the open node's lock held by another program; its holder is looked up only
  // when asked (LockHolder), not at each try of a wait.
  bool m_lockRefused = false;
  std::string m_lastFailure;
};

}  // namespace quenvar

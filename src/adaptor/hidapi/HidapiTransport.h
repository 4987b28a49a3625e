// The real HID backend: hidapi's hidraw flavour. Only HidapiTransport.cpp includes <hidapi.h>.
//
// Output reports go as SET_REPORT(Output) control requests, the way the adaptor's firmware is
// known to take them: hid_send_output_report from hidapi 0.15 on; before that, on Linux, the
// HIDIOCSOUTPUT ioctl on a second handle of the hidraw node. hid_write (which takes the
// interrupt OUT endpoint where the interface has one) is used only where the kernel refuses
// the ioctl, decided once per open device.
#pragma once

#include <string>
#include <vector>

#include "adaptor/AdaptorProbe.h"
#include "adaptor/HidTransport.h"
#include "adaptor/hidapi/HidrawNode.h"

struct hid_device_;

namespace quenvar {

class HidapiTransport final : public HidTransport {
 public:
  // Initialises hidapi for the first living transport; the last one to go shuts it down.
  // `node` (the kernel's unless a test gives another) must outlive the transport.
  HidapiTransport();
  explicit HidapiTransport(HidrawNode& node);
  ~HidapiTransport() override;
  HidapiTransport(const HidapiTransport&) = delete;
  HidapiTransport& operator=(const HidapiTransport&) = delete;

  // Only interfaces with the adaptor's ids are listed, so no other HID device is ever opened;
  // of those, an interface whose report descriptor can be read and declares no report of the
  // adaptor's sizes is left out.
  std::vector<std::string> ListAdaptors() override;
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override;
  std::string LastOpenError() const override { return m_lastOpenError; }
  bool LastOpenDeniedPermission() const override { return m_lastOpenDenied; }
  std::string OutputPath() const override;

  bool IsOpen() const { return m_device != nullptr; }

  // "hidapi 0.13.1": the library in use, for bug reports.
  static std::string Version();

  // Every interface with the adaptor's vendor id, any product, each path once, in the
  // platform's order, with its report descriptor where it can be read. Nothing is opened.
  std::vector<HidInterfaceInfo> ListVendorInterfaces();

 private:
  enum class OutputWay {
    None,
    SendOutputReport,  // hidapi 0.15 and later
    Ioctl,             // HIDIOCSOUTPUT on m_nodeHandle
    WriteRefused,      // hid_write: the kernel refused the ioctl at the first report
    WriteNoNode,       // hid_write: the node could not be opened a second time
  };

  HidrawNode& m_node;
  hid_device_* m_device = nullptr;
  int m_nodeHandle = -1;  // the second handle for the ioctl, -1 when none
  OutputWay m_way = OutputWay::None;
  bool m_initialised = false;
  std::string m_lastOpenError;
  bool m_lastOpenDenied = false;
};

}  // namespace quenvar

// The real HID backend: hidapi's hidraw flavour. Only HidapiTransport.cpp includes <hidapi.h>.
#pragma once

#include <string>
#include <vector>

#include "adaptor/HidTransport.h"

struct hid_device_;

namespace quenvar {

class HidapiTransport final : public HidTransport {
 public:
  // Initialises hidapi for the first living transport; the last one to go shuts it down.
  HidapiTransport();
  ~HidapiTransport() override;
  HidapiTransport(const HidapiTransport&) = delete;
  HidapiTransport& operator=(const HidapiTransport&) = delete;

  // Only interfaces with the adaptor's ids are listed, so no other HID device is ever opened.
  std::vector<std::string> ListAdaptors() override;
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override;
  std::string LastOpenError() const override { return m_lastOpenError; }
  bool LastOpenDeniedPermission() const override { return m_bLastOpenDenied; }

  bool IsOpen() const { return m_device != nullptr; }

 private:
  hid_device_* m_device = nullptr;
  bool m_bInitialised = false;
  std::string m_lastOpenError;
  bool m_bLastOpenDenied = false;
};

}  // namespace quenvar

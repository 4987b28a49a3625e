#include "adaptor/hidapi/HidapiTransport.h"

#include "profile/KeyCodeTable.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cwchar>

namespace quenvar {

namespace {

// hidapi wants one hid_init before use and one hid_exit at the end; transports share them.
int g_nLiveTransports = 0;

// hidapi's messages are wide strings; the window layer wants UTF-8.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr)
    return out;
  for (; *text != L'\0'; ++text)
    AppendUtf8(out, static_cast<char32_t>(*text));
  return out;
}

}  // namespace

HidapiTransport::HidapiTransport() {
  if (g_nLiveTransports > 0 || hid_init() == 0) {
    m_bInitialised = true;
    ++g_nLiveTransports;
  }
}

HidapiTransport::~HidapiTransport() {
  Close();
  if (m_bInitialised && --g_nLiveTransports == 0)
    hid_exit();
}

std::vector<std::string> HidapiTransport::ListAdaptors() {
  std::vector<std::string> paths;
  if (!m_bInitialised)
    return paths;
  // Filtering by the ids opens nothing. hidraw gives one entry per top-level collection, each
  // with the same path: keep the first of each, in the enumeration's order.
  hid_device_info* const list = hid_enumerate(kAdaptorVendorId, kAdaptorProductId);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    if (info->path == nullptr)
      continue;
    std::string path = info->path;
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
      paths.push_back(std::move(path));
  }
  hid_free_enumeration(list);
  return paths;
}

bool HidapiTransport::Open(const std::string& path) {
  Close();
  m_lastOpenError.clear();
  m_bLastOpenDenied = false;
  if (!m_bInitialised) {
    m_lastOpenError = "HID access could not be initialised";
    return false;
  }
  errno = 0;
  m_device = hid_open_path(path.c_str());
  if (m_device != nullptr)
    return true;

  const int error = errno;
  const std::string denied = std::strerror(EACCES);
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 13, 0)
  // Since 0.13 hid_error(nullptr) holds the reason of the last failed open, e.g.
  // "Failed to open a device with path '/dev/hidraw3': Permission denied".
  m_lastOpenError = ToUtf8(hid_error(nullptr));
#endif
  if (m_lastOpenError.empty())
    m_lastOpenError = error != 0 ? std::strerror(error) : "open failed";
  m_bLastOpenDenied =
      error == EACCES || error == EPERM || m_lastOpenError.find(denied) != std::string::npos;
  return false;
}

bool HidapiTransport::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  if (m_device == nullptr)
    return false;
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 15, 0)
  const int sent = hid_send_output_report(m_device, report.data(), report.size());
#else
  // On hidraw the kernel takes the same path for a write and an output report.
  const int sent = hid_write(m_device, report.data(), report.size());
#endif
  return sent == static_cast<int>(kOutReportSize);
}

bool HidapiTransport::GetInputReport(std::span<std::uint8_t, kInReportSize> report) {
  if (m_device == nullptr)
    return false;
  // Fetch into a buffer of our own: a short or failed transfer must leave `report` as it was.
  std::array<unsigned char, kInReportSize> buffer{};
  buffer[0] = report[0];
  const int got = hid_get_input_report(m_device, buffer.data(), buffer.size());
  if (got != static_cast<int>(kInReportSize))
    return false;
  std::copy(buffer.begin(), buffer.end(), report.begin());
  return true;
}

void HidapiTransport::Close() {
  if (m_device == nullptr)
    return;
  hid_close(m_device);
  m_device = nullptr;
}

}  // namespace quenvar

#include "adaptor/hidapi/HidapiTransport.h"

#include "profile/Utf8.h"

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

// Any product: the probe lists every interface of the adaptor's vendor.
constexpr unsigned short kAnyProduct = 0;

constexpr char kPathSendOutputReport[] = "SET_REPORT through hid_send_output_report";
constexpr char kPathIoctl[] = "SET_REPORT through the HIDIOCSOUTPUT ioctl";
constexpr char kPathWrite[] =
    "hid_write (the interrupt OUT endpoint where there is one; the kernel refused "
    "HIDIOCSOUTPUT)";
constexpr char kPathWriteOnly[] =
    "hid_write (the interrupt OUT endpoint where there is one; the node could not be opened "
    "for HIDIOCSOUTPUT)";

// hidapi's messages are wide strings; the window layer wants UTF-8.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr)
    return out;
  for (; *text != L'\0'; ++text)
    AppendUtf8(out, static_cast<char32_t>(*text));
  return out;
}

// The ioctl is not there at all: the older kernel's answers.
bool IoctlUnsupported(int result) {
  return result == -ENOTTY || result == -EINVAL;
}

}  // namespace

HidapiTransport::HidapiTransport() : HidapiTransport(SystemHidrawNode()) {}

HidapiTransport::HidapiTransport(HidrawNode& node) : m_node(node) {
  if (g_nLiveTransports > 0 || hid_init() == 0) {
    m_initialised = true;
    ++g_nLiveTransports;
  }
}

HidapiTransport::~HidapiTransport() {
  Close();
  if (m_initialised && --g_nLiveTransports == 0)
    hid_exit();
}

std::vector<std::string> HidapiTransport::ListAdaptors() {
  std::vector<std::string> paths;
  if (!m_initialised)
    return paths;
  // Filtering by the ids opens nothing. hidraw gives one entry per top-level collection, each
  // with the same path: keep the first of each, in the enumeration's order.
  hid_device_info* const list = hid_enumerate(kAdaptorVendorId, kAdaptorProductId);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    if (info->path == nullptr)
      continue;
    std::string path = info->path;
    if (std::find(paths.begin(), paths.end(), path) != paths.end())
      continue;
    // A keyboard-like interface of the adaptor cannot carry its reports: not worth opening.
    const auto descriptor = m_node.ReportDescriptor(path);
    if (descriptor && !CarriesAdaptorReports(DeclaredReports(*descriptor)))
      continue;
    paths.push_back(std::move(path));
  }
  hid_free_enumeration(list);
  return paths;
}

std::vector<HidInterfaceInfo> HidapiTransport::ListVendorInterfaces() {
  std::vector<HidInterfaceInfo> interfaces;
  if (!m_initialised)
    return interfaces;
  hid_device_info* const list = hid_enumerate(kAdaptorVendorId, kAnyProduct);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    if (info->path == nullptr)
      continue;
    const std::string path = info->path;
    if (std::any_of(interfaces.begin(), interfaces.end(),
                    [&](const HidInterfaceInfo& known) { return known.path == path; })) {
      continue;
    }
    HidInterfaceInfo entry;
    entry.path = path;
    entry.productId = info->product_id;
    entry.interfaceNumber = info->interface_number;
    entry.usagePage = info->usage_page;
    entry.usage = info->usage;
    entry.descriptor = m_node.ReportDescriptor(path);
    interfaces.push_back(std::move(entry));
  }
  hid_free_enumeration(list);
  return interfaces;
}

bool HidapiTransport::Open(const std::string& path) {
  Close();
  m_lastOpenError.clear();
  m_lastOpenDenied = false;
  if (!m_initialised) {
    m_lastOpenError = "HID access could not be initialised";
    return false;
  }
  errno = 0;
  m_device = hid_open_path(path.c_str());
  if (m_device == nullptr) {
    // The open's own errno says whether the node was not ours; hidapi's message is for people.
    const int error = errno;
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 13, 0)
    // Since 0.13 hid_error(nullptr) holds the reason of the last failed open, e.g.
    // "Failed to open a device with path '/dev/hidraw3': Permission denied".
    m_lastOpenError = ToUtf8(hid_error(nullptr));
#endif
    if (m_lastOpenError.empty())
      m_lastOpenError = error != 0 ? std::strerror(error) : "open failed";
    m_lastOpenDenied = error == EACCES || error == EPERM;
    return false;
  }
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 15, 0)
  m_way = OutputWay::SendOutputReport;
#else
  m_nodeHandle = m_node.Open(path);
  m_way = m_nodeHandle >= 0 ? OutputWay::Ioctl : OutputWay::WriteNoNode;
  if (m_nodeHandle < 0)
    m_nodeHandle = -1;
#endif
  return true;
}

bool HidapiTransport::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  if (m_device == nullptr)
    return false;
  int sent = -1;
  switch (m_way) {
    case OutputWay::SendOutputReport:
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 15, 0)
      sent = hid_send_output_report(m_device, report.data(), report.size());
#endif
      break;
    case OutputWay::Ioctl:
      sent = m_node.SendOutputReport(m_nodeHandle, report);
      if (!IoctlUnsupported(sent))
        break;
      // Once per device: from here on this device's reports go by hid_write.
      m_node.Close(m_nodeHandle);
      m_nodeHandle = -1;
      m_way = OutputWay::WriteRefused;
      [[fallthrough]];
    case OutputWay::WriteRefused:
    case OutputWay::WriteNoNode:
      sent = hid_write(m_device, report.data(), report.size());
      break;
    case OutputWay::None:
      break;
  }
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
  if (m_nodeHandle >= 0)
    m_node.Close(m_nodeHandle);
  m_nodeHandle = -1;
  m_way = OutputWay::None;
  if (m_device == nullptr)
    return;
  hid_close(m_device);
  m_device = nullptr;
}

std::string HidapiTransport::Version() {
  const char* const version = hid_version_str();
  return std::string("hidapi ") + (version != nullptr ? version : HID_API_VERSION_STR);
}

std::string HidapiTransport::OutputPath() const {
  switch (m_way) {
    case OutputWay::SendOutputReport:
      return kPathSendOutputReport;
    case OutputWay::Ioctl:
      return kPathIoctl;
    case OutputWay::WriteRefused:
      return kPathWrite;
    case OutputWay::WriteNoNode:
      return kPathWriteOnly;
    case OutputWay::None:
      break;
  }
  return {};
}

}  // namespace quenvar

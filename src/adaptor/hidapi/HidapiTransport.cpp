#include "adaptor/hidapi/HidapiTransport.h"

#include "adaptor/usb/TerminationSignal.h"
#include "profile/Utf8.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>

namespace quenvar {

namespace {

// hidapi wants one hid_init before use and one hid_exit at the end; transports share them.
int g_nLiveTransports = 0;

// Any product: the probe lists every interface of the adaptor's vendor.
constexpr unsigned short kAnyProduct = 0;

// hidapi's messages are wide strings; the window layer wants UTF-8.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr)
    return out;
  for (; *text != L'\0'; ++text)
    AppendUtf8(out, static_cast<char32_t>(*text));
  return out;
}

// "ENODEV": the symbolic name, which a bug report can be searched for.
std::string ErrnoName(int error) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  if (const char* name = strerrorname_np(error))
    return name;
#endif
  return "errno " + std::to_string(error);
}

// Why a hidapi call failed: the errno it left, then hidapi's own words for it.
std::string HidapiFailure(int error, hid_device* device, int result, std::size_t wanted) {
  if (result >= 0)
    return "short transfer: " + std::to_string(result) + " of " + std::to_string(wanted) + " bytes";
  std::string reason = error != 0 ? ErrnoName(error) : "failed";
  const std::string text = ToUtf8(hid_error(device));
  if (!text.empty())
    reason += " (" + text + ")";
  return reason;
}

}  // namespace

HidapiTransport::HidapiTransport(TransferPolicy policy)
    : m_node(SystemHidrawNode()),
      m_ownPipe(MakeLibusbControlPipe()),
      m_pipe(*m_ownPipe),
      m_policy(policy) {
  if (g_nLiveTransports > 0 || hid_init() == 0) {
    m_initialised = true;
    ++g_nLiveTransports;
  }
}

HidapiTransport::HidapiTransport(HidrawNode& node, UsbControlPipe& pipe, TransferPolicy policy)
    : m_node(node), m_pipe(pipe), m_policy(policy) {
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
  // An interface left without its driver has no hidraw node; libusb reaches it all the same.
  for (std::string& path : m_node.UnboundInterfaces())
    paths.push_back(std::move(path));
  return paths;
}

std::vector<HidInterfaceInfo> HidapiTransport::ListVendorInterfaces() {
  std::vector<HidInterfaceInfo> interfaces;
  if (!m_initialised)
    return interfaces;
  const std::string quirks = m_node.UsbhidQuirks();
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
    const std::optional<UsbPlacement> placement = m_node.Placement(path);
    if (placement) {
      entry.onUsb = true;
      for (const UsbEndpoint& e : placement->endpoints)
        entry.endpoints.push_back({e.address, e.type, e.direction});
    }
    entry.transfer = DescribeTransfer(ChooseTransfer(m_policy, placement, quirks), placement);
    interfaces.push_back(std::move(entry));
  }
  hid_free_enumeration(list);
  for (const std::string& path : m_node.UnboundInterfaces()) {
    const std::optional<UsbPlacement> placement = m_node.Placement(path);
    if (!placement)
      continue;
    HidInterfaceInfo entry;
    entry.path = path;
    entry.productId = placement->productId;
    entry.interfaceNumber = placement->interfaceNumber;
    entry.onUsb = true;
    for (const UsbEndpoint& e : placement->endpoints)
      entry.endpoints.push_back({e.address, e.type, e.direction});
    entry.transfer = DescribeTransfer({Transfer::ControlPipe, TransferReason::NoDriver}, placement);
    interfaces.push_back(std::move(entry));
  }
  return interfaces;
}

bool HidapiTransport::Open(const std::string& path) {
  Close();
  m_lastOpenError.clear();
  m_lastOpenDenied = false;
  m_lastDeniedNode = {};
  m_lastOpenInUse = false;
  m_lockHolder.clear();
  m_lockRefused = false;
  m_lastFailure.clear();
  if (!m_initialised) {
    m_lastOpenError = "HID access could not be initialised";
    return false;
  }
  m_placement = m_node.Placement(path);
  m_choice = ChooseTransfer(m_policy, m_placement, m_node.UsbhidQuirks());
  if (path.starts_with(kUnboundInterfacePrefix)) {
    if (!m_placement) {
      m_lastOpenError = path + ": the interface is gone";
      return false;
    }
    m_choice = {Transfer::ControlPipe, TransferReason::NoDriver};
  }

  if (m_choice.transfer == Transfer::ControlPipe) {
    // The USB node's lock comes first: a program that holds it may be in the middle of a
    // write. A node that cannot even be read is left to the claim, whose denial says what to
    // do about it.
    const std::string usbNode = UsbDeviceNode(*m_placement);
    std::string lockError;
    std::unique_ptr<NodeLock> lock = m_node.OpenLock(usbNode, lockError);
    if (lock && !lock->TryLock() && lock->HeldElsewhere())
      return FailOpenInUse(lock->Holders());
    // Claiming the interface takes it from usbhid, and its hidraw node goes with it: every
    // report then goes through libusb. Nothing is sent any other way when this fails.
    if (!m_pipe.Open(m_placement->busNumber, m_placement->deviceNumber,
                     m_placement->interfaceNumber)) {
      // A program that claimed the interface without the lock holds it all the same.
      if (m_pipe.LastOpenBusy())
        return FailOpenInUse(lock ? lock->Holders() : std::string());
      // Only a denial is ours to mend; a device gone is told as it is.
      m_lastOpenDenied = m_pipe.LastOpenDenied();
      m_lastOpenError = m_pipe.LastOpenError();
      if (m_lastOpenDenied) {
        m_lastDeniedNode = {DeviceNodeKind::Usb, UsbDeviceNode(*m_placement)};
        m_lastOpenError += ": " + ControlPipeNeed(m_lastDeniedNode.path);
      } else
        m_lastOpenError += " (this interface's output reports go as SET_REPORT through libusb)";
      return false;
    }
    m_pipeOpen = true;
    m_lock = std::move(lock);
    m_silentSince.reset();
    return true;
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
    if (m_lastOpenDenied)
      m_lastDeniedNode = {DeviceNodeKind::Hidraw, path};
    return false;
  }
  std::string lockError;
  m_lock = m_node.OpenLock(path, lockError);
  if (!m_lock) {
    // The node opened a moment ago: without its lock it is not ours to use.
    hid_close(m_device);
    m_device = nullptr;
    m_lastOpenError = "the node could not be opened for its lock: " + lockError;
    return false;
  }
  return true;
}

bool HidapiTransport::FailOpenInUse(std::string holders) {
  m_lastOpenInUse = true;
  m_lockHolder = std::move(holders);
  m_lastOpenError = InUseText(m_lockHolder);
  return false;
}

bool HidapiTransport::TryLock() {
  m_lockHolder.clear();
  m_lockRefused = false;
  if (m_pipeOpen)
    return true;  // the USB node's lock was taken with the claim
  if (m_lock == nullptr)
    return false;
  if (m_lock->TryLock())
    return true;
  m_lockRefused = m_lock->HeldElsewhere();
  return false;
}

std::string HidapiTransport::LockHolder() const {
  // Every process's open files are read for it: once per wait, not once per try.
  if (m_lockRefused && m_lock != nullptr)
    return m_lock->Holders();
  return m_lockHolder;
}

void HidapiTransport::Unlock() {
  if (!m_pipeOpen && m_lock != nullptr)
    m_lock->Unlock();
}

bool HidapiTransport::Fail(std::string reason) {
  m_lastFailure = std::move(reason);
  return false;
}

bool HidapiTransport::StillWanted() {
  const int signal = PendingTerminationSignal();
  if (signal == 0 || m_terminationHeldOff)
    return true;
  return Fail(std::string("stopped by ") + (signal == SIGINT   ? "SIGINT"
                                            : signal == SIGHUP ? "SIGHUP"
                                                               : "SIGTERM"));
}

std::optional<std::chrono::milliseconds> HidapiTransport::NextTimeout() {
  if (!m_silentSince)
    return kUsbTransferTimeout;
  const auto silent = m_clock->Now() - *m_silentSince;
  if (silent >= kUsbSilenceLimit) {
    Fail("not asked: no answer for " + std::to_string(silent.count()) + " ms");
    return std::nullopt;
  }
  return std::min(kUsbTransferTimeout, kUsbSilenceLimit - silent);
}

bool HidapiTransport::ControlTransfer(const UsbControlRequest& request,
                                      std::span<std::uint8_t> data) {
  const auto timeout = NextTimeout();
  if (!timeout)
    return false;
  const auto start = m_clock->Now();
  const UsbTransferResult result = m_pipe.Transfer(request, data, *timeout);
  // A stall or a short answer is an answer; only a time-out is silence.
  if (!result.timedOut)
    m_silentSince.reset();
  else if (!m_silentSince)
    m_silentSince = start;
  if (!result.error.empty())
    return Fail(result.error);
  if (result.bytes != static_cast<int>(data.size())) {
    return Fail("short transfer: " + std::to_string(result.bytes) + " of " +
                std::to_string(data.size()) + " bytes");
  }
  return true;
}

bool HidapiTransport::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  if (!IsOpen())
    return Fail("not open");
  if (!StillWanted())
    return false;
  if (m_pipeOpen) {
    // With report id 0 the id travels in wValue alone; the data stage is the payload.
    std::array<std::uint8_t, kOutReportSize> buffer{};
    std::copy(report.begin(), report.end(), buffer.begin());
    const std::uint8_t id = report[0];
    const std::span<std::uint8_t> data =
        id == 0 ? std::span<std::uint8_t>(buffer).subspan(1) : std::span<std::uint8_t>(buffer);
    return ControlTransfer({kSetReportRequestType, kSetReportRequest,
                            static_cast<std::uint16_t>(kOutputReportType | id),
                            static_cast<std::uint16_t>(m_placement->interfaceNumber)},
                           data);
  }
  errno = 0;
  const int sent = hid_write(m_device, report.data(), report.size());
  const int error = errno;
  if (sent != static_cast<int>(kOutReportSize))
    return Fail(HidapiFailure(error, m_device, sent, kOutReportSize));
  return true;
}

bool HidapiTransport::GetInputReport(std::span<std::uint8_t, kInReportSize> report) {
  if (!IsOpen())
    return Fail("not open");
  if (!StillWanted())
    return false;
  // Fetch into a buffer of our own: a short or failed transfer must leave `report` as it was.
  std::array<unsigned char, kInReportSize> buffer{};
  buffer[0] = report[0];
  if (m_pipeOpen) {
    const std::uint8_t id = report[0];
    // With report id 0 the device sends the 27 bytes alone; the id byte stays ours.
    const std::span<std::uint8_t> data =
        id == 0 ? std::span<std::uint8_t>(buffer).subspan(1) : std::span<std::uint8_t>(buffer);
    if (!ControlTransfer({kGetReportRequestType, kGetReportRequest,
                          static_cast<std::uint16_t>(kInputReportType | id),
                          static_cast<std::uint16_t>(m_placement->interfaceNumber)},
                         data)) {
      return false;
    }
  } else {
    errno = 0;
    const int got = hid_get_input_report(m_device, buffer.data(), buffer.size());
    const int error = errno;
    if (got != static_cast<int>(kInReportSize))
      return Fail(HidapiFailure(error, m_device, got, kInReportSize));
  }
  std::copy(buffer.begin(), buffer.end(), report.begin());
  return true;
}

void HidapiTransport::Close() {
  if (m_pipeOpen)
    m_pipe.Close();  // the interface goes back to usbhid
  m_pipeOpen = false;
  if (m_device != nullptr)
    hid_close(m_device);
  m_device = nullptr;
  m_lock.reset();  // after the interface was given back: closing the node lets go of its lock
}

std::string HidapiTransport::Version() {
  const char* const version = hid_version_str();
  return std::string("hidapi ") + (version != nullptr ? version : HID_API_VERSION_STR);
}

std::string HidapiTransport::OutputPath() const {
  if (!IsOpen())
    return {};
  return DescribeTransfer(m_choice, m_placement);
}

}  // namespace quenvar

/*
 * Finds the adaptor's HID interfaces by the ids in their names, opens one and exchanges reports
 * with it through WinHidDevices. Listing needs no open transport: it parses ids from text and asks
 * for report lengths through short-lived handles. Open must succeed before TryLock or a report
 * call. Each report call passes the same gates in order: handle open, no termination signal
 * pending, silence budget left. The outcome of each request then updates m_silentSince, which sets
 * the time the next one gets, and failures leave their text in m_lastFailure.
 */
#include "adaptor/win/WinHidTransport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>

#include "adaptor/usb/TerminationSignal.h"

namespace quenvar {

namespace {

constexpr char kOutputPathText[] =
    "SET_REPORT on the control pipe (the HID class driver's IOCTL_HID_SET_OUTPUT_REPORT, as "
    "HidD_SetOutputReport sends it)";

char Lower(char c) {
  // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
  // be.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The four hex digits after `key` ("vid_") in `text`, which is already in lower case.
std::optional<std::uint16_t> HexAfter(std::string_view text, std::string_view key,
                                      std::size_t digits) {
  // The first occurrence of the key decides; a later one is not tried when too few digits or a
  // non-hex character follow. The subtraction below cannot wrap, since a found key lies wholly
  // inside the text.
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos || text.size() - at - key.size() < digits)
    return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[at + key.size() + i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else
      return std::nullopt;
    value = value * 16 + digit;
  }
  // Nothing is lost in the cast while `digits` is at most 4.
  return static_cast<std::uint16_t>(value);
}

// Whether the lengths can carry the adaptor's reports: 28 bytes in or 9 out, report id 0 counted.
// "0079".
std::string Hex4(std::uint16_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(4, '0');
  // Filled from the right, lowest four bits first, so small values keep their leading zeros.
  for (int i = 3; i >= 0; --i, value = static_cast<std::uint16_t>(value >> 4))
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// One matching length is enough, so a collection that carries reports in a single direction still
// passes.
bool FitsAdaptorReports(const WinHidCaps& caps) {
  return caps.inputReportBytes == kInReportSize || caps.outputReportBytes == kOutReportSize;
}

}  // namespace

// Bytes are upper-cased before hashing, so two spellings of a device path that differ in letter
// case lead to the same lock file. Programs exclude each other only while they derive the same
// name, so changing the hash or the format would let an older and a newer build both hold a lock.
std::string WinLockFileName(std::string_view devicePath) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : devicePath) {
    hash ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    hash *= 0x100000001b3ULL;
  }
  std::string name = "adaptor-";
  // Sixteen hex digits, highest first: the shifts are 48, 32, 16 and 0.
  for (int shift = 48; shift >= 0; shift -= 16)
    name += Hex4(static_cast<std::uint16_t>(hash >> shift));
  return name + ".lock";
}

// Vendor and product are both required, the interface number is optional.
// "HID\VID_0079&PID_1851&MI_00" gives 0x0079, 0x1851 and 0; without the MI part the last is -1.
// The MI digits are read as hex, so "MI_0A" gives 10.
std::optional<WinHidIds> ParseWinHidIds(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  const auto vendor = HexAfter(lower, "vid_", 4);
  const auto product = HexAfter(lower, "pid_", 4);
  if (!vendor || !product)
    return std::nullopt;
  WinHidIds ids{*vendor, *product, -1};
  if (const auto mi = HexAfter(lower, "mi_", 2))
    ids.interfaceNumber = *mi;
  return ids;
}

WinHidTransport::WinHidTransport(WinHidDevices& devices) : m_devices(devices) {}

WinHidTransport::~WinHidTransport() {
  Close();
}

std::vector<WinHidTransport::Listed> WinHidTransport::ListVendor() {
  std::vector<Listed> listed;
  std::uint32_t error = 0;
  for (const WinHidInterface& entry : m_devices.List(error)) {
    if (entry.path.empty())
      continue;
    // The most specific hardware id that names the ids; the path where none does.
    std::optional<WinHidIds> ids;
    for (const std::string& id : entry.hardwareIds) {
      // The assignment is the condition: the loop stops at the first id that parses, so the order
      // of the list matters.
      if ((ids = ParseWinHidIds(id)))
        break;
    }
    if (!ids)
      ids = ParseWinHidIds(entry.path);
    if (!ids || ids->vendorId != kAdaptorVendorId)
      continue;
    // The hardware id that matched may lack the MI part while the path has it.
    if (ids->interfaceNumber < 0) {
      if (const auto fromPath = ParseWinHidIds(entry.path))
        ids->interfaceNumber = fromPath->interfaceNumber;
    }
    const bool known = std::any_of(listed.begin(), listed.end(),
                                   [&](const Listed& l) { return l.path == entry.path; });
    if (!known)
      listed.push_back({entry.path, *ids});
  }
  return listed;
}

std::optional<WinHidCaps> WinHidTransport::QueryCaps(const std::string& path) {
  std::uint32_t error = 0;
  const WinHandle query = m_devices.Open(path, false, error);
  if (query == kNoWinHandle)
    return std::nullopt;
  std::optional<WinHidCaps> caps = m_devices.Query(query, error);
  // Closed before the result is looked at, so a failed query leaks no handle.
  m_devices.Close(query);
  return caps;
}

std::vector<std::string> WinHidTransport::ListAdaptors() {
  std::vector<std::string> paths;
  for (Listed& entry : ListVendor()) {
    if (entry.ids.productId != kAdaptorProductId)
      continue;
    // Windows lists each top-level collection as an interface of its own; a keyboard-like one
    // cannot carry the adaptor's reports, and the system holds it besides.
    const std::optional<WinHidCaps> caps = QueryCaps(entry.path);
    // Only lengths that were read and do not fit exclude an interface; one whose caps cannot be
    // read stays in the list.
    if (caps && !FitsAdaptorReports(*caps))
      continue;
    paths.push_back(std::move(entry.path));
  }
  return paths;
}

std::vector<HidInterfaceInfo> WinHidTransport::ListVendorInterfaces() {
  std::vector<HidInterfaceInfo> interfaces;
  for (const Listed& entry : ListVendor()) {
    HidInterfaceInfo info;
    info.path = entry.path;
    info.productId = entry.ids.productId;
    info.interfaceNumber = entry.ids.interfaceNumber;
    if (const std::optional<WinHidCaps> caps = QueryCaps(entry.path)) {
      info.usagePage = caps->usagePage;
      info.usage = caps->usage;
    }
    info.transfer = kOutputPathText;
    interfaces.push_back(std::move(info));
  }
  return interfaces;
}

std::string WinHidTransport::Reason(std::uint32_t error) {
  const std::string text = m_devices.ErrorText(error);
  const std::string code = "Windows error " + std::to_string(error);
  return text.empty() ? code : text + " (" + code + ")";
}

bool WinHidTransport::Open(const std::string& path) {
  Close();
  m_lastOpenError.clear();
  m_lastFailure.clear();
  std::uint32_t error = 0;
  const WinHandle handle = m_devices.Open(path, true, error);
  if (handle == kNoWinHandle) {
    m_lastOpenError = Reason(error);
    return false;
  }
  // The path was chosen by its ids; the collection's own attributes have the last word.
  if (const std::optional<WinHidCaps> caps = m_devices.Query(handle, error)) {
    if (caps->vendorId != kAdaptorVendorId || caps->productId != kAdaptorProductId) {
      m_devices.Close(handle);
      m_lastOpenError = "not the adaptor: the device says vendor id " + Hex4(caps->vendorId) +
                        ", product id " + Hex4(caps->productId);
      return false;
    }
  }
  m_handle = handle;
  m_path = path;
  // A new open starts with a full time budget, whatever the previous one used up.
  m_silentSince.reset();
  return true;
}

// Harmless when nothing is open, which Open and the destructor rely on.
void WinHidTransport::Close() {
  Unlock();
  if (m_handle != kNoWinHandle)
    m_devices.Close(m_handle);
  m_handle = kNoWinHandle;
  m_path.clear();
}

bool WinHidTransport::TryLock() {
  if (!IsOpen())
    return Fail("not open");
  // Locks are not counted: a repeated call succeeds at once, and one Unlock releases it. Opening
  // the file again would fail against our own handle, as it is shared with no one.
  if (m_lock != kNoWinHandle)
    return true;
  std::uint32_t error = 0;
  m_lock = m_devices.TryLock(m_path, error);
  if (m_lock != kNoWinHandle)
    return true;
  if (error == kWinErrorSharingViolation)
    return Fail("another program holds the adaptor's lock file");
  return Fail("the adaptor's lock file could not be opened: " + Reason(error));
}

void WinHidTransport::Unlock() {
  if (m_lock != kNoWinHandle)
    m_devices.Close(m_lock);
  m_lock = kNoWinHandle;
}

std::string WinHidTransport::OutputPath() const {
  return IsOpen() ? kOutputPathText : "";
}

// Returns false so that callers can note the reason and leave in one statement. The text outlives
// later successes, until the next failure or Open.
bool WinHidTransport::Fail(std::string reason) {
  m_lastFailure = std::move(reason);
  return false;
}

bool WinHidTransport::StillWanted() {
  const int signal = PendingTerminationSignal();
  if (signal == 0)
    return true;
  return Fail(signal == SIGINT ? "stopped by Ctrl+C" : "stopped: the console is closing");
}

// With limits of 1000 and 2000 ms, a request started at 0 that times out leaves the next, at 1500,
// min(1000, 500) = 500 ms. From 2000 on nothing is sent, so no answer can reset the silence and
// only Open ends it.
std::optional<std::chrono::milliseconds> WinHidTransport::NextTimeout() {
  if (!m_silentSince)
    return kWinTransferTimeout;
  const auto silent = m_clock->Now() - *m_silentSince;
  if (silent >= kWinSilenceLimit) {
    Fail("not asked: no answer for " + std::to_string(silent.count()) + " ms");
    return std::nullopt;
  }
  return std::min(kWinTransferTimeout, kWinSilenceLimit - silent);
}

// The start of the first unanswered request is kept through later timeouts; moving it would
// stretch the silence limit with each retry.
void WinHidTransport::NoteAnswer(const WinIoResult& result, std::chrono::milliseconds start) {
  // A refusal or a short answer is an answer; only a request that ran out of time is silence.
  if (!result.timedOut)
    m_silentSince.reset();
  else if (!m_silentSince)
    m_silentSince = start;
}

bool WinHidTransport::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  if (!IsOpen())
    return Fail("not open");
  if (!StillWanted())
    return false;
  const auto timeout = NextTimeout();
  if (!timeout)
    return false;
  const auto start = m_clock->Now();
  const WinIoResult result = m_devices.SetOutputReport(m_handle, report, *timeout);
  NoteAnswer(result, start);
  // Tested before the error code, because a cancelled request carries both and the timeout is the
  // clearer reason.
  if (result.timedOut)
    return Fail("no answer within " + std::to_string(timeout->count()) + " ms");
  if (result.error != 0)
    return Fail(Reason(result.error));
  return true;
}

bool WinHidTransport::GetInputReport(std::span<std::uint8_t, kInReportSize> report) {
  if (!IsOpen())
    return Fail("not open");
  if (!StillWanted())
    return false;
  const auto timeout = NextTimeout();
  if (!timeout)
    return false;
  // Fetched into a buffer of our own: a short or failed request leaves `report` as it was.
  std::array<std::uint8_t, kInReportSize> buffer{};
  // The caller passes the wanted report id in byte 0, so it has to reach the request.
  buffer[0] = report[0];
  const auto start = m_clock->Now();
  const WinIoResult result = m_devices.GetInputReport(m_handle, buffer, *timeout);
  NoteAnswer(result, start);
  if (result.timedOut)
    return Fail("no answer within " + std::to_string(timeout->count()) + " ms");
  if (result.error != 0)
    return Fail(Reason(result.error));
  if (result.bytes != kInReportSize) {
    return Fail("short transfer: " + std::to_string(result.bytes) + " of " +
                std::to_string(kInReportSize) + " bytes");
  }
  std::copy(buffer.begin(), buffer.end(), report.begin());
  return true;
}

}  // namespace quenvar

// The Windows HID backend's logic over device calls whose answers come from the input: the
// interfaces listed (hardware ids and paths made of input bytes), which of them open, what
// their attributes say, and how each report request ends (done, refused, short, or out of
// time). A search, a read of a mode and the probe run over them. Contract: only interfaces
// whose ids name the adaptor are opened for use by the search, and never two at once; every
// handle is closed again but the one held; no request is given more than kWinTransferTimeout,
// nor anything once the device has been silent for kWinSilenceLimit; a failed fetch leaves the
// buffer as it was; a parsed id is in the text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/win/WinHidTransport.h"
#include "fuzz/FuzzSupport.h"

using namespace quenvar;
using quenvar::fuzz::Check;
using quenvar::fuzz::FuzzReader;

namespace {

constexpr int kMaxInterfaces = 5;

// Text of the kinds a hardware id or path is made of, with the input's bytes in it.
std::string IdText(FuzzReader& input) {
  static constexpr const char* kPieces[] = {
      "HID\\",       "VID_", "vid_", "PID_", "pid_", "&", "MI_", "0079", "1851", "#",
      "\\\\?\\hid#", "00",   "18",   "51",   "79",   "0", "G",   "_",    "",
  };
  std::string text;
  const int pieces = input.Below(12);
  for (int i = 0; i < pieces; ++i) {
    if (input.Bit())
      text += kPieces[input.Below(static_cast<int>(std::size(kPieces)))];
    else
      text += static_cast<char>(input.Byte());
  }
  return text;
}

bool NamesAdaptor(const std::string& text) {
  const auto ids = ParseWinHidIds(text);
  return ids && ids->vendorId == kAdaptorVendorId && ids->productId == kAdaptorProductId;
}

class ScriptedDevices final : public WinHidDevices {
 public:
  ScriptedDevices(FuzzReader& input, RecordingClock& clock) : m_input(input), m_clock(clock) {
    const int count = input.Below(kMaxInterfaces + 1);
    for (int i = 0; i < count; ++i) {
      WinHidInterface entry;
      entry.path = IdText(input);
      if (input.Bit())
        entry.path = "\\\\?\\hid#vid_0079&pid_1851#" + std::to_string(i);
      const int ids = input.Below(3);
      for (int j = 0; j < ids; ++j)
        entry.hardwareIds.push_back(input.Bit() ? "HID\\VID_0079&PID_1851" : IdText(input));
      m_interfaces.push_back(std::move(entry));
    }
  }

  std::vector<WinHidInterface> List(std::uint32_t& error) override {
    if (m_input.Byte() == 0xFF) {
      error = 13;
      return {};
    }
    return m_interfaces;
  }

  WinHandle Open(const std::string& path, bool readWrite, std::uint32_t& error) override {
    if (readWrite) {
      Check(m_readWriteOpen == 0, "two interfaces open for use at once");
      // The search opens only what its ids name as the adaptor; the probe, any of the vendor's.
      bool listed = false;
      bool adaptor = NamesAdaptor(path);
      for (const WinHidInterface& e : m_interfaces) {
        if (e.path != path)
          continue;
        listed = true;
        adaptor = adaptor || std::any_of(e.hardwareIds.begin(), e.hardwareIds.end(),
                                         [](const std::string& id) { return NamesAdaptor(id); });
      }
      Check(listed, "a path opened that was never listed");
      Check(m_probing || adaptor, "the search opened an interface that is not the adaptor's");
    }
    if ((m_input.Byte() & 3) == 0) {
      error = m_input.Byte();
      return kNoWinHandle;
    }
    const WinHandle handle = ++m_lastHandle;
    m_open[handle] = readWrite;
    m_openPath[handle] = path;
    if (readWrite)
      m_silentSince.reset();  // a device opened anew is given its whole time again
    m_readWriteOpen += readWrite ? 1 : 0;
    return handle;
  }

  std::optional<WinHidCaps> Query(WinHandle handle, std::uint32_t& error) override {
    Check(m_open.count(handle) == 1, "a query on a handle that is not open");
    if (m_input.Byte() == 0xFF) {
      error = 87;
      return std::nullopt;
    }
    WinHidCaps caps;
    const bool adaptor = m_input.Byte() < 0xC0;
    caps.vendorId = adaptor ? kAdaptorVendorId : static_cast<std::uint16_t>(m_input.Int16());
    caps.productId = adaptor ? kAdaptorProductId : static_cast<std::uint16_t>(m_input.Int16());
    caps.inputReportBytes = m_input.Bit() ? kInReportSize : m_input.Byte();
    caps.outputReportBytes = m_input.Bit() ? kOutReportSize : m_input.Byte();
    return caps;
  }

  WinIoResult SetOutputReport(WinHandle handle, std::span<const std::uint8_t> report,
                              std::chrono::milliseconds timeout) override {
    CheckRequest(handle, timeout);
    Check(report.size() == kOutReportSize && report[0] == 0, "an output report not of id 0");
    return End(timeout, report.size());
  }

  WinIoResult GetInputReport(WinHandle handle, std::span<std::uint8_t> report,
                             std::chrono::milliseconds timeout) override {
    CheckRequest(handle, timeout);
    Check(report.size() == kInReportSize && report[0] == 0, "a fetch not of report 0");
    for (std::size_t i = 1; i < report.size(); ++i)
      report[i] = m_input.Byte();
    return End(timeout, report.size());
  }

  WinHandle TryLock(const std::string& devicePath, std::uint32_t& error) override {
    Check(m_readWriteOpen == 1, "a lock taken with no interface open for use");
    for (const auto& [lock, path] : m_locks)
      Check(path != devicePath, "a lock taken twice");
    // Another program holds it, or the file cannot be opened.
    if ((m_input.Byte() & 7) == 0) {
      error = m_input.Bit() ? kWinErrorSharingViolation : m_input.Byte();
      return kNoWinHandle;
    }
    const WinHandle handle = ++m_lastHandle;
    m_locks[handle] = devicePath;
    return handle;
  }

  void Close(WinHandle handle) override {
    if (m_locks.erase(handle) == 1)
      return;
    const auto it = m_open.find(handle);
    Check(it != m_open.end(), "a handle closed that was not open");
    m_readWriteOpen -= it->second ? 1 : 0;
    m_open.erase(it);
    m_openPath.erase(handle);
  }

  std::string ErrorText(std::uint32_t error) override {
    return error % 2 == 0 ? "" : "text " + std::to_string(error);
  }

  std::size_t OpenHandles() const { return m_open.size(); }
  std::size_t Locks() const { return m_locks.size(); }
  bool m_probing = false;

 private:
  void CheckRequest(WinHandle handle, std::chrono::milliseconds timeout) {
    Check(m_open.count(handle) == 1 && m_open[handle], "a request on a handle not open for use");
    bool locked = false;
    for (const auto& [lock, path] : m_locks)
      locked = locked || path == m_openPath[handle];
    Check(locked, "a request without the interface's lock");
    Check(timeout > std::chrono::milliseconds(0) && timeout <= kWinTransferTimeout,
          "a request given no time or more than its bound");
    if (m_silentSince) {
      Check(m_clock.Now() - *m_silentSince < kWinSilenceLimit,
            "a request to a device silent for longer than the bound");
    }
  }

  WinIoResult End(std::chrono::milliseconds timeout, std::size_t size) {
    const auto start = m_clock.Now();
    WinIoResult result;
    switch (m_input.Below(8)) {
      case 0:
        result = {kWinErrorOperationAborted, 0, true};
        m_clock.SleepFor(timeout);
        if (!m_silentSince)
          m_silentSince = start;
        return result;
      case 1:
        result = {m_input.Byte(), 0, false};
        break;
      case 2:
        result = {0, m_input.Byte(), false};
        break;
      default:
        result = {0, static_cast<std::uint32_t>(size), false};
        break;
    }
    m_silentSince.reset();
    return result;
  }

  FuzzReader& m_input;
  RecordingClock& m_clock;
  std::vector<WinHidInterface> m_interfaces;
  std::map<WinHandle, bool> m_open;  // handle: opened for use
  std::map<WinHandle, std::string> m_openPath;
  std::map<WinHandle, std::string> m_locks;  // lock handle: the interface's path
  int m_readWriteOpen = 0;
  WinHandle m_lastHandle = kNoWinHandle;
  std::optional<std::chrono::milliseconds> m_silentSince;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input({data, size});
  {
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
    if (const auto ids = ParseWinHidIds(text)) {
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
      Check(lower.find("vid_") != std::string::npos && lower.find("pid_") != std::string::npos,
            "ids parsed from a text that names none");
    }
  }

  RecordingClock clock;
  ScriptedDevices devices(input, clock);
  WinHidTransport transport(devices);
  AdaptorLink link(transport, clock);
  const SearchResult found = link.FindAdaptor();
  const bool held = found == SearchResult::Verified || found == SearchResult::Unverified;
  Check(devices.OpenHandles() == (held ? 1u : 0u),
        "a handle left open by the search, or none held");
  Check(devices.Locks() == 0, "a lock kept after the search");
  if (held) {
    ModeBlock block;
    block.bytes.fill(0x5C);
    const ModeBlock before = block;
    if (link.ReadModeBlock(input.Below(4), block) != DeviceOutcome::Success)
      Check(block == before, "a failed read changed the block");
    InReportBytes report{};
    report.fill(0x33);
    report[0] = 0;
    const InReportBytes unchanged = report;
    if (transport.TryLock()) {
      if (!transport.GetInputReport(report))
        Check(report == unchanged, "a failed fetch changed the buffer");
      transport.Unlock();
    }
    link.CloseAdaptor();
  }
  Check(devices.OpenHandles() == 0, "a handle left open after the adaptor was let go");
  Check(devices.Locks() == 0, "a lock held after the adaptor was let go");

  devices.m_probing = true;
  const std::vector<HidInterfaceInfo> interfaces = transport.ListVendorInterfaces();
  for (const HidInterfaceInfo& info : interfaces)
    Check(!info.descriptor.has_value(), "a descriptor where Windows gives none");
  ProbeInterfaces(interfaces, transport, clock);
  Check(devices.OpenHandles() == 0, "the probe left a handle open");
  Check(devices.Locks() == 0, "the probe left a lock held");
  return 0;
}

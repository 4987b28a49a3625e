// The Windows HID backend's logic (WinHidTransport) over a scripted stand-in for the Windows
// device calls: which interfaces it lists and opens, what it asks of the system, how it bounds
// the time a silent adaptor may take and what it says when a call fails. The adaptor's own
// answers come from the simulated adaptor, so a whole Read and Write run through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "adaptor/win/WinHidTransport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

constexpr char kAdaptorPath[] =
    R"(\\?\hid#vid_0079&pid_1851&mi_01#7&2b0e3c4&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
constexpr char kKeyboardPath[] =
    R"(\\?\hid#vid_0079&pid_1851&mi_00#7&1a0e3c4&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}\kbd)";
constexpr char kMousePath[] =
    R"(\\?\hid#vid_046d&pid_c077#6&3a1b2c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
constexpr char kOtherProductPath[] =
    R"(\\?\hid#vid_0079&pid_0006#6&1b2c3d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";

constexpr WinHidCaps kAdaptorCaps{0x0079, 0x1851, 0xFF00, 0x0001, 28, 9};
constexpr WinHidCaps kKeyboardCaps{0x0079, 0x1851, 0x0001, 0x0006, 9, 2};
constexpr WinHidCaps kMouseCaps{0x046D, 0xC077, 0x0001, 0x0002, 5, 0};

// The system as a test scripts it. Handles are numbered from 1; every open and close is noted,
// and the adaptor's reports are answered by a simulated adaptor unless a result is queued. Each
// interface's lock is free unless `lockError` says another program holds it (or the file
// cannot be opened); reports sent while the program does not hold it are counted.
class ScriptedDevices final : public WinHidDevices {
 public:
  explicit ScriptedDevices(RecordingClock& clock) : m_clock(clock), m_adaptor(clock) {
    m_adaptor.Open(kSimulatedAdaptorPath);
  }

  struct Device {
    std::vector<std::string> hardwareIds;
    std::optional<WinHidCaps> caps;  // nullopt: Query fails
    std::uint32_t openError = 0;     // a read-write open fails with it
    bool isAdaptor = false;          // its reports reach the simulated adaptor
  };

  void Add(const std::string& path, Device device) {
    m_order.push_back(path);
    m_devices[path] = std::move(device);
  }

  std::vector<WinHidInterface> List(std::uint32_t& error) override {
    error = listError;
    std::vector<WinHidInterface> out;
    if (listError != 0)
      return out;
    for (const std::string& path : m_order)
      out.push_back({path, m_devices[path].hardwareIds});
    return out;
  }

  WinHandle Open(const std::string& path, bool readWrite, std::uint32_t& error) override {
    opens.push_back({path, readWrite});
    const auto it = m_devices.find(path);
    if (it == m_devices.end()) {
      error = kWinErrorFileNotFound;
      return kNoWinHandle;
    }
    if (readWrite && it->second.openError != 0) {
      error = it->second.openError;
      return kNoWinHandle;
    }
    const WinHandle handle = ++m_lastHandle;
    m_open[handle] = path;
    return handle;
  }

  std::optional<WinHidCaps> Query(WinHandle handle, std::uint32_t& error) override {
    const Device& device = m_devices.at(m_open.at(handle));
    if (!device.caps)
      error = 87;
    return device.caps;
  }

  WinHandle TryLock(const std::string& devicePath, std::uint32_t& error) override {
    lockPaths.push_back(devicePath);
    if (const auto it = lockError.find(devicePath); it != lockError.end() && it->second != 0) {
      error = it->second;
      return kNoWinHandle;
    }
    // A second open of a file shared with no one is refused, whoever asks.
    if (Locked(devicePath)) {
      error = kWinErrorSharingViolation;
      return kNoWinHandle;
    }
    const WinHandle handle = ++m_lastHandle;
    m_locks[handle] = devicePath;
    return handle;
  }

  WinIoResult SetOutputReport(WinHandle handle, std::span<const std::uint8_t> report,
                              std::chrono::milliseconds timeout) override {
    NoteLock(handle);
    timeouts.push_back(timeout);
    sent.emplace_back(report.begin(), report.end());
    if (auto queued = Dequeue(timeout))
      return *queued;
    if (!m_devices.at(m_open.at(handle)).isAdaptor)
      return {1, 0, false};
    std::array<std::uint8_t, kOutReportSize> bytes{};
    std::copy(report.begin(), report.end(), bytes.begin());
    if (!m_adaptor.SendOutputReport(bytes))
      return {31, 0, false};
    return {0, static_cast<std::uint32_t>(report.size()), false};
  }

  WinIoResult GetInputReport(WinHandle handle, std::span<std::uint8_t> report,
                             std::chrono::milliseconds timeout) override {
    NoteLock(handle);
    timeouts.push_back(timeout);
    fetchIds.push_back(report[0]);
    if (auto queued = Dequeue(timeout)) {
      // A short answer still lands in the buffer, as the driver would leave it.
      std::fill(report.begin() + 1, report.end(), 0xEE);
      return *queued;
    }
    if (!m_devices.at(m_open.at(handle)).isAdaptor)
      return {1, 0, false};
    std::array<std::uint8_t, kInReportSize> bytes{};
    bytes[0] = report[0];
    if (!m_adaptor.GetInputReport(bytes))
      return {31, 0, false};
    std::copy(bytes.begin(), bytes.end(), report.begin());
    return {0, static_cast<std::uint32_t>(report.size()), false};
  }

  void Close(WinHandle handle) override {
    if (m_locks.erase(handle) == 1)
      return;
    ASSERT_EQ(m_open.erase(handle), 1u) << "closed a handle that was not open";
    ++closes;
  }

  std::string ErrorText(std::uint32_t error) override {
    static const std::map<std::uint32_t, std::string> kTexts = {
        {5, "Access is denied."},
        {31, "A device attached to the system is not functioning."},
        {32, "The process cannot access the file because it is being used by another process."},
        {995,
         "The I/O operation has been aborted because of either a thread exit or an "
         "application request."},
        {1167, "The device is not connected."},
    };
    const auto it = kTexts.find(error);
    return it == kTexts.end() ? "" : it->second;
  }

  // The next report request ends as `result`; one that times out takes its time-out on the
  // clock.
  void Queue(WinIoResult result) { m_queued.push_back(result); }

  std::size_t OpenHandles() const { return m_open.size(); }
  std::size_t LocksHeld() const { return m_locks.size(); }
  bool Locked(const std::string& path) const {
    return std::any_of(m_locks.begin(), m_locks.end(),
                       [&](const auto& lock) { return lock.second == path; });
  }
  std::vector<std::string> ReadWriteOpens() const {
    std::vector<std::string> paths;
    for (const auto& [path, readWrite] : opens) {
      if (readWrite)
        paths.push_back(path);
    }
    return paths;
  }
  SimulatedAdaptor& Adaptor() { return m_adaptor; }

  std::uint32_t listError = 0;
  std::vector<std::pair<std::string, bool>> opens;
  int closes = 0;
  std::vector<std::chrono::milliseconds> timeouts;
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<std::uint8_t> fetchIds;
  std::map<std::string, std::uint32_t> lockError;  // by path; 0 or missing: free
  std::vector<std::string> lockPaths;              // every lock asked for
  int unlockedReports = 0;

 private:
  void NoteLock(WinHandle handle) {
    if (!Locked(m_open.at(handle)))
      ++unlockedReports;
  }

  std::optional<WinIoResult> Dequeue(std::chrono::milliseconds timeout) {
    if (m_queued.empty())
      return std::nullopt;
    const WinIoResult result = m_queued.front();
    m_queued.erase(m_queued.begin());
    if (result.timedOut)
      m_clock.SleepFor(timeout);
    return result;
  }

  RecordingClock& m_clock;
  SimulatedAdaptor m_adaptor;
  std::vector<std::string> m_order;
  std::map<std::string, Device> m_devices;
  std::map<WinHandle, std::string> m_open;
  std::map<WinHandle, std::string> m_locks;  // lock handle: the interface's path
  WinHandle m_lastHandle = kNoWinHandle;
  std::vector<WinIoResult> m_queued;
};

ScriptedDevices::Device AdaptorDevice() {
  return {{"HID\\VID_0079&PID_1851&REV_0100&MI_01", "HID\\VID_0079&PID_1851&MI_01"},
          kAdaptorCaps,
          0,
          true};
}

class WinHidTransportTest : public ::testing::Test {
 protected:
  RecordingClock m_clock;
  ScriptedDevices m_devices{m_clock};
  WinHidTransport m_transport{m_devices};
};

TEST(WinHidIdsTest, VendorProductAndInterfaceFromHardwareIdsAndPaths) {
  struct Case {
    const char* text;
    std::optional<WinHidIds> ids;
  };
  const Case cases[] = {
      {"HID\\VID_0079&PID_1851&REV_0100&MI_01", WinHidIds{0x0079, 0x1851, 1}},
      {"HID\\VID_0079&PID_1851", WinHidIds{0x0079, 0x1851, -1}},
      {kAdaptorPath, WinHidIds{0x0079, 0x1851, 1}},
      {"\\\\?\\HID#VID_845E&PID_0002#0&0000&0&0#{4d1e55b2}", WinHidIds{0x845E, 0x0002, -1}},
      {"USB\\VID_00aB&PID_Cd0F&MI_0a", WinHidIds{0x00AB, 0xCD0F, 0x0A}},
      {"HID\\VID_0079&PID_18", std::nullopt},        // cut short
      {"HID\\VID_00G9&PID_1851", std::nullopt},      // not hex
      {"HID_DEVICE_SYSTEM_KEYBOARD", std::nullopt},  // a compatible id
      {"{00001124-0000-1000-8000-00805f9b34fb}_VID&00020079_PID&1851", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseWinHidIds(c.text), c.ids) << c.text;
}

// Every program that may talk to the adaptor must arrive at the same name for its lock, so the
// name is pinned, not only its shape.
TEST(WinLockFileNameTest, OneNamePerInterfaceWhateverTheCaseOfItsPathAndNoBackslashes) {
  const std::string name = WinLockFileName(kAdaptorPath);
  EXPECT_EQ(name, "adaptor-b8e15cc37da511b7.lock");
  std::string upper(kAdaptorPath);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  EXPECT_EQ(WinLockFileName(upper), name);
  EXPECT_NE(WinLockFileName(kKeyboardPath), name);
  EXPECT_NE(WinLockFileName(std::string(kAdaptorPath) + "x"), name);
  EXPECT_EQ(WinLockFileName(""), "adaptor-cbf29ce484222325.lock");
}

// Two transports on one system are two programs: the lock of the open interface keeps the
// second out until the first lets go of it, and letting go leaves the interface open.
TEST_F(WinHidTransportTest, TheOpenInterfacesLockKeepsAnotherProgramOutUntilUnlockLetsItGo) {
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  WinHidTransport other(m_devices);
  EXPECT_FALSE(m_transport.TryLock());  // nothing open: nothing to lock
  EXPECT_TRUE(m_devices.lockPaths.empty());

  ASSERT_TRUE(m_transport.Open(kAdaptorPath));
  ASSERT_TRUE(other.Open(kAdaptorPath));
  ASSERT_TRUE(m_transport.TryLock());
  EXPECT_TRUE(m_transport.TryLock());  // held already: not asked again
  EXPECT_EQ(m_devices.lockPaths, std::vector<std::string>{kAdaptorPath});
  EXPECT_FALSE(other.TryLock());
  EXPECT_EQ(other.LastFailure(), "another program holds the adaptor's lock file");
  EXPECT_EQ(other.LockHolder(), "");

  m_transport.Unlock();
  EXPECT_EQ(m_devices.LocksHeld(), 0u);
  EXPECT_TRUE(m_transport.IsOpen());
  ASSERT_TRUE(other.TryLock());
  EXPECT_FALSE(m_transport.TryLock());
  // Closing lets go of the lock too, and so does opening anew.
  other.Close();
  EXPECT_EQ(m_devices.LocksHeld(), 0u);
  ASSERT_TRUE(m_transport.TryLock());
  ASSERT_TRUE(m_transport.Open(kAdaptorPath));
  EXPECT_EQ(m_devices.LocksHeld(), 0u);
  EXPECT_EQ(m_devices.OpenHandles(), 1u);
}

// While another program holds the lock (or it cannot be had), the link sends nothing: the
// poll's search and keep-alive pass at once, an operation fails after kAdaptorLockWait. Once it
// is free, every report of a read goes under it and it is let go afterwards.
TEST_F(WinHidTransportTest, TheLinkSendsNothingWhileTheLockIsNotItsOwn) {
  using std::chrono::milliseconds;
  struct Case {
    std::uint32_t error;
    const char* failure;
  };
  const Case cases[] = {
      {kWinErrorSharingViolation, "another program holds the adaptor's lock file"},
      {kWinErrorAccessDenied,
       "the adaptor's lock file could not be opened: Access is denied. (Windows error 5)"},
      {4242, "the adaptor's lock file could not be opened: Windows error 4242"},
  };
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    AdaptorLink link(m_transport, m_clock);
    m_devices.sent.clear();
    m_devices.fetchIds.clear();
    m_devices.lockError[kAdaptorPath] = c.error;

    // The poll's search: not found this tick, nothing waited for, nothing left open.
    auto start = m_clock.Elapsed();
    EXPECT_EQ(link.FindAdaptor(kNoLockWait), SearchResult::InUse);
    EXPECT_EQ(m_clock.Elapsed(), start);
    EXPECT_EQ(m_devices.OpenHandles(), 0u);
    // An operation's search waits, then gives up.
    EXPECT_EQ(link.FindAdaptor(), SearchResult::InUse);
    EXPECT_EQ(m_clock.Elapsed() - start, kAdaptorLockWait);
    EXPECT_EQ(link.InUseReason(), "another program is using the adaptor");
    EXPECT_TRUE(m_devices.sent.empty());

    // Found while free, then held by the other program.
    m_devices.lockError[kAdaptorPath] = 0;
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    m_devices.sent.clear();
    m_devices.fetchIds.clear();
    m_devices.lockError[kAdaptorPath] = c.error;
    {
      const AdaptorHold keepAlive(link, kNoLockWait);
      EXPECT_FALSE(keepAlive.Taken());
    }
    start = m_clock.Elapsed();
    ModeBlock block;
    EXPECT_EQ(link.ReadModeBlock(0, block), DeviceOutcome::InUse);
    EXPECT_EQ(m_clock.Elapsed() - start, kAdaptorLockWait);
    EXPECT_EQ(m_transport.LastFailure(), c.failure);
    EXPECT_TRUE(m_devices.sent.empty());
    EXPECT_TRUE(m_devices.fetchIds.empty());
    EXPECT_TRUE(link.HasAdaptor());

    m_devices.lockError[kAdaptorPath] = 0;
    EXPECT_EQ(link.ReadModeBlock(0, block), DeviceOutcome::Success);
    EXPECT_FALSE(m_devices.sent.empty());
    EXPECT_EQ(m_devices.unlockedReports, 0);
    EXPECT_EQ(m_devices.LocksHeld(), 0u);
    EXPECT_EQ(m_devices.lockPaths.back(), kAdaptorPath);
    link.CloseAdaptor();
  }
}

TEST_F(WinHidTransportTest, ListsTheAdaptorsCollectionsByTheirIdsWithoutOpeningAnyForUse) {
  m_devices.Add(kMousePath, {{"HID\\VID_046D&PID_C077&REV_7200"}, kMouseCaps, 0, false});
  m_devices.Add(kKeyboardPath, {{"HID\\VID_0079&PID_1851&MI_00"}, kKeyboardCaps, 0, false});
  m_devices.Add(kOtherProductPath, {{"HID\\VID_0079&PID_0006"}, kAdaptorCaps, 0, false});
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  // No hardware ids: the path names the ids. Caps that cannot be read keep it listed.
  const std::string second = R"(\\?\hid#vid_0079&pid_1851#8&aa&0&0000#{4d1e55b2})";
  m_devices.Add(second, {{}, std::nullopt, 0, true});

  EXPECT_EQ(m_transport.ListAdaptors(), (std::vector<std::string>{kAdaptorPath, second}));
  EXPECT_TRUE(m_devices.ReadWriteOpens().empty());
  EXPECT_EQ(m_devices.OpenHandles(), 0u);
  // Only the adaptor's own product is queried, each once; the mouse is never touched.
  for (const auto& [path, readWrite] : m_devices.opens)
    EXPECT_NE(path, kMousePath);
}

TEST_F(WinHidTransportTest, AListThatCannotBeHadListsNothing) {
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  m_devices.listError = 13;
  EXPECT_TRUE(m_transport.ListAdaptors().empty());
  EXPECT_TRUE(m_devices.opens.empty());
}

TEST_F(WinHidTransportTest, TheLinkPassesOverACollectionThatWillNotOpenAndHoldsTheAdaptor) {
  const std::string busy = R"(\\?\hid#vid_0079&pid_1851&mi_01#9&busy#{4d1e55b2})";
  ScriptedDevices::Device taken = AdaptorDevice();
  taken.openError = kWinErrorSharingViolation;
  m_devices.Add(busy, taken);
  m_devices.Add(kAdaptorPath, AdaptorDevice());

  AdaptorLink link(m_transport, m_clock);
  EXPECT_EQ(link.FindAdaptor(), SearchResult::Verified);
  EXPECT_EQ(m_devices.ReadWriteOpens(), (std::vector<std::string>{busy, kAdaptorPath}));
  EXPECT_EQ(m_devices.OpenHandles(), 1u);
  EXPECT_EQ(m_transport.OutputPath(),
            "SET_REPORT on the control pipe (the HID class driver's IOCTL_HID_SET_OUTPUT_REPORT, "
            "as HidD_SetOutputReport sends it)");
  link.CloseAdaptor();
  EXPECT_EQ(m_devices.OpenHandles(), 0u);
  EXPECT_EQ(m_transport.OutputPath(), "");
}

TEST_F(WinHidTransportTest, AnOpenThatFailsSaysWhyInTheSystemsWordsAndIsNoPermissionMatter) {
  struct Case {
    std::uint32_t error;
    const char* reason;
  };
  const Case cases[] = {
      {kWinErrorAccessDenied, "Access is denied. (Windows error 5)"},
      {kWinErrorSharingViolation,
       "The process cannot access the file because it is being used by another process. "
       "(Windows error 32)"},
      {4242, "Windows error 4242"},  // no text for it
  };
  for (const Case& c : cases) {
    ScriptedDevices::Device device = AdaptorDevice();
    device.openError = c.error;
    m_devices.Add(kAdaptorPath, device);
    EXPECT_FALSE(m_transport.Open(kAdaptorPath));
    EXPECT_EQ(m_transport.LastOpenError(), c.reason);
    EXPECT_FALSE(m_transport.LastOpenDeniedPermission());
    EXPECT_FALSE(m_transport.IsOpen());
  }
  EXPECT_EQ(m_devices.OpenHandles(), 0u);
}

TEST_F(WinHidTransportTest, ACollectionWhoseAttributesNameAnotherDeviceIsClosedAndRefused) {
  ScriptedDevices::Device device = AdaptorDevice();
  device.caps = WinHidCaps{0x0079, 0x0006, 0xFF00, 1, 28, 9};
  m_devices.Add(kAdaptorPath, device);
  EXPECT_FALSE(m_transport.Open(kAdaptorPath));
  EXPECT_EQ(m_transport.LastOpenError(),
            "not the adaptor: the device says vendor id 0079, product id 0006");
  EXPECT_EQ(m_devices.OpenHandles(), 0u);
}

TEST_F(WinHidTransportTest, AFailedRequestSaysWhyAndAFailedFetchLeavesTheBufferAsItWas) {
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  ASSERT_TRUE(m_transport.Open(kAdaptorPath));
  struct Case {
    bool send;
    WinIoResult result;
    const char* failure;
  };
  const Case cases[] = {
      {true,
       {kWinErrorDeviceNotConnected, 0, false},
       "The device is not connected. (Windows error 1167)"},
      {true, {kWinErrorOperationAborted, 0, true}, "no answer within 1000 ms"},
      {false,
       {31, 0, false},
       "A device attached to the system is not functioning. (Windows error 31)"},
      {false, {0, 12, false}, "short transfer: 12 of 28 bytes"},
      {false, {kWinErrorOperationAborted, 0, true}, "no answer within 1000 ms"},
  };
  for (const Case& c : cases) {
    m_devices.Queue(c.result);
    if (c.send) {
      const OutReportBytes report{0, 0xA5, 0x01, 0x5A, 0xFE, 0, 0, 0, 0};
      EXPECT_FALSE(m_transport.SendOutputReport(report));
    } else {
      InReportBytes report{};
      report.fill(0x42);
      report[0] = 0;
      InReportBytes before = report;
      EXPECT_FALSE(m_transport.GetInputReport(report));
      EXPECT_EQ(report, before);
    }
    EXPECT_EQ(m_transport.LastFailure(), c.failure);
    // Each case starts with an answering device.
    const OutReportBytes keepAlive{0, 0xA5, 0x02, 0x5A, 0xFD, 0, 0, 0, 0};
    EXPECT_TRUE(m_transport.SendOutputReport(keepAlive));
  }
}

TEST_F(WinHidTransportTest, ASilentDeviceGetsTwoSecondsInAllThenIsNotAskedUntilItAnswersOrReopens) {
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  ASSERT_TRUE(m_transport.Open(kAdaptorPath));
  m_transport.UseHostClock(m_clock);
  const OutReportBytes report{0, 0xA5, 0x02, 0x5A, 0xFD, 0, 0, 0, 0};

  m_devices.Queue({kWinErrorOperationAborted, 0, true});
  EXPECT_FALSE(m_transport.SendOutputReport(report));  // 1000 ms gone
  m_clock.SleepFor(std::chrono::milliseconds(300));    // the busy poll's wait
  m_devices.Queue({kWinErrorOperationAborted, 0, true});
  EXPECT_FALSE(m_transport.SendOutputReport(report));  // what is left: 700 ms
  EXPECT_FALSE(m_transport.SendOutputReport(report));  // none left: not asked
  EXPECT_EQ(m_transport.LastFailure(), "not asked: no answer for 2000 ms");
  EXPECT_EQ(m_devices.timeouts,
            (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000),
                                                    std::chrono::milliseconds(700)}));

  // Opened anew, it is asked again with the whole time.
  m_transport.Close();
  ASSERT_TRUE(m_transport.Open(kAdaptorPath));
  EXPECT_TRUE(m_transport.SendOutputReport(report));
  EXPECT_EQ(m_devices.timeouts.back(), std::chrono::milliseconds(1000));
}

TEST_F(WinHidTransportTest, AReadAndAWriteOfAWholeModeRunThroughTheTransport) {
  m_devices.Add(kAdaptorPath, AdaptorDevice());
  AdaptorLink link(m_transport, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);

  ModeBlock written = DefaultModeBlock(1);
  written.Record(3).setKeyCode(0, 0x14);
  ASSERT_EQ(link.WriteModeBlock(1, 3, written), DeviceOutcome::Success);
  ModeBlock read;
  ASSERT_EQ(link.ReadModeBlock(1, read), DeviceOutcome::Success);
  EXPECT_EQ(read, written);
  // Every report went out with report id 0 and 9 bytes, and every fetch asked for report 0.
  for (const auto& report : m_devices.sent) {
    EXPECT_EQ(report.size(), kOutReportSize);
    EXPECT_EQ(report[0], 0);
  }
  EXPECT_TRUE(std::all_of(m_devices.fetchIds.begin(), m_devices.fetchIds.end(),
                          [](std::uint8_t id) { return id == 0; }));
  EXPECT_FALSE(m_devices.fetchIds.empty());
  // Each exchange took the lock and let go of it.
  EXPECT_EQ(m_devices.unlockedReports, 0);
  EXPECT_EQ(m_devices.LocksHeld(), 0u);
}

TEST_F(WinHidTransportTest, TheProbeListsTheVendorsCollectionsWithWhatCanBeReadWithoutAccess) {
  m_devices.Add(kMousePath, {{"HID\\VID_046D&PID_C077"}, kMouseCaps, 0, false});
  m_devices.Add(kKeyboardPath, {{"HID\\VID_0079&PID_1851&MI_00"}, kKeyboardCaps, 0, false});
  m_devices.Add(kOtherProductPath, {{"HID\\VID_0079&PID_0006"}, std::nullopt, 0, false});
  m_devices.Add(kAdaptorPath, AdaptorDevice());

  const std::vector<HidInterfaceInfo> interfaces = m_transport.ListVendorInterfaces();
  ASSERT_EQ(interfaces.size(), 3u);
  EXPECT_EQ(interfaces[0].path, kKeyboardPath);
  EXPECT_EQ(interfaces[0].interfaceNumber, 0);
  EXPECT_EQ(interfaces[0].usagePage, 0x0001);
  EXPECT_EQ(interfaces[0].usage, 0x0006);
  EXPECT_EQ(interfaces[1].productId, 0x0006);
  EXPECT_EQ(interfaces[1].usagePage, 0);  // unreadable
  EXPECT_EQ(interfaces[2].path, kAdaptorPath);
  EXPECT_EQ(interfaces[2].interfaceNumber, 1);
  EXPECT_FALSE(interfaces[2].descriptor.has_value());
  EXPECT_TRUE(m_devices.ReadWriteOpens().empty());

  const std::vector<ProbedInterface> probed = ProbeInterfaces(interfaces, m_transport, m_clock);
  ASSERT_EQ(probed.size(), 3u);
  EXPECT_TRUE(probed[2].versionRight);
  EXPECT_EQ(m_devices.OpenHandles(), 0u);
}

}  // namespace
}  // namespace quenvar

// The real backend (HidapiTransport) over a scripted stand-in for the hidapi library and for
// the hidraw node's ioctl: what it hands the library, what it makes of the answers, which
// interface the link ends up holding and which way output reports take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <sstream>

#include "FakeHidapi.h"
#include "adaptor/AdaptorDescriptors.h"
#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/ConnectionDiagnosis.h"
#include "adaptor/TracingTransport.h"
#include "adaptor/hidapi/HidapiTransport.h"

namespace quenvar {
namespace {

using fakehidapi::Bytes;
using fakehidapi::FakeInterface;

constexpr char kAdaptorPath[] = "/dev/hidraw4";
constexpr char kKeyboardPath[] = "/dev/hidraw3";

// The nodes' locks: another program may hold one (`heldElsewhere`: node to its name); every
// take and let-go of ours is noted, in order, as "lock NODE" and "unlock NODE".
struct FakeLocks {
  std::map<std::string, std::string> heldElsewhere;
  std::vector<std::string> events;
  std::vector<std::string> unopenable;  // nodes that cannot be opened for their lock
};

class FakeLock final : public NodeLock {
 public:
  FakeLock(FakeLocks& locks, std::string node) : m_locks(locks), m_node(std::move(node)) {}
  ~FakeLock() override {
    if (m_held)
      m_locks.events.push_back("unlock " + m_node);  // closing lets go
  }
  bool TryLock() override {
    m_elsewhere = m_locks.heldElsewhere.count(m_node) != 0;
    if (m_elsewhere)
      return false;
    m_held = true;
    m_locks.events.push_back("lock " + m_node);
    return true;
  }
  void Unlock() override {
    if (m_held)
      m_locks.events.push_back("unlock " + m_node);
    m_held = false;
  }
  bool HeldElsewhere() const override { return m_elsewhere; }
  std::string LastError() const override {
    return m_elsewhere ? "Resource temporarily unavailable" : "";
  }
  std::string Holders() const override {
    const auto it = m_locks.heldElsewhere.find(m_node);
    return it == m_locks.heldElsewhere.end() ? std::string() : it->second;
  }

 private:
  FakeLocks& m_locks;
  std::string m_node;
  bool m_held = false;
  bool m_elsewhere = false;
};

// The kernel's side as sysfs shows it: the descriptors, the USB interface behind each node and
// usbhid's quirks, scripted; and the nodes' locks.
class FakeNode final : public HidrawNode {
 public:
  std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override {
    const auto it = descriptors.find(path);
    if (it == descriptors.end())
      return std::nullopt;
    return it->second;
  }
  std::optional<UsbPlacement> Placement(const std::string& path) override {
    const auto it = placements.find(path);
    if (it == placements.end())
      return std::nullopt;
    return it->second;
  }
  std::string UsbhidQuirks() override { return quirks; }
  std::vector<std::string> UnboundInterfaces() override { return unbound; }
  std::unique_ptr<NodeLock> OpenLock(const std::string& node, std::string& error) override {
    if (std::find(locks.unopenable.begin(), locks.unopenable.end(), node) !=
        locks.unopenable.end()) {
      error = node + ": Permission denied";
      return nullptr;
    }
    return std::make_unique<FakeLock>(locks, node);
  }

  FakeLocks locks;
  std::vector<std::string> unbound;
  std::map<std::string, std::vector<std::uint8_t>> descriptors;
  std::map<std::string, UsbPlacement> placements;
  std::string quirks;
};

// libusb's side: every control transfer noted; the device answers like the adaptor's version
// reply, or stops answering after `answers` transfers (each silent one takes its time-out on
// the clock).
class FakePipe final : public UsbControlPipe {
 public:
  explicit FakePipe(RecordingClock& clock) : m_clock(clock) {}
  bool Open(int bus, int device, int interfaceNumber) override {
    opened.push_back({bus, device, interfaceNumber});
    if (!openError.empty())
      return false;
    held = true;
    return true;
  }
  UsbTransferResult Transfer(const UsbControlRequest& request, std::span<std::uint8_t> data,
                             std::chrono::milliseconds timeout) override {
    transfers.push_back({request, Bytes(data.begin(), data.end()), timeout});
    if (answers == 0) {
      m_clock.SleepFor(timeout);
      return {0, "LIBUSB_ERROR_TIMEOUT", true};
    }
    --answers;
    if ((request.requestType & 0x80) != 0) {
      std::fill(data.begin(), data.end(), 0);
      data[kVersionHighByte - 1] = kVersionHigh;  // the id byte is not in the data stage
    }
    return {static_cast<int>(data.size()), "", false};
  }
  void Close() override {
    held = false;
    ++closes;
  }
  std::string LastOpenError() const override { return openError; }
  bool LastOpenDenied() const override { return openDenied; }
  bool LastOpenBusy() const override { return openBusy; }

  struct Sent {
    UsbControlRequest request;
    Bytes data;
    std::chrono::milliseconds timeout;
  };
  std::vector<std::array<int, 3>> opened;
  std::vector<Sent> transfers;
  std::size_t answers = 1000;
  std::string openError;
  bool openDenied = false;
  bool openBusy = false;
  bool held = false;
  int closes = 0;

 private:
  RecordingClock& m_clock;
};

UsbPlacement Usb(int interfaceNumber, bool outEndpoint) {
  UsbPlacement p;
  p.busNumber = 3;
  p.deviceNumber = 2;
  p.interfaceNumber = interfaceNumber;
  p.vendorId = 0x0079;
  p.productId = 0x1851;
  p.endpoints.push_back({0x81, "Interrupt", "in"});
  if (outEndpoint)
    p.endpoints.push_back({0x02, "Interrupt", "out"});
  return p;
}

Bytes VersionReply() {
  Bytes reply(kInReportSize, 0);
  reply[kVersionHighByte] = kVersionHigh;
  return reply;
}

FakeInterface Adaptor() {
  FakeInterface i;
  i.path = kAdaptorPath;
  i.interfaceNumber = 1;
  i.collections = 2;  // listed twice, as hidraw does for two top-level collections
  i.inputReport = VersionReply();
  return i;
}

// The keyboard-like interface an adaptor may show first: boot-keyboard usages, 8-byte input.
FakeInterface Keyboard() {
  FakeInterface i;
  i.path = kKeyboardPath;
  i.interfaceNumber = 0;
  i.usagePage = 0x0001;
  i.usage = 0x0006;
  i.inputReport = Bytes(8, 0);
  return i;
}

const Bytes kVersionCommand = {0x00, 0xA5, 0xE1, 0x5A, 0x1E, 0x00, 0x00, 0x00, 0x00};

class HidapiBackend : public ::testing::Test {
 protected:
  void SetUp() override { fakehidapi::Reset(); }
  void TearDown() override { fakehidapi::Reset(); }
  fakehidapi::Script& Lib() { return fakehidapi::Current(); }
  std::vector<fakehidapi::Call> CallsOf(const std::string& function) {
    std::vector<fakehidapi::Call> calls;
    for (const fakehidapi::Call& c : Lib().calls) {
      if (c.function == function)
        calls.push_back(c);
    }
    return calls;
  }

  RecordingClock m_clock;
  FakeNode m_node;
  FakePipe m_pipe{m_clock};
};

// An interface without an interrupt OUT endpoint: hidraw, whose write the kernel sends as
// SET_REPORT.
TEST_F(HidapiBackend, SendsNineByteReportsAndFetchesTwentyEightWithReportIdZero) {
  Lib().interfaces = {Adaptor()};
  m_node.placements[kAdaptorPath] = Usb(1, false);
  HidapiTransport transport(m_node, m_pipe);
  EXPECT_EQ(transport.ListAdaptors(), std::vector<std::string>{kAdaptorPath});
  AdaptorLink link(transport, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  ASSERT_TRUE(link.SendKeepAlive());

  const auto writes = CallsOf("hid_write");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].bytes, kVersionCommand);
  EXPECT_EQ(writes[1].bytes, (Bytes{0x00, 0xA5, 0xE2, 0x5A, 0x1D, 0x00, 0x00, 0x00, 0x00}));
  const auto fetches = CallsOf("hid_get_input_report");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].length, kInReportSize);
  EXPECT_EQ(fetches[0].bytes[0], 0x00);
  EXPECT_EQ(link.InReport()[kVersionHighByte], kVersionHigh);
  EXPECT_TRUE(m_pipe.opened.empty());
  EXPECT_EQ(Lib().openDevices, 1);
  link.CloseAdaptor();
  EXPECT_EQ(Lib().openDevices, 0);
}

TEST_F(HidapiBackend, AFetchThatIsNotWholeFailsAndLeavesTheBufferAlone) {
  struct Case {
    const char* name;
    std::size_t delivered;  // bytes the library says it read
    bool unplugged;         // it says -1
  };
  const Case cases[] = {{"27 bytes", 27, false}, {"nothing", 0, false}, {"unplugged", 28, true}};
  for (const auto& [name, delivered, unplugged] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeInterface adaptor = Adaptor();
    adaptor.inputReport = Bytes(delivered, 0xEE);
    Lib().interfaces = {adaptor};
    HidapiTransport transport(m_node, m_pipe);
    ASSERT_TRUE(transport.Open(kAdaptorPath));
    Lib().unplugged = unplugged;
    std::array<std::uint8_t, kInReportSize> report{};
    report.fill(0x5C);
    report[0] = 0x00;
    const auto before = report;
    EXPECT_FALSE(transport.GetInputReport(report));
    EXPECT_EQ(report, before);
  }
}

TEST_F(HidapiBackend, AnUnpluggedAdaptorFailsEverySendWithItsReasonAndTheLinkLetsItGo) {
  Lib().interfaces = {Adaptor()};
  HidapiTransport transport(m_node, m_pipe);
  AdaptorLink link(transport, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  Lib().unplugged = true;
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_EQ(link.LastReportFailure().substr(0, 6), "ENODEV");
  EXPECT_FALSE(link.FetchReport());
  EXPECT_EQ(link.LastReportFailure().substr(0, 6), "ENODEV");
  link.CloseAdaptor();
  EXPECT_EQ(Lib().openDevices, 0);
}

// Whether the user can mend it (the udev rule) is the open's errno, not hidapi's text, which
// another hidapi or locale words differently.
TEST_F(HidapiBackend, PermissionDeniedComesFromErrno) {
  struct Case {
    int error;
    std::wstring message;
    bool denied;
  };
  const Case cases[] = {
      {EACCES, L"Zugriff verweigert", true},
      {EPERM, L"", true},
      {ENOENT, L"Failed to open: Permission denied", false},
      {EBUSY, L"Device or resource busy", false},
  };
  for (const auto& [error, message, denied] : cases) {
    SCOPED_TRACE(error);
    fakehidapi::Reset();
    FakeInterface adaptor = Adaptor();
    adaptor.openErrno = error;
    adaptor.openMessage = message;
    Lib().interfaces = {adaptor};
    HidapiTransport transport(m_node, m_pipe);
    AdaptorLink link(transport, m_clock);
    EXPECT_EQ(link.FindAdaptor(), SearchResult::NotFound);
    EXPECT_EQ(link.LastFindDeniedPermission(), denied);
    EXPECT_FALSE(link.LastOpenError().empty());
  }
}

// The adaptor lists a keyboard-like interface first. Where its descriptor can be read it is not
// even opened; where it cannot, it is opened, fails the version request, and the second is held.
TEST_F(HidapiBackend, TheInterfaceThatAnswersTheVersionIsHeldNotTheFirst) {
  struct Case {
    const char* name;
    bool descriptors;
    std::vector<std::string> listed;
    std::vector<std::string> versionAsked;
  };
  const Case cases[] = {
      {"descriptors readable", true, {kAdaptorPath}, {kAdaptorPath}},
      {"no descriptors", false, {kKeyboardPath, kAdaptorPath}, {kKeyboardPath, kAdaptorPath}},
  };
  for (const auto& [name, descriptors, listed, versionAsked] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeNode node;
    if (descriptors) {
      node.descriptors[kKeyboardPath] = adaptortest::kKeyboardDescriptor;
      node.descriptors[kAdaptorPath] = adaptortest::kAdaptorDescriptor;
    }
    Lib().interfaces = {Keyboard(), Adaptor()};
    HidapiTransport transport(node, m_pipe);
    EXPECT_EQ(transport.ListAdaptors(), listed);
    AdaptorLink link(transport, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    std::vector<std::string> asked;
    for (const fakehidapi::Call& c : CallsOf("hid_get_input_report"))
      asked.push_back(c.path);
    EXPECT_EQ(asked, versionAsked);
    EXPECT_EQ(Lib().openDevices, 1);
    // What the link holds is the adaptor: its next report goes there.
    ASSERT_TRUE(link.FetchReport());
    EXPECT_EQ(CallsOf("hid_get_input_report").back().path, kAdaptorPath);
  }
}

// Each interface takes the transfer that makes its output reports SET_REPORT(Output): hidraw
// where the kernel sends them so, libusb where a hidraw write would take the interrupt OUT
// endpoint. The interrupt endpoint only when asked. The trace's first line says which and why.
TEST_F(HidapiBackend, OutputReportsGoAsSetReportWhateverTheInterfaceDeclares) {
  struct Case {
    const char* name;
    std::optional<UsbPlacement> placement;
    std::string quirks;
    TransferPolicy policy;
    bool libusb;  // else hid_write
    std::string says;
  };
  const Case cases[] = {
      {"no interrupt OUT endpoint", Usb(1, false), "", TransferPolicy::Auto, false,
       "SET_REPORT on the control pipe (hidraw; interface 1 has no interrupt OUT endpoint"},
      {"OUT endpoint and usbhid's quirk", Usb(1, true), "0x0079:0x1851:0x40000",
       TransferPolicy::Auto, false, "SET_REPORT on the control pipe (hidraw; usbhid's quirk"},
      {"OUT endpoint, a quirk for another device", Usb(1, true), "0x0079:0x1852:0x40000",
       TransferPolicy::Auto, true,
       "SET_REPORT on the control pipe (libusb; the kernel driver is detached from interface 1 "
       "while the adaptor is held)"},
      {"OUT endpoint, no quirk", Usb(1, true), "", TransferPolicy::Auto, true,
       "SET_REPORT on the control pipe (libusb; the kernel driver is detached from interface 1 "
       "while the adaptor is held)"},
      {"OUT endpoint, interrupt asked", Usb(1, true), "", TransferPolicy::Interrupt, false,
       "the interrupt OUT endpoint (hidraw write, as asked with --transfer interrupt"},
      {"no OUT endpoint, control asked", Usb(1, false), "", TransferPolicy::Control, true,
       "SET_REPORT on the control pipe (libusb; the kernel driver is detached from interface 1 "
       "while the adaptor is held, as asked)"},
      {"not on USB", std::nullopt, "", TransferPolicy::Auto, false, "a hidraw write (not a USB"},
  };
  for (const auto& [name, placement, quirks, policy, libusb, says] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeNode node;
    if (placement)
      node.placements[kAdaptorPath] = *placement;
    node.quirks = quirks;
    FakePipe pipe(m_clock);
    Lib().interfaces = {Adaptor()};
    HidapiTransport transport(node, pipe, policy);
    std::ostringstream traceText;
    TracingTransport tracer(transport, traceText);
    AdaptorLink link(tracer, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    ASSERT_TRUE(link.SendKeepAlive());
    EXPECT_EQ(CallsOf("hid_write").size(), libusb ? 0u : 2u);
    EXPECT_EQ(pipe.transfers.size(), libusb ? 3u : 0u);  // version, its reply, keep-alive
    // Through libusb the hidraw node is never opened: claiming the interface takes it away.
    EXPECT_EQ(Lib().openDevices, libusb ? 0 : 1);
    EXPECT_EQ(pipe.held, libusb);
    EXPECT_EQ(traceText.str().rfind("# /dev/hidraw4: output reports by " + says, 0), 0u)
        << traceText.str();
    link.CloseAdaptor();
    EXPECT_FALSE(pipe.held);
    EXPECT_EQ(Lib().openDevices, 0);
  }
}

// Through libusb: SET_REPORT(Output) and GET_REPORT(Input) to the adaptor's interface, report id
// 0 in wValue and not in the data, each with the 1 s time-out; the reply lands after the id byte.
TEST_F(HidapiBackend, TheControlPipeCarriesTheHidClassRequests) {
  Lib().interfaces = {Adaptor()};
  m_node.placements[kAdaptorPath] = Usb(2, true);
  HidapiTransport transport(m_node, m_pipe);
  AdaptorLink link(transport, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  EXPECT_EQ(m_pipe.opened, (std::vector<std::array<int, 3>>{{3, 2, 2}}));
  ASSERT_EQ(m_pipe.transfers.size(), 2u);
  const FakePipe::Sent& set = m_pipe.transfers[0];
  EXPECT_EQ(set.request.requestType, 0x21);
  EXPECT_EQ(set.request.request, 0x09);
  EXPECT_EQ(set.request.value, 0x0200);
  EXPECT_EQ(set.request.index, 2);
  EXPECT_EQ(set.data, Bytes(kVersionCommand.begin() + 1, kVersionCommand.end()));
  EXPECT_EQ(set.timeout, kUsbTransferTimeout);
  const FakePipe::Sent& get = m_pipe.transfers[1];
  EXPECT_EQ(get.request.requestType, 0xA1);
  EXPECT_EQ(get.request.request, 0x01);
  EXPECT_EQ(get.request.value, 0x0100);
  EXPECT_EQ(get.request.index, 2);
  EXPECT_EQ(get.data.size(), kInReportSize - 1);
  EXPECT_EQ(link.InReport()[0], 0x00);
  EXPECT_EQ(link.InReport()[kVersionHighByte], kVersionHigh);
  link.CloseAdaptor();
  EXPECT_EQ(m_pipe.closes, 1);
}

// Where libusb is needed but the USB device cannot be opened, nothing is sent any other way.
// When the node is not ours, the reason says what to do: the udev line for the node, or
// usbhid's quirk; a device another program holds is told as it is.
TEST_F(HidapiBackend, AControlPipeThatCannotOpenSendsNothingAndSaysWhatToDo) {
  struct Case {
    std::string error;
    bool denied;
  };
  const Case cases[] = {
      {"the USB device node could not be opened (LIBUSB_ERROR_ACCESS)", true},
      {"interface 0 could not be claimed (LIBUSB_ERROR_BUSY)", false},
  };
  for (const auto& [pipeError, denied] : cases) {
    SCOPED_TRACE(pipeError);
    fakehidapi::Reset();
    FakePipe pipe(m_clock);
    pipe.openError = pipeError;
    pipe.openDenied = denied;
    Lib().interfaces = {Adaptor()};
    m_node.placements[kAdaptorPath] = Usb(0, true);
    HidapiTransport transport(m_node, pipe);
    AdaptorLink link(transport, m_clock);
    EXPECT_EQ(link.FindAdaptor(), SearchResult::NotFound);
    EXPECT_EQ(link.LastFindDeniedPermission(), denied);
    const std::string error = link.LastOpenError();
    EXPECT_EQ(error.rfind(pipeError, 0), 0u) << error;
    // The node refused, and what to do about it from the diagnosis: the rule that holds the
    // node's udev line, or usbhid's quirk.
    EXPECT_EQ(error.find("/dev/bus/usb/003/002") != std::string::npos, denied) << error;
    if (denied) {
      EXPECT_EQ(link.LastDeniedNode(), (DeviceNode{DeviceNodeKind::Usb, "/dev/bus/usb/003/002"}));
      const std::string text = DiagnosisText(DiagnoseSearch(SearchResult::NotFound, link, {}));
      for (const std::string& part : {error, std::string(kUsbRuleLine),
                                      std::string(kUsbhidQuirkLine), std::string("next boot")}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
      }
    }
    EXPECT_EQ(Lib().openDevices, 0);
    EXPECT_TRUE(CallsOf("hid_write").empty());
    EXPECT_TRUE(pipe.transfers.empty());
  }
}

// A device that stops answering: each transfer waits at most 1 s, and once it has been silent
// for 2 s nothing more is asked, so an operation ends within 2 s of its last answer even where
// it goes on past a failed fetch (the write's busy poll). The trace carries times and reasons.
TEST_F(HidapiBackend, ASilentDeviceEndsAnOperationWithinTwoSecondsOfItsLastAnswer) {
  Lib().interfaces = {Adaptor()};
  m_node.placements[kAdaptorPath] = Usb(0, true);
  HidapiTransport transport(m_node, m_pipe);
  std::ostringstream trace;
  TracingTransport tracer(transport, trace);
  AdaptorLink link(tracer, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  // Time without transfers (a message box on the screen) is no silence.
  m_clock.SleepFor(std::chrono::milliseconds{5'000});
  ASSERT_TRUE(link.SendKeepAlive());
  EXPECT_EQ(m_pipe.transfers.back().timeout, kUsbTransferTimeout);
  m_pipe.transfers.clear();
  // Version, erase, 128 data reports, the write command and the first checksum command (sent
  // after the first 200 ms wait); its reply never comes.
  m_pipe.answers = 1 + 1 + 128 + 1 + 1;
  const DeviceResult write = link.WriteModeBlock(0, 0, ModeBlock());
  EXPECT_EQ(write, DeviceOutcome::ChecksumNotSent);
  const auto lastAnswer = std::chrono::milliseconds{5'000} + kBusyPollInterval;
  EXPECT_EQ(m_clock.Now() - lastAnswer, kUsbSilenceLimit);
  // The fetch waited its whole second; the next checksum command only what was left of the 2 s.
  ASSERT_EQ(m_pipe.transfers.size(), 132u + 2u);
  EXPECT_EQ(m_pipe.transfers[132].timeout, kUsbTransferTimeout);
  EXPECT_EQ(m_pipe.transfers[133].timeout,
            kUsbSilenceLimit - kUsbTransferTimeout - kBusyPollInterval);
  EXPECT_EQ(write.reason, "LIBUSB_ERROR_TIMEOUT");
  EXPECT_NE(trace.str().find("\n  5200 > 00 A5 E5 5A 1A"), std::string::npos) << trace.str();
  EXPECT_NE(trace.str().find("\n  6200 < 00 "), std::string::npos);
  EXPECT_NE(trace.str().find(" ! LIBUSB_ERROR_TIMEOUT\n  7200 > 00 A5 E5"), std::string::npos);

  // The poll's keep-alive after it is not asked at all: the device is let go at once.
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_EQ(m_pipe.transfers.size(), 134u);
  EXPECT_EQ(link.LastReportFailure().rfind("not asked: no answer for", 0), 0u);
}

// The probe lists every interface of the vendor, the adaptor's and others', without sending
// anything to a product that is not the adaptor.
TEST_F(HidapiBackend, ProbeListsEveryInterfaceOfTheVendor) {
  FakeInterface other = Keyboard();
  other.path = "/dev/hidraw9";
  other.productId = 0x0006;
  FakeInterface locked = Adaptor();
  locked.path = "/dev/hidraw5";
  locked.openErrno = EACCES;
  locked.openMessage = L"Failed to open a device with path '/dev/hidraw5': Permission denied";
  Lib().interfaces = {other, Adaptor(), locked};
  m_node.descriptors[kAdaptorPath] = adaptortest::kAdaptorDescriptor;
  m_node.placements[kAdaptorPath] = Usb(1, false);
  HidapiTransport transport(m_node, m_pipe);
  const std::vector<ProbedInterface> probed =
      ProbeInterfaces(transport.ListVendorInterfaces(), transport, m_clock);

  ASSERT_EQ(probed.size(), 3u);
  EXPECT_EQ(probed[0].info.productId, 0x0006);
  EXPECT_EQ(probed[0].info.usagePage, 0x0001);
  EXPECT_TRUE(probed[0].opened);
  EXPECT_FALSE(probed[0].versionAsked);
  EXPECT_FALSE(probed[0].info.descriptor.has_value());

  EXPECT_EQ(probed[1].info.path, kAdaptorPath);
  EXPECT_EQ(probed[1].info.interfaceNumber, 1);
  EXPECT_EQ(DescribeReports(probed[1].reports), "in 27, out 8");
  EXPECT_TRUE(probed[1].info.onUsb);
  ASSERT_EQ(probed[1].info.endpoints.size(), 1u);
  EXPECT_EQ(probed[1].info.endpoints[0].address, 0x81);
  EXPECT_EQ(probed[1].info.endpoints[0].type, "Interrupt");
  EXPECT_EQ(probed[1].info.endpoints[0].direction, "in");
  EXPECT_EQ(probed[1].info.transfer, probed[1].outputPath);
  EXPECT_EQ(probed[1].outputPath.rfind("SET_REPORT on the control pipe (hidraw;", 0), 0u);
  EXPECT_FALSE(probed[0].info.onUsb);
  ASSERT_TRUE(probed[1].versionReply.has_value());
  EXPECT_TRUE(probed[1].versionRight);

  EXPECT_FALSE(probed[2].opened);
  EXPECT_TRUE(probed[2].openDenied);
  EXPECT_NE(probed[2].openError.find("Permission denied"), std::string::npos);

  EXPECT_EQ(CallsOf("hid_write").size(), 1u);
  EXPECT_EQ(CallsOf("hid_write")[0].bytes, kVersionCommand);
  EXPECT_EQ(Lib().openDevices, 0);
  EXPECT_EQ(HidapiTransport::Version(), "hidapi 0.13.1-fake");
}

// Through hidraw the node's lock is taken for each exchange (the search's version request, a
// read) and let go after it, while the node stays open; through libusb the USB node's lock is
// taken before the claim and kept with it until the interface is given back.
TEST_F(HidapiBackend, TheLockIsTheOpenNodesAndIsHeldForEachExchange) {
  constexpr char kUsbNode[] = "/dev/bus/usb/003/002";
  struct Case {
    const char* name;
    bool outEndpoint;
    std::vector<std::string> afterSearch;
    std::vector<std::string> afterRead;
  };
  const Case cases[] = {
      {"hidraw",
       false,
       {"lock /dev/hidraw4", "unlock /dev/hidraw4"},
       {"lock /dev/hidraw4", "unlock /dev/hidraw4", "lock /dev/hidraw4", "unlock /dev/hidraw4"}},
      {"libusb", true, {"lock /dev/bus/usb/003/002"}, {"lock /dev/bus/usb/003/002"}},
  };
  for (const auto& [name, outEndpoint, afterSearch, afterRead] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeNode node;
    node.placements[kAdaptorPath] = Usb(1, outEndpoint);
    Lib().interfaces = {Adaptor()};
    FakePipe pipe(m_clock);
    HidapiTransport transport(node, pipe);
    AdaptorLink link(transport, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    EXPECT_EQ(node.locks.events, afterSearch);
    ModeBlock block;
    link.ReadModeBlock(0, block);
    EXPECT_EQ(node.locks.events, afterRead);
    link.CloseAdaptor();
    if (outEndpoint) {
      EXPECT_FALSE(pipe.held);
      EXPECT_EQ(node.locks.events.back(), std::string("unlock ") + kUsbNode);
    }
  }
}

// Another program holds the adaptor: nothing is sent to it, and the failure names that
// program. Through libusb the claim is not even tried; a claim that another program made
// without the lock is told the same way.
TEST_F(HidapiBackend, AnAdaptorHeldByAnotherProgramGetsNothingAndTheFailureNamesIt) {
  struct Case {
    const char* name;
    bool outEndpoint;
    std::string heldNode;  // "" : the claim fails busy
    std::string holder;
    std::size_t claims;
  };
  const Case cases[] = {
      {"hidraw", false, kAdaptorPath, "quenvar-editor (pid 77)", 0},
      {"libusb", true, "/dev/bus/usb/003/002", "quenvar-editor (pid 77)", 0},
      {"libusb, claimed without the lock", true, "", "", 1},
  };
  for (const auto& [name, outEndpoint, heldNode, holder, claims] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeNode node;
    node.placements[kAdaptorPath] = Usb(1, outEndpoint);
    if (!heldNode.empty())
      node.locks.heldElsewhere[heldNode] = holder;
    Lib().interfaces = {Adaptor()};
    FakePipe pipe(m_clock);
    if (heldNode.empty()) {
      pipe.openError = "interface 1 could not be claimed (LIBUSB_ERROR_BUSY)";
      pipe.openBusy = true;
    }
    HidapiTransport transport(node, pipe);
    AdaptorLink link(transport, m_clock);
    const auto start = m_clock.Elapsed();
    EXPECT_EQ(link.FindAdaptor(), SearchResult::InUse);
    EXPECT_EQ(m_clock.Elapsed() - start, kAdaptorLockWait);
    EXPECT_FALSE(link.HasAdaptor());
    EXPECT_FALSE(link.LastFindDeniedPermission());
    EXPECT_EQ(link.AdaptorUser(), holder);
    EXPECT_EQ(link.LastOpenError(),
              "another program is using the adaptor" + (holder.empty() ? "" : ": " + holder));
    EXPECT_TRUE(CallsOf("hid_write").empty());
    EXPECT_TRUE(pipe.transfers.empty());
    EXPECT_EQ(pipe.opened.size() > 0, claims > 0);
    EXPECT_FALSE(pipe.held);
  }
}

// An interface that no driver holds has no hidraw node: it is listed after the nodes, and taken
// through libusb under the USB node's lock whatever the policy, since nothing else reaches it.
TEST_F(HidapiBackend, AnInterfaceWithoutItsDriverIsFoundAndTakenThroughLibusb) {
  constexpr char kUnbound[] = "usb:3-1:1.1";
  for (const TransferPolicy policy : {TransferPolicy::Auto, TransferPolicy::Interrupt}) {
    SCOPED_TRACE(static_cast<int>(policy));
    fakehidapi::Reset();
    FakeNode node;
    node.unbound = {kUnbound};
    node.placements[kUnbound] = Usb(1, true);
    FakePipe pipe(m_clock);
    HidapiTransport transport(node, pipe, policy);
    EXPECT_EQ(transport.ListAdaptors(), std::vector<std::string>{kUnbound});
    AdaptorLink link(transport, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    ASSERT_EQ(pipe.opened.size(), 1u);
    EXPECT_EQ(pipe.opened[0], (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(node.locks.events, std::vector<std::string>{"lock /dev/bus/usb/003/002"});
    EXPECT_NE(transport.OutputPath().find("no kernel driver held interface 1"), std::string::npos)
        << transport.OutputPath();
    EXPECT_TRUE(CallsOf("hid_write").empty());
    const std::vector<HidInterfaceInfo> probed = transport.ListVendorInterfaces();
    ASSERT_EQ(probed.size(), 1u);
    EXPECT_EQ(probed[0].path, kUnbound);
    link.CloseAdaptor();
    EXPECT_FALSE(pipe.held);
  }
}

}  // namespace
}  // namespace quenvar

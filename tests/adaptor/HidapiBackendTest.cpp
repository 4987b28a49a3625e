// The real backend (HidapiTransport) over a scripted stand-in for the hidapi library and for
// the hidraw node's ioctl: what it hands the library, what it makes of the answers, which
// interface the link ends up holding and which way output reports take.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>

#include "FakeHidapi.h"
#include "adaptor/AdaptorDescriptors.h"
#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/TracingTransport.h"
#include "adaptor/hidapi/HidapiTransport.h"

namespace quenvar {
namespace {

using fakehidapi::Bytes;
using fakehidapi::FakeInterface;

constexpr char kAdaptorPath[] = "/dev/hidraw4";
constexpr char kKeyboardPath[] = "/dev/hidraw3";
constexpr int kNodeHandle = 7;

// The hidraw node's side: the SET_REPORT ioctl and the sysfs descriptor, scripted.
class FakeNode final : public HidrawNode {
 public:
  int Open(const std::string& path) override {
    opened.push_back(path);
    return openResult;
  }
  int SendOutputReport(int handle, std::span<const std::uint8_t> report) override {
    EXPECT_EQ(handle, kNodeHandle);
    ioctls.emplace_back(report.begin(), report.end());
    if (fakehidapi::Current().unplugged)
      return -ENODEV;
    return ioctlErrno != 0 ? -ioctlErrno : static_cast<int>(report.size());
  }
  void Close(int handle) override { closed.push_back(handle); }
  std::optional<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override {
    const auto it = descriptors.find(path);
    if (it == descriptors.end())
      return std::nullopt;
    return it->second;
  }

  int openResult = kNodeHandle;
  int ioctlErrno = 0;
  std::map<std::string, std::vector<std::uint8_t>> descriptors;
  std::vector<std::string> opened;
  std::vector<Bytes> ioctls;
  std::vector<int> closed;
};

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

  FakeNode m_node;
  RecordingClock m_clock;
};

TEST_F(HidapiBackend, SendsNineByteReportsAndFetchesTwentyEightWithReportIdZero) {
  Lib().interfaces = {Adaptor()};
  HidapiTransport transport(m_node);
  EXPECT_EQ(transport.ListAdaptors(), std::vector<std::string>{kAdaptorPath});
  AdaptorLink link(transport, m_clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  ASSERT_TRUE(link.SendKeepAlive());

  ASSERT_EQ(m_node.ioctls.size(), 2u);
  EXPECT_EQ(m_node.ioctls[0], kVersionCommand);
  EXPECT_EQ(m_node.ioctls[1], (Bytes{0x00, 0xA5, 0xE2, 0x5A, 0x1D, 0x00, 0x00, 0x00, 0x00}));
  const auto fetches = CallsOf("hid_get_input_report");
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].length, kInReportSize);
  EXPECT_EQ(fetches[0].bytes[0], 0x00);
  EXPECT_EQ(link.InReport()[kVersionHighByte], kVersionHigh);
  EXPECT_TRUE(CallsOf("hid_write").empty());
  EXPECT_EQ(Lib().openDevices, 1);
  link.CloseAdaptor();
  EXPECT_EQ(Lib().openDevices, 0);
  EXPECT_EQ(m_node.closed, std::vector<int>{kNodeHandle});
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
    HidapiTransport transport(m_node);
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

TEST_F(HidapiBackend, AnUnpluggedAdaptorFailsEverySendAndTheLinkLetsItGo) {
  for (const int ioctlErrno : {0, ENOTTY}) {
    SCOPED_TRACE(ioctlErrno);
    fakehidapi::Reset();
    m_node.ioctlErrno = ioctlErrno;  // by the ioctl, or by hid_write after the kernel's refusal
    Lib().interfaces = {Adaptor()};
    HidapiTransport transport(m_node);
    AdaptorLink link(transport, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    Lib().unplugged = true;
    EXPECT_FALSE(link.SendKeepAlive());
    EXPECT_FALSE(link.FetchReport());
    link.CloseAdaptor();
    EXPECT_EQ(Lib().openDevices, 0);
  }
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
    HidapiTransport transport(m_node);
    AdaptorLink link(transport, m_clock);
    EXPECT_EQ(link.FindAdaptor(), SearchResult::NotFound);
    EXPECT_EQ(link.LastFindDeniedPermission(), denied);
    EXPECT_FALSE(link.LastOpenError().empty());
    EXPECT_TRUE(m_node.opened.empty());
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
    HidapiTransport transport(node);
    EXPECT_EQ(transport.ListAdaptors(), listed);
    AdaptorLink link(transport, m_clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    std::vector<std::string> asked;
    for (const fakehidapi::Call& c : CallsOf("hid_get_input_report"))
      asked.push_back(c.path);
    EXPECT_EQ(asked, versionAsked);
    EXPECT_EQ(node.opened, versionAsked);
    EXPECT_EQ(Lib().openDevices, 1);
    // What the link holds is the adaptor: its next report goes there.
    ASSERT_TRUE(link.FetchReport());
    EXPECT_EQ(CallsOf("hid_get_input_report").back().path, kAdaptorPath);
  }
}

// Output reports go as SET_REPORT by the ioctl; hid_write only where the kernel refuses the
// ioctl (asked once per device) or the node cannot be opened a second time. The trace says which.
TEST_F(HidapiBackend, OutputReportsByTheIoctlAndByHidWriteOnlyWhereRefused) {
  const std::string ioctlPath = "SET_REPORT through the HIDIOCSOUTPUT ioctl";
  struct Case {
    const char* name;
    int nodeOpen;
    int ioctlErrno;
    std::size_t ioctls;  // of the three reports sent
    std::size_t writes;
    bool sent;
    std::string trace;  // the comment lines
  };
  const Case cases[] = {
      {"ioctl", kNodeHandle, 0, 3, 0, true,
       "# /dev/hidraw4: output reports by " + ioctlPath + "\n"},
      {"kernel without the ioctl (ENOTTY)", kNodeHandle, ENOTTY, 1, 3, true,
       "# /dev/hidraw4: output reports by " + ioctlPath +
           "\n# now output reports by hid_write (the interrupt OUT endpoint where there is one; "
           "the kernel refused HIDIOCSOUTPUT)\n"},
      {"EINVAL", kNodeHandle, EINVAL, 1, 3, true, ""},
      {"a stall is a failed send, not a refusal", kNodeHandle, EPIPE, 3, 0, false, ""},
      {"node not opened again", -EACCES, 0, 0, 3, true,
       "# /dev/hidraw4: output reports by hid_write (the interrupt OUT endpoint where there is "
       "one; the node could not be opened for HIDIOCSOUTPUT)\n"},
  };
  for (const auto& [name, nodeOpen, ioctlErrno, ioctls, writes, sent, trace] : cases) {
    SCOPED_TRACE(name);
    fakehidapi::Reset();
    FakeNode node;
    node.openResult = nodeOpen;
    node.ioctlErrno = ioctlErrno;
    Lib().interfaces = {Adaptor()};
    HidapiTransport transport(node);
    std::ostringstream traceText;
    TracingTransport tracer(transport, traceText);
    ASSERT_TRUE(tracer.Open(kAdaptorPath));
    std::array<std::uint8_t, kOutReportSize> report{};
    std::copy(kVersionCommand.begin(), kVersionCommand.end(), report.begin());
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(tracer.SendOutputReport(report), sent);
    EXPECT_EQ(node.ioctls.size(), ioctls);
    const auto written = CallsOf("hid_write");
    EXPECT_EQ(written.size(), writes);
    for (const fakehidapi::Call& c : written)
      EXPECT_EQ(c.bytes, kVersionCommand);
    if (!trace.empty()) {
      std::string comments;
      std::istringstream lines(traceText.str());
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#"))
          comments += line + "\n";
      }
      EXPECT_EQ(comments, trace);
    }
  }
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
  HidapiTransport transport(m_node);
  const std::vector<ProbedInterface> probed =
      ProbeInterfaces(transport.ListVendorInterfaces(), transport);

  ASSERT_EQ(probed.size(), 3u);
  EXPECT_EQ(probed[0].info.productId, 0x0006);
  EXPECT_EQ(probed[0].info.usagePage, 0x0001);
  EXPECT_TRUE(probed[0].opened);
  EXPECT_FALSE(probed[0].versionAsked);
  EXPECT_FALSE(probed[0].info.descriptor.has_value());

  EXPECT_EQ(probed[1].info.path, kAdaptorPath);
  EXPECT_EQ(probed[1].info.interfaceNumber, 1);
  EXPECT_EQ(DescribeReports(probed[1].reports), "in 27, out 8");
  EXPECT_EQ(probed[1].outputPath, "SET_REPORT through the HIDIOCSOUTPUT ioctl");
  ASSERT_TRUE(probed[1].versionReply.has_value());
  EXPECT_TRUE(probed[1].versionRight);

  EXPECT_FALSE(probed[2].opened);
  EXPECT_TRUE(probed[2].openDenied);
  EXPECT_NE(probed[2].openError.find("Permission denied"), std::string::npos);

  EXPECT_EQ(m_node.ioctls, std::vector<Bytes>{kVersionCommand});
  EXPECT_EQ(Lib().openDevices, 0);
  EXPECT_EQ(HidapiTransport::Version(), "hidapi 0.13.1-fake");
}

}  // namespace
}  // namespace quenvar

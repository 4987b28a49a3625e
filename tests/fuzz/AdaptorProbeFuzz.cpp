// The probe behind `quenvar-cli device probe`, over interfaces whose report descriptors and
// answers come from the input: the descriptor bytes as sysfs would give them, whether each open,
// send and fetch succeeds, and what the version reply holds. Contract: the descriptor reader
// never reads past its input and declares each (kind, report id) once, at most one per main item;
// the probe reports every interface once, asks only the adaptor's product for its version, sends
// exactly the version command, calls a version right only on 00 0E, and leaves no interface open.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/HidTransport.h"
#include "adaptor/ReportDescriptor.h"
#include "fuzz/FuzzSupport.h"

using namespace quenvar;
using quenvar::fuzz::Check;
using quenvar::fuzz::FuzzReader;

namespace {

// Interfaces listed by one input at most.
constexpr int kMaxInterfaces = 4;
// A send or fetch fails when its byte of the input holds this value.
constexpr std::uint8_t kFailByte = 0xFF;

// Answers as the input says, and checks how the probe drives it.
class ScriptedTransport final : public HidTransport {
 public:
  explicit ScriptedTransport(FuzzReader& input) : m_input(input) {}

  std::vector<std::string> ListAdaptors() override { return {}; }  // the probe lists nothing

  bool Open(const std::string&) override {
    Check(!m_open, "an interface was opened while another was still open");
    m_open = (m_input.Byte() & 1) == 0;
    m_denied = !m_open && m_input.Bit();
    return m_open;
  }

  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override {
    Check(m_open, "a report was sent with no interface open");
    OutReportBytes expected{};
    PutCommandFrame(expected, AdaptorCommand::Version);
    Check(std::equal(report.begin(), report.end(), expected.begin()),
          "the probe sent something other than the version command");
    ++m_sends;
    return m_input.Byte() != kFailByte;
  }

  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override {
    Check(m_open, "a report was fetched with no interface open");
    Check(report[kReportIdByte] == kReportId, "a fetch that does not ask for report 0");
    if (m_input.Byte() == kFailByte)
      return false;
    for (std::size_t i = 1; i < kInReportSize; ++i)
      report[i] = m_input.Byte();
    return true;
  }

  void Close() override {
    Check(m_open, "an interface was closed that was not open");
    m_open = false;
  }
  std::string LastOpenError() const override { return m_open ? "" : "No such device"; }
  bool LastOpenDeniedPermission() const override { return m_denied; }
  std::string OutputPath() const override { return m_open ? "scripted" : ""; }

  bool IsOpen() const { return m_open; }
  int Sends() const { return m_sends; }

 private:
  FuzzReader& m_input;
  bool m_open = false;
  bool m_denied = false;
  int m_sends = 0;
};

// Main items (Input, Output, Feature) a descriptor holds at most: one a byte.
void CheckDescriptor(std::span<const std::uint8_t> descriptor) {
  const std::vector<DeclaredReport> reports = DeclaredReports(descriptor);
  Check(reports.size() <= descriptor.size(), "more reports than the descriptor has bytes");
  for (std::size_t i = 0; i < reports.size(); ++i) {
    for (std::size_t j = i + 1; j < reports.size(); ++j) {
      Check(reports[i].kind != reports[j].kind || reports[i].reportId != reports[j].reportId,
            "a report declared twice");
    }
  }
  const bool carries = std::any_of(reports.begin(), reports.end(), [](const DeclaredReport& r) {
    return r.reportId == 0 && ((r.kind == ReportKind::Input && r.bytes == kInReportSize - 1) ||
                               (r.kind == ReportKind::Output && r.bytes == kOutReportSize - 1));
  });
  Check(CarriesAdaptorReports(reports) == carries, "the adaptor's report sizes misjudged");
  Check(!DescribeReports(reports).empty(), "an empty description of the reports");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input({data, size});
  std::vector<HidInterfaceInfo> interfaces;
  const int count = input.Below(kMaxInterfaces + 1);
  for (int i = 0; i < count; ++i) {
    HidInterfaceInfo info;
    info.path = "/dev/hidraw" + std::to_string(i);
    info.productId = input.Bit() ? kAdaptorProductId : static_cast<std::uint16_t>(input.Byte());
    info.interfaceNumber = i;
    if (input.Bit()) {
      std::vector<std::uint8_t> descriptor(input.Byte());
      for (std::uint8_t& b : descriptor)
        b = input.Byte();
      CheckDescriptor(descriptor);
      info.descriptor = std::move(descriptor);
    }
    interfaces.push_back(std::move(info));
  }
  // The rest of the input, read as one more descriptor, so that long ones are tried too (the
  // transport then answers from the same bytes).
  CheckDescriptor(std::span(data, size).last(input.Remaining()));

  ScriptedTransport transport(input);
  RecordingClock clock;
  const std::vector<ProbedInterface> probed = ProbeInterfaces(interfaces, transport, clock);
  Check(probed.size() == interfaces.size(), "an interface missing from the probe");
  Check(!transport.IsOpen(), "the probe left an interface open");
  int asked = 0;
  for (std::size_t i = 0; i < probed.size(); ++i) {
    const ProbedInterface& p = probed[i];
    Check(p.info.path == interfaces[i].path, "the probe reordered the interfaces");
    Check(p.versionAsked == (p.opened && p.info.productId == kAdaptorProductId),
          "the version asked of the wrong interface");
    Check(!p.versionReply || p.versionSent, "a version reply to a command not sent");
    Check(!p.versionRight || (p.versionReply && IsAdaptorVersion(*p.versionReply)),
          "a version called right without 00 0E");
    Check(p.opened || p.outputPath.empty(), "an output path for an interface that did not open");
    asked += p.versionAsked ? 1 : 0;
  }
  Check(transport.Sends() == asked, "a version command sent more than once to an interface");
  return 0;
}

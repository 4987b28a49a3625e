// The --trace format: one line per report, in order, with its time; failures marked.
#include "adaptor/TracingTransport.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <sstream>

#include "adaptor/AdaptorLink.h"
#include "adaptor/sim/SimulatedAdaptor.h"

namespace quenvar {
namespace {

TEST(TracingTransport, WritesEveryReportAsUpperCaseHexAndMarksFailures) {
  SimulatedAdaptor sim;
  std::ostringstream trace;
  // The tracer sits between the link and the model, so each report the link sends or fetches
  // passes through it.
  TracingTransport tracer(sim, trace);
  RecordingClock clock;
  AdaptorLink link(tracer, clock);
  // The search opens the adaptor and checks its version.
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  sim.ResetTranscript();
  // Faults count from here, not from the version check: send 1 is the keep-alive and fetch 1 is
  // the fetch after it.
  sim.SetFaults(FaultSchedule().SendFails(1).FetchFails(1));
  // Moves the clock without sleeping. The test hands this clock to the link alone, yet the
  // tracer's times must follow it.
  clock.SleepFor(std::chrono::milliseconds{1234});
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_FALSE(link.FetchReport());

  // All 28 bytes of the reply, with 0E in byte 8. The failed fetch below is expected to show these
  // same bytes again, told apart by its mark.
  const std::string versionReply =
      "00 00 00 00 00 00 00 00 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  EXPECT_EQ(trace.str(),
            "# sim:quenvar: output reports by simulated\n"
            "     0 > 00 A5 E1 5A 1E 00 00 00 00\n"
            "     0 < " +
                versionReply +
                "\n"
                "  1234 > 00 A5 E2 5A 1D 00 00 00 00 !\n"
                "  1234 < " +
                versionReply + " !\n");
}

// A transport that says why a report failed: the reason follows the mark.
TEST(TracingTransport, WritesTheReasonAfterTheMark) {
  // Refuses both kinds of report and gives a fixed reason. The simulated adaptor's failures above
  // leave nothing after the mark, so this class covers the other form.
  class Refusing final : public HidTransport {
   public:
    std::vector<std::string> ListAdaptors() override { return {"x"}; }
    bool Open(const std::string&) override { return true; }
    bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize>) override { return false; }
    bool GetInputReport(std::span<std::uint8_t, kInReportSize>) override { return false; }
    void Close() override {}
    std::string LastOpenError() const override { return {}; }
    bool LastOpenDeniedPermission() const override { return false; }
    std::string OutputPath() const override { return "nowhere"; }
    std::string LastFailure() const override { return "LIBUSB_ERROR_PIPE"; }
  } refusing;
  std::ostringstream trace;
  TracingTransport tracer(refusing, trace);
  RecordingClock clock;
  // No link is involved here, so the test passes the clock itself. It has not moved, hence the
  // time 0 padded to six columns.
  tracer.UseHostClock(clock);
  std::array<std::uint8_t, kOutReportSize> report{};
  EXPECT_FALSE(tracer.SendOutputReport(report));
  EXPECT_EQ(trace.str(), "     0 > 00 00 00 00 00 00 00 00 00 ! LIBUSB_ERROR_PIPE\n");
}

TEST(TracingTransport, HexBytes) {
  EXPECT_EQ(HexBytes({}), "");
  // Covers the leading zero of small values and a letter digit; spaces go between bytes, with none
  // at the end.
  const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x5a};
  EXPECT_EQ(HexBytes(bytes), "00 0A FF 5A");
}

}  // namespace
}  // namespace quenvar

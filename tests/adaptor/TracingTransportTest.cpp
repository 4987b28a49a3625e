// The --trace format: one line per report, in order, failures marked.
#include "adaptor/TracingTransport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "adaptor/AdaptorLink.h"
#include "adaptor/sim/SimulatedAdaptor.h"

namespace quenvar {
namespace {

TEST(TracingTransport, WritesEveryReportAsUpperCaseHexAndMarksFailures) {
  SimulatedAdaptor sim;
  std::ostringstream trace;
  TracingTransport tracer(sim, trace);
  RecordingClock clock;
  AdaptorLink link(tracer, clock);
  // The search opens the adaptor and checks its version.
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  sim.ResetTranscript();
  sim.SetFaults(FaultSchedule().SendFails(1).FetchFails(1));
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_FALSE(link.FetchReport());

  const std::string versionReply =
      "00 00 00 00 00 00 00 00 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  EXPECT_EQ(trace.str(),
            "# sim:quenvar: output reports by simulated\n"
            "> 00 A5 E1 5A 1E 00 00 00 00\n"
            "< " +
                versionReply +
                "\n"
                "> 00 A5 E2 5A 1D 00 00 00 00 !\n"
                "< " +
                versionReply + " !\n");
}

TEST(TracingTransport, HexBytes) {
  EXPECT_EQ(HexBytes({}), "");
  const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x5a};
  EXPECT_EQ(HexBytes(bytes), "00 0A FF 5A");
}

}  // namespace
}  // namespace quenvar

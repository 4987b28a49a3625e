// The real backend on a machine without an adaptor.
#include "adaptor/hidapi/HidapiTransport.h"

#include <gtest/gtest.h>

#include "adaptor/AdaptorLink.h"

namespace quenvar {
namespace {

TEST(HidapiTransport, FindsNoAdaptorAndHoldsNothing) {
  HidapiTransport transport;
  // The test needs a machine with no adaptor attached, so a real one makes it skip instead of
  // fail.
  if (!transport.ListAdaptors().empty())
    GTEST_SKIP() << "an adaptor is plugged in";
  RecordingClock clock;
  AdaptorLink link(transport, clock);
  EXPECT_EQ(link.FindAdaptor(), SearchResult::NotFound);
  EXPECT_FALSE(link.HasAdaptor());
  EXPECT_FALSE(transport.IsOpen());
  EXPECT_EQ(link.LastOpenError(), "");
  EXPECT_FALSE(link.LastFindDeniedPermission());
  // With nothing open, the version check has no device to ask and must report failure.
  EXPECT_FALSE(link.CheckVersion());
}

TEST(HidapiTransport, OpenOfAMissingNodeFailsWithAReason) {
  HidapiTransport transport;
  EXPECT_FALSE(transport.Open("/dev/quenvar-no-such-hidraw"));
  EXPECT_FALSE(transport.IsOpen());
  EXPECT_NE(transport.LastOpenError(), "");
  // A node that does not exist is a different failure from one the user may not open, so the
  // permission flag stays false.
  EXPECT_FALSE(transport.LastOpenDeniedPermission());
  const std::array<std::uint8_t, kOutReportSize> out{};
  EXPECT_FALSE(transport.SendOutputReport(out));
}

}  // namespace
}  // namespace quenvar

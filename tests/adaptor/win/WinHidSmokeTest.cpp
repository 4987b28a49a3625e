// The Windows HID backend on the system's own SetupAPI and HID class driver. Under wine that
// lists wine's two virtual HID devices (vendor 845e, a mouse and a keyboard): enumeration, the
// hardware ids, the open and the attributes are the real calls; wine does not model an
// adaptor's reports, so only what it does model is checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "adaptor/win/WinHidDevices.h"
#include "adaptor/win/WinHidTransport.h"

namespace quenvar {
namespace {

constexpr std::uint16_t kWineVendor = 0x845E;

TEST(WinHidSmokeTest, ListsOpensAndQueriesTheSystemsHidDevices) {
  WinHidDevices& devices = SystemWinHidDevices();
  std::uint32_t error = 0;
  const std::vector<WinHidInterface> list = devices.List(error);
  ASSERT_EQ(error, 0u);
  int wine = 0;
  for (const WinHidInterface& entry : list) {
    std::optional<WinHidIds> ids;
    for (const std::string& id : entry.hardwareIds) {
      if ((ids = ParseWinHidIds(id)))
        break;
    }
    ASSERT_TRUE(ids.has_value()) << entry.path;
    EXPECT_EQ(ParseWinHidIds(entry.path), ids) << entry.path;
    if (ids->vendorId != kWineVendor)
      continue;
    ++wine;
    const WinHandle query = devices.Open(entry.path, false, error);
    ASSERT_NE(query, kNoWinHandle) << entry.path << ": " << devices.ErrorText(error);
    const std::optional<WinHidCaps> caps = devices.Query(query, error);
    devices.Close(query);
    ASSERT_TRUE(caps.has_value()) << devices.ErrorText(error);
    EXPECT_EQ(caps->vendorId, ids->vendorId);
    EXPECT_EQ(caps->productId, ids->productId);
    EXPECT_EQ(caps->usagePage, 0x0001);  // generic desktop: a mouse and a keyboard
    EXPECT_GT(caps->inputReportBytes, 0);

    // Opened for use, an output report to a device that declares none is refused with the
    // system's words, within the time given.
    const WinHandle use = devices.Open(entry.path, true, error);
    ASSERT_NE(use, kNoWinHandle) << devices.ErrorText(error);
    if (caps->outputReportBytes == 0) {
      const std::vector<std::uint8_t> report(9, 0);
      const WinIoResult sent =
          devices.SetOutputReport(use, report, std::chrono::milliseconds(1000));
      EXPECT_NE(sent.error, 0u);
      EXPECT_FALSE(sent.timedOut);
      EXPECT_FALSE(devices.ErrorText(sent.error).empty());
    }
    devices.Close(use);
  }
  EXPECT_EQ(wine, 2) << "wine's two virtual HID devices were not listed; " << list.size()
                     << " HID interfaces were";
}

TEST(WinHidSmokeTest, TheTransportFindsNoAdaptorAmongOtherDevicesAndOpensNoneOfThem) {
  WinHidTransport transport(SystemWinHidDevices());
  EXPECT_TRUE(transport.ListAdaptors().empty());
  EXPECT_TRUE(transport.ListVendorInterfaces().empty());
  EXPECT_FALSE(transport.Open("\\\\?\\hid#vid_0079&pid_1851#gone#{4d1e55b2}"));
  EXPECT_NE(transport.LastOpenError().find("(Windows error "), std::string::npos)
      << transport.LastOpenError();
}

}  // namespace
}  // namespace quenvar

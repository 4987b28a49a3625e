// The probe's report of a USB interface: its endpoints, the transfer its output reports take,
// and a reason of several lines (what to do about a USB node) kept inside the report's indent.
#include "cli/DeviceProbeReport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace quenvar {
namespace {

// Builds a denied USB interface by hand and checks how the text and JSON writers render it, with
// no device involved. Both tests pass this same fixture through a string stream. The text test
// searches for whole lines, while the JSON test parses the output and compares fields.
ProbedInterface LockedAdaptor() {
  ProbedInterface p;
  p.info.path = "/dev/hidraw0";
  p.info.productId = kAdaptorProductId;
  p.info.onUsb = true;
  // Addresses print as two hex digits without a prefix, so 0x02 becomes 02; bit 7 marks the in
  // direction, as in 0x81.
  p.info.endpoints = {{0x02, "Interrupt", "out"}, {0x81, "Interrupt", "in"}};
  p.info.transfer = "SET_REPORT on the control pipe (libusb; ...)";
  p.openError = "the node could not be opened (LIBUSB_ERROR_ACCESS): grant it:\n  the udev line";
  p.openDenied = true;
  return p;
}

TEST(DeviceProbeReport, TextNamesEndpointsTransferAndKeepsTheReasonIndented) {
  ProbedInterface uhid;
  uhid.info.path = "/dev/hidraw1";
  uhid.opened = true;
  uhid.outputPath = "a hidraw write (not a USB interface: ...)";
  std::ostringstream out;
  WriteProbeText("hidapi 0.13.1", {LockedAdaptor(), uhid}, out);
  const std::string text = out.str();
  EXPECT_NE(text.find("\n  USB endpoints:      02 Interrupt out, 81 Interrupt in\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n  transfer:           SET_REPORT on the control pipe (libusb; ...)\n"),
            std::string::npos);
  // Values start after 22 characters; the reason's own two spaces make 24 on its second line.
  EXPECT_NE(text.find("grant it:\n                        the udev line"), std::string::npos);
  // The label and both newlines keep uhid's outputPath, which contains the same phrase, from
  // matching.
  EXPECT_NE(text.find("\n  USB endpoints:      not a USB interface\n"), std::string::npos);
}

TEST(DeviceProbeReport, JsonNamesEndpointsAndTransfer) {
  std::ostringstream out;
  WriteProbeJson("hidapi 0.13.1", {LockedAdaptor()}, out);
  const auto doc = nlohmann::json::parse(out.str());
  const auto& entry = doc["interfaces"][0];
  // Stops the test before a const index could run past the array.
  ASSERT_EQ(entry["endpoints"].size(), 2u);
  EXPECT_EQ(entry["endpoints"][0]["address"], "02");
  EXPECT_EQ(entry["endpoints"][0]["type"], "Interrupt");
  EXPECT_EQ(entry["endpoints"][0]["direction"], "out");
  EXPECT_EQ(entry["transfer"], "SET_REPORT on the control pipe (libusb; ...)");
  // JSON keeps the reason's line break and two spaces unchanged, without the text report's indent.
  EXPECT_EQ(entry["openError"],
            "the node could not be opened (LIBUSB_ERROR_ACCESS): grant it:\n  the udev line");
}

}  // namespace
}  // namespace quenvar

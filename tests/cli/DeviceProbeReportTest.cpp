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

// sysfs and the libraries may hand over bytes that are not UTF-8 (a device's own strings, a
// path): both reports keep every byte, each stray one as \xNN, and well-formed text as it is.
TEST(DeviceProbeReport, BytesThatAreNotUtf8AreEscapedInBothReports) {
  struct Case {
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"Interrupt\xFF", "Interrupt\\xFF"},
      {"caf\xC3\xA9 \xE3\x82\xAF", "caf\xC3\xA9 \xE3\x82\xAF"},  // é and ク stay
      {"\xC3", "\\xC3"},                                         // cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                                // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                       // a surrogate
  };
  for (const auto& [raw, shown] : cases) {
    SCOPED_TRACE(shown);
    ProbedInterface p = LockedAdaptor();
    p.info.path = "/dev/" + raw;
    p.info.endpoints[0].type = raw;
    p.openError = raw;
    std::ostringstream json;
    ASSERT_NO_THROW(WriteProbeJson("hidapi " + raw, {p}, json));
    const auto doc = nlohmann::json::parse(json.str());
    EXPECT_EQ(doc["backend"], "hidapi " + shown);
    EXPECT_EQ(doc["interfaces"][0]["path"], "/dev/" + shown);
    EXPECT_EQ(doc["interfaces"][0]["endpoints"][0]["type"], shown);
    EXPECT_EQ(doc["interfaces"][0]["openError"], shown);
    std::ostringstream text;
    WriteProbeText("hidapi", {p}, text);
    EXPECT_NE(text.str().find(": /dev/" + shown + "\n"), std::string::npos) << text.str();
  }
}

// Another program held an interface: the report says so, and names it.
TEST(DeviceProbeReport, AnInterfaceInUseIsToldWithItsUser) {
  ProbedInterface p = LockedAdaptor();
  p.opened = true;
  p.openError.clear();
  p.inUse = true;
  p.adaptorUser = "quenvar-editor (pid 77)";
  std::ostringstream text;
  WriteProbeText("hidapi", {p}, text);
  EXPECT_NE(text.str().find("opens:              yes, but another program is using it: "
                            "quenvar-editor (pid 77); nothing was sent to it\n"),
            std::string::npos)
      << text.str();
  std::ostringstream json;
  WriteProbeJson("hidapi", {p}, json);
  const auto doc = nlohmann::json::parse(json.str());
  EXPECT_EQ(doc["interfaces"][0]["inUse"], true);
  EXPECT_EQ(doc["interfaces"][0]["adaptorUser"], "quenvar-editor (pid 77)");
}

}  // namespace
}  // namespace quenvar

/*
 * Turns a list of probed HID interfaces into a report, either indented text or one JSON document.
 * Both writers walk the same ProbedInterface records in the order given, and what they show
 * depends on the flags the probe filled in. The text leaves out a line that does not apply or
 * explains the gap in words, where the JSON keeps the same keys for each interface and puts null.
 */
#include "cli/DeviceProbeReport.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "adaptor/TracingTransport.h"

namespace quenvar {
namespace {

// The vendor id is spelled out twice in this text, whereas the JSON report formats
// kAdaptorVendorId, so a change of that constant has to be repeated here by hand.
constexpr char kNothingFound[] =
    "No HID interface with USB vendor id 0079 was found: no adaptor is plugged in, or the "
    "system does not show it (try another USB port or cable; `lsusb -d 0079:` lists it).";

// Where the values of the text report start.
constexpr char kContinuation[] = "                      ";

// Pads with zeros: 0x79 gives "0079". The mask bounds the result to four digits; eight digits and
// the terminating null would not fit in the buffer, and snprintf would cut them.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

// "81 Interrupt in, 02 Interrupt out".
std::string EndpointsText(const HidInterfaceInfo& info) {
  // Tested before the empty list, or an interface outside USB that lists no endpoints would read
  // as a USB interface with only endpoint 0.
  if (!info.onUsb)
    return "not a USB interface";
  if (info.endpoints.empty())
    return "none besides endpoint 0";
  std::string text;
  for (const HidInterfaceInfo::Endpoint& e : info.endpoints) {
    if (!text.empty())
      text += ", ";
    text += Hex2(e.address) + " " + e.type + " " + e.direction;
  }
  return text;
}

std::string VersionText(const ProbedInterface& p) {
  // The tests follow the exchange: a request that was not sent has no reply to look for, and the
  // reply is dereferenced only once it is known to exist. Whether it is right was settled by the
  // probe, not here.
  if (!p.versionSent)
    return "the version request could not be sent";
  if (!p.versionReply)
    return "no reply to the version request";
  return HexBytes(*p.versionReply) + (p.versionRight ? "  (right: 00 0E)" : "  (wrong: not 00 0E)");
}

}  // namespace

void WriteProbeText(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out) {
  out << "quenvar-cli device probe (" << backend << ")\n";
  if (probed.empty()) {
    out << kNothingFound << '\n';
    return;
  }
  std::size_t n = 0;
  for (const ProbedInterface& p : probed) {
    ++n;
    const HidInterfaceInfo& info = p.info;
    out << "\nInterface " << n << " of " << probed.size() << ": " << info.path << '\n';
    out << "  product id:         " << Hex4(info.productId)
        << (info.productId == kAdaptorProductId ? " (the adaptor)" : "") << '\n';
    out << "  interface number:   " << info.interfaceNumber << '\n';
    out << "  usage page, usage:  " << Hex4(info.usagePage) << ", " << Hex4(info.usage) << '\n';
    out << "  USB endpoints:      " << EndpointsText(info) << '\n';
    if (!info.transfer.empty())
      out << "  transfer:           " << info.transfer << '\n';
    if (p.opened) {
      out << "  opens:              yes\n";
    } else {
      // A reason of several lines (what to do about a USB node) keeps the report's indent.
      std::string reason = p.openError;
      // After an insert the search goes on inside the blanks just added, so the same line break is
      // not found twice.
      for (std::size_t at = reason.find('\n'); at != std::string::npos;
           at = reason.find('\n', at + 1)) {
        reason.insert(at + 1, kContinuation);
      }
      // A reason that already names the rule file gives the advice itself, so the hint is not
      // added a second time.
      const bool advised = reason.find("70-quenvar.rules") != std::string::npos;
      out << "  opens:              no: " << reason
          << (p.openDenied && !advised ? " (install the udev rule 70-quenvar.rules)" : "") << '\n';
    }
    if (info.descriptor) {
      out << "  report descriptor:  " << info.descriptor->size()
          << " bytes: " << HexBytes(*info.descriptor) << '\n';
      out << "  report sizes:       " << DescribeReports(p.reports)
          << (CarriesAdaptorReports(p.reports) ? "" : " (none of the adaptor's: in 27, out 8)")
          << '\n';
    } else {
      out << "  report descriptor:  could not be read\n";
    }
    if (p.opened)
      out << "  output reports by:  " << p.outputPath << '\n';
    if (p.versionAsked)
      out << "  version reply:      " << VersionText(p) << '\n';
  }
}

void WriteProbeJson(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out) {
  nlohmann::ordered_json doc;
  doc["backend"] = backend;
  doc["vendorId"] = Hex4(kAdaptorVendorId);
  doc["interfaces"] = nlohmann::ordered_json::array();
  for (const ProbedInterface& p : probed) {
    const HidInterfaceInfo& info = p.info;
    nlohmann::ordered_json entry;
    entry["path"] = info.path;
    entry["productId"] = Hex4(info.productId);
    entry["interfaceNumber"] = info.interfaceNumber;
    entry["usagePage"] = Hex4(info.usagePage);
    entry["usage"] = Hex4(info.usage);
    // An empty array means a USB interface with no endpoints listed, null an interface that is not
    // on USB.
    if (info.onUsb) {
      nlohmann::ordered_json endpoints = nlohmann::ordered_json::array();
      for (const HidInterfaceInfo::Endpoint& e : info.endpoints)
        endpoints.push_back(
            {{"address", Hex2(e.address)}, {"type", e.type}, {"direction", e.direction}});
      entry["endpoints"] = endpoints;
    } else {
      entry["endpoints"] = nullptr;
    }
    // A default-constructed ordered_json is null. Both arms are wrapped because the conditional
    // operator needs one common type.
    entry["transfer"] =
        info.transfer.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(info.transfer);
    entry["opens"] = p.opened;
    entry["openError"] = p.opened ? nlohmann::ordered_json() : nlohmann::ordered_json(p.openError);
    entry["permissionDenied"] = p.openDenied;
    // The reports are written only with the descriptor they come from; without it an empty list
    // would look like a descriptor that declares none.
    if (info.descriptor) {
      entry["reportDescriptor"] = HexBytes(*info.descriptor);
      nlohmann::ordered_json reports = nlohmann::ordered_json::array();
      for (const DeclaredReport& r : p.reports) {
        reports.push_back(
            {{"kind", ReportKindName(r.kind)}, {"reportId", r.reportId}, {"bytes", r.bytes}});
      }
      entry["reports"] = reports;
      entry["carriesAdaptorReports"] = CarriesAdaptorReports(p.reports);
    } else {
      entry["reportDescriptor"] = nullptr;
      entry["reports"] = nullptr;
      entry["carriesAdaptorReports"] = nullptr;
    }
    entry["outputPath"] =
        p.opened ? nlohmann::ordered_json(p.outputPath) : nlohmann::ordered_json();
    // Null means the version was not asked for; an object with "sent" false means the request was
    // tried and did not go out.
    if (p.versionAsked) {
      entry["version"] = {
          {"sent", p.versionSent},
          {"reply", p.versionReply ? nlohmann::ordered_json(HexBytes(*p.versionReply))
                                   : nlohmann::ordered_json()},
          {"right", p.versionRight}};
    } else {
      entry["version"] = nullptr;
    }
    doc["interfaces"].push_back(entry);
  }
  out << doc.dump(2) << '\n';
}

}  // namespace quenvar

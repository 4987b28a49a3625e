/*
 * Turns the results of a finished probe into a report, as indented text for people or as JSON for
 * programs. Both writers walk the interfaces in the order given and share the helpers that print
 * hex numbers and make system text valid UTF-8. Where a fact does not apply, the text mostly drops
 * its line or says why, while the JSON keeps the key and sets it to null, so every entry has the
 * same keys.
 */
#include "cli/DeviceProbeReport.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "adaptor/ConnectionDiagnosis.h"
#include "adaptor/TracingTransport.h"

namespace quenvar {
namespace {

constexpr char kNothingFound[] =
    "No HID interface with USB vendor id 0079 was found: no adaptor is plugged in, or the "
    "system does not show it (try another USB port or cable; `lsusb -d 0079:` lists it).";

// Where the values of the text report start.
constexpr char kContinuation[] = "                      ";

// The mask keeps the result at four digits, so it fits the buffer with its terminator: 0x79 gives
// "0079".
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
  // Tested before the empty list, which would otherwise make an interface that is not on USB read
  // as one with only endpoint 0.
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

// Text from the system (sysfs attributes, paths, the libraries' messages) as valid UTF-8: each
// byte that is not part of a well-formed sequence becomes "\xNN", so that nothing is lost and
// a JSON writer takes it.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The lead byte sets the sequence's length and the least code point that needs that length.
  // Bytes that cannot lead (80 to C1, F5 to FF) leave the length at 0 and so count as invalid.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t least = 0;
    if (byte < 0x80) {
      length = 1;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
      least = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      least = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      least = 0x10000;
    }
    // A sequence cut off by the end of the text fails here, which keeps the loop below from
    // reading past the end.
    bool valid = length != 0 && i + length <= text.size();
    // The shift strips the length bits of the lead byte, and each following byte adds six bits.
    // For E2 82 AC: E2 & 0F is 2, then 0x82, then 0x20AC.
    char32_t c = length > 1 ? byte & (0xFF >> (length + 1)) : byte;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Rejects what has the right byte pattern but is still not UTF-8: overlong forms (E0 80 80
    // gives 0, below 0x800), surrogates (ED A0 80 gives 0xD800) and values past the last code
    // point (F4 90 80 80 gives 0x110000).
    valid = valid && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Only the one byte is escaped and the scan goes on at the next, so good characters after a
      // broken lead byte survive: E2 41 becomes "\xE2A".
      out += "\\x" + Hex2(byte);
      ++i;
    }
  }
  return out;
}

std::string InUseText(const ProbedInterface& p) {
  return "another program is using it" + (p.adaptorUser.empty() ? "" : ": " + p.adaptorUser) +
         "; nothing was sent to it";
}

// The tests follow the order of the exchange: a reply is looked at only once the request went out,
// and is dereferenced only when there is one. Whether it is right was decided by the probe, not
// here.
std::string VersionText(const ProbedInterface& p) {
  if (!p.versionSent)
    return "the version request could not be sent";
  if (!p.versionReply)
    return "no reply to the version request";
  return HexBytes(*p.versionReply) + (p.versionRight ? "  (right: 00 0E)" : "  (wrong: not 00 0E)");
}

}  // namespace

void WriteProbeText(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out) {
  out << "quenvar-cli device probe (" << Escaped(backend) << ")\n";
  if (probed.empty()) {
    out << kNothingFound << '\n';
    return;
  }
  std::size_t n = 0;
  for (const ProbedInterface& p : probed) {
    ++n;
    const HidInterfaceInfo& info = p.info;
    out << "\nInterface " << n << " of " << probed.size() << ": " << Escaped(info.path) << '\n';
    out << "  product id:         " << Hex4(info.productId)
        << (info.productId == kAdaptorProductId ? " (the adaptor)" : "") << '\n';
    out << "  interface number:   " << info.interfaceNumber << '\n';
    out << "  usage page, usage:  " << Hex4(info.usagePage) << ", " << Hex4(info.usage) << '\n';
    out << "  USB endpoints:      " << Escaped(EndpointsText(info)) << '\n';
    if (!info.transfer.empty())
      out << "  transfer:           " << Escaped(info.transfer) << '\n';
    if (p.opened) {
      out << "  opens:              yes" << (p.inUse ? ", but " + InUseText(p) : "") << '\n';
    } else {
      // A reason of several lines (what to do about a USB node) keeps the report's indent.
      std::string reason = Escaped(p.openError);
      // The search resumes just after the newline found, on the inserted spaces; they hold no
      // newline, so each line is indented once and the loop ends.
      for (std::size_t at = reason.find('\n'); at != std::string::npos;
           at = reason.find('\n', at + 1)) {
        reason.insert(at + 1, kContinuation);
      }
      // Advice on access is given only when the open was denied; other failures show their reason
      // alone.
      std::string advice = p.openDenied ? AccessAdvice(p.access) : std::string();
      for (std::size_t at = advice.find('\n'); at != std::string::npos;
           at = advice.find('\n', at + 1)) {
        advice.insert(at + 1, kContinuation);
      }
      out << "  opens:              no: " << reason << (advice.empty() ? "" : " (" + advice + ")")
          << '\n';
    }
    // The report sizes are shown only along with the descriptor, so an unreadable one is not
    // mistaken for one that declares no reports.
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
      out << "  output reports by:  " << Escaped(p.outputPath) << '\n';
    if (p.versionAsked)
      out << "  version reply:      " << VersionText(p) << '\n';
  }
}

void WriteProbeJson(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out) {
  nlohmann::ordered_json doc;
  doc["backend"] = Escaped(backend);
  doc["vendorId"] = Hex4(kAdaptorVendorId);
  // Set to an array up front, so that a probe that found nothing prints [] and not null.
  doc["interfaces"] = nlohmann::ordered_json::array();
  for (const ProbedInterface& p : probed) {
    const HidInterfaceInfo& info = p.info;
    nlohmann::ordered_json entry;
    entry["path"] = Escaped(info.path);
    entry["productId"] = Hex4(info.productId);
    entry["interfaceNumber"] = info.interfaceNumber;
    entry["usagePage"] = Hex4(info.usagePage);
    entry["usage"] = Hex4(info.usage);
    // Null means not a USB interface; an empty array means a USB one with no endpoint besides 0.
    if (info.onUsb) {
      nlohmann::ordered_json endpoints = nlohmann::ordered_json::array();
      for (const HidInterfaceInfo::Endpoint& e : info.endpoints)
        endpoints.push_back({{"address", Hex2(e.address)},
                             {"type", Escaped(e.type)},
                             {"direction", Escaped(e.direction)}});
      entry["endpoints"] = endpoints;
    } else {
      entry["endpoints"] = nullptr;
    }
    // A default-constructed JSON value is null. Both arms are wrapped because the conditional
    // needs a common type.
    entry["transfer"] = info.transfer.empty() ? nlohmann::ordered_json()
                                              : nlohmann::ordered_json(Escaped(info.transfer));
    entry["opens"] = p.opened;
    entry["openError"] =
        p.opened ? nlohmann::ordered_json() : nlohmann::ordered_json(Escaped(p.openError));
    entry["permissionDenied"] = p.openDenied;
    entry["inUse"] = p.inUse;
    entry["adaptorUser"] = p.adaptorUser.empty() ? nlohmann::ordered_json()
                                                 : nlohmann::ordered_json(Escaped(p.adaptorUser));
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
        p.opened ? nlohmann::ordered_json(Escaped(p.outputPath)) : nlohmann::ordered_json();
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
  // With its default error handler, dump throws on a string that is not valid UTF-8, so system
  // text has to pass through Escaped before it is stored.
  out << doc.dump(2) << '\n';
}

}  // namespace quenvar

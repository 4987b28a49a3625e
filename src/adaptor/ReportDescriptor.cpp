/*
 * Walks a HID report descriptor once, front to back, and adds up how many bits each report holds.
 * Global items only change the current settings; a main item adds size times count to the tally
 * for its kind and report id. Bits become whole payload bytes at the end, and the resulting list
 * feeds both the test for the adaptor's sizes and the text form. No state outlives a call.
 */
#include "adaptor/ReportDescriptor.h"

#include <algorithm>
#include <iterator>

#include "adaptor/HidTransport.h"

namespace quenvar {
namespace {

// Short item prefix: bits 0-1 data size (3 means 4 bytes), bits 2-3 type, bits 4-7 tag.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::uint8_t kTypeMain = 0;
constexpr std::uint8_t kTypeGlobal = 1;
constexpr std::uint8_t kTagInput = 0x8;
constexpr std::uint8_t kTagOutput = 0x9;
constexpr std::uint8_t kTagFeature = 0xB;
constexpr std::uint8_t kTagReportSize = 0x7;
constexpr std::uint8_t kTagReportId = 0x8;
constexpr std::uint8_t kTagReportCount = 0x9;
constexpr std::uint8_t kTagPush = 0xA;
constexpr std::uint8_t kTagPop = 0xB;
constexpr std::size_t kMaxPushDepth = 16;  // deeper pushes are ignored rather than followed
constexpr std::size_t kBitsPerByte = 8;

struct Globals {
  std::uint32_t reportSize = 0;  // bits per field
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

struct Tally {
  ReportKind kind;
  std::uint8_t reportId;
  std::uint64_t bits;
};

// The id byte is taken off because descriptor sizes do not count it: 28 - 1 = 27 in, 9 - 1 = 8
// out.
constexpr std::size_t kAdaptorInPayload = kInReportSize - 1;
constexpr std::size_t kAdaptorOutPayload = kOutReportSize - 1;

}  // namespace

std::vector<DeclaredReport> DeclaredReports(std::span<const std::uint8_t> descriptor) {
  std::vector<Tally> tallies;
  Globals globals;
  std::vector<Globals> stack;
  std::size_t at = 0;
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at];
    if (prefix == kLongItemPrefix) {
      if (at + 1 >= descriptor.size())
        break;
      // A length reaching past the end just ends the loop.
      at += 3 + descriptor[at + 1];  // prefix, size, long tag, data
      continue;
    }
    const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
    // An item whose data is cut off is dropped whole, so no byte past the span is read.
    if (at + 1 + size > descriptor.size())
      break;
    // Data is little-endian. For example 95 1B has size 1, type global and tag 9, so the report
    // count becomes 27.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
    const std::uint8_t type = (prefix >> 2) & 0x3;
    const std::uint8_t tag = prefix >> 4;
    // Moves on before the item is judged, so every `continue` below already stands at the next
    // item.
    at += 1 + size;

    if (type == kTypeGlobal) {
      switch (tag) {
        case kTagReportSize:
          globals.reportSize = value;
          break;
        case kTagReportCount:
          globals.reportCount = value;
          break;
        case kTagReportId:
          globals.reportId = static_cast<std::uint8_t>(value);
          break;
        case kTagPush:
          if (stack.size() < kMaxPushDepth)
            stack.push_back(globals);
          break;
        case kTagPop:
          // A pop without a matching push leaves the settings as they are.
          if (!stack.empty()) {
            globals = stack.back();
            stack.pop_back();
          }
          break;
        default:
          break;
      }
      continue;
    }
    if (type != kTypeMain)
      continue;
    ReportKind kind;
    if (tag == kTagInput)
      kind = ReportKind::Input;
    else if (tag == kTagOutput)
      kind = ReportKind::Output;
    else if (tag == kTagFeature)
      kind = ReportKind::Feature;
    else
      continue;
    // One report may be built from several main items, so fields of the same kind and id share a
    // tally.
    const auto same = [&](const Tally& t) {
      return t.kind == kind && t.reportId == globals.reportId;
    };
    auto it = std::find_if(tallies.begin(), tallies.end(), same);
    if (it == tallies.end()) {
      tallies.push_back({kind, globals.reportId, 0});
      it = std::prev(tallies.end());
    }
    // Widened before multiplying, since two 32-bit factors can exceed 32 bits. 8 bits times 27
    // adds 216.
    it->bits += static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
  }

  std::vector<DeclaredReport> reports;
  for (const Tally& t : tallies) {
    // Adding 7 before dividing rounds up: 216 bits give 27 bytes, 9 bits give 2.
    reports.push_back(
        {t.kind, t.reportId, static_cast<std::size_t>((t.bits + kBitsPerByte - 1) / kBitsPerByte)});
  }
  return reports;
}

bool CarriesAdaptorReports(const std::vector<DeclaredReport>& reports) {
  return std::any_of(reports.begin(), reports.end(), [](const DeclaredReport& r) {
    // One matching direction is enough; a report with a non-zero id does not count, whatever its
    // size.
    return r.reportId == 0 && ((r.kind == ReportKind::Input && r.bytes == kAdaptorInPayload) ||
                               (r.kind == ReportKind::Output && r.bytes == kAdaptorOutPayload));
  });
}

std::string_view ReportKindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::Input:
      return "in";
    case ReportKind::Output:
      return "out";
    case ReportKind::Feature:
      return "feature";
  }
  return "";
}

std::string DescribeReports(const std::vector<DeclaredReport>& reports) {
  if (reports.empty())
    return "none";
  std::string text;
  for (const DeclaredReport& r : reports) {
    if (!text.empty())
      text += ", ";
    text += ReportKindName(r.kind);
    text += ' ';
    // Gives "feature #3 8" for an 8-byte feature report with id 3.
    if (r.reportId != 0)
      text += "#" + std::to_string(r.reportId) + " ";
    text += std::to_string(r.bytes);
  }
  return text;
}

}  // namespace quenvar

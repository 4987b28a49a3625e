// The report sizes a HID report descriptor declares, enough to tell whether an interface can
// carry the adaptor's reports. Only the items that size reports are followed: Report Size,
// Report Count, Report ID, Push and Pop, and the Input, Output and Feature main items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

enum class ReportKind { Input, Output, Feature };

struct DeclaredReport {
  ReportKind kind = ReportKind::Input;
  std::uint8_t reportId = 0;  // 0: the descriptor uses no report ids
  std::size_t bytes = 0;      // payload, without the report-id byte; bits rounded up
  friend bool operator==(const DeclaredReport&, const DeclaredReport&) = default;
};

// The reports declared, in the order their first item appears. A descriptor cut short yields
// what was complete before the cut.
std::vector<DeclaredReport> DeclaredReports(std::span<const std::uint8_t> descriptor);

// True when some report without an id has the adaptor's payload size: 27 bytes in or 8 out.
bool CarriesAdaptorReports(const std::vector<DeclaredReport>& reports);

// "in", "out" or "feature".
std::string_view ReportKindName(ReportKind kind);

// "in 27, out 8" (with "#id " before the size of a report that has an id); "none".
std::string DescribeReports(const std::vector<DeclaredReport>& reports);

}  // namespace quenvar

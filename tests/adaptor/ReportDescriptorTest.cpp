// Report sizes from report descriptors: what decides whether an interface is worth opening.
#include "adaptor/ReportDescriptor.h"

#include <gtest/gtest.h>

#include "adaptor/AdaptorDescriptors.h"

namespace quenvar {
namespace {

using adaptortest::kAdaptorDescriptor;
using adaptortest::kKeyboardDescriptor;
using Bytes = std::vector<std::uint8_t>;

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReportDescriptor, DeclaredReportSizes) {
  // Report ID 1 in front of the adaptor's items: the same sizes, but on report 1.
  const Bytes withId = Join({0x85, 0x01}, kAdaptorDescriptor);
  // Push keeps Report Size 8 / Count 27; items in between change them; Pop brings them back.
  const Bytes pushPop = {0x75, 0x08, 0x95, 0x1B, 0xA4, 0x75, 0x01,
                         0x95, 0x01, 0x91, 0x02, 0xB4, 0x81, 0x02};
  // A long item (FE, 2 data bytes, tag) is stepped over.
  const Bytes longItem = Join({0xFE, 0x02, 0x10, 0xAA, 0xBB}, kAdaptorDescriptor);
  // Cut in the middle of the output's Report Count: only the input was complete.
  const Bytes cut(kAdaptorDescriptor.begin(), kAdaptorDescriptor.begin() + 21);
  struct Case {
    const char* name;
    Bytes descriptor;
    std::string described;
    bool carries;
  };
  const Case cases[] = {
      {"adaptor", kAdaptorDescriptor, "in 27, out 8", true},
      {"boot keyboard", kKeyboardDescriptor, "in 8, out 1", false},
      {"report ids", withId, "in #1 27, out #1 8", false},
      {"push and pop", pushPop, "out 1, in 27", true},
      {"long item", longItem, "in 27, out 8", true},
      {"cut short", cut, "in 27", true},
      {"empty", {}, "none", false},
  };
  for (const auto& [name, descriptor, described, carries] : cases) {
    SCOPED_TRACE(name);
    const std::vector<DeclaredReport> reports = DeclaredReports(descriptor);
    EXPECT_EQ(DescribeReports(reports), described);
    EXPECT_EQ(CarriesAdaptorReports(reports), carries);
  }
}

}  // namespace
}  // namespace quenvar

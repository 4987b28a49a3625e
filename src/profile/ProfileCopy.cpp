#include "profile/ProfileCopy.h"

#include <utility>

namespace quenvar {
namespace {

constexpr int kLockedTab = 0;  // F1

constexpr bool ValidMode(int mode) {
  return mode >= 0 && mode < kModeCount;
}
constexpr bool ValidTab(int tab) {
  return tab >= 0 && tab < kProfileCount;
}

}  // namespace

CopyOutcome CopyProfile(ProfileSet& set, int fromMode, int fromTab, int toMode, int toTab) {
  if (!ValidMode(fromMode) || !ValidTab(fromTab) || !ValidMode(toMode) || !ValidTab(toTab))
    return CopyOutcome::OutOfRange;
  if (toTab == kLockedTab)
    return CopyOutcome::TargetIsF1;
  // Two records never overlap in part: they are the same 76 bytes or apart.
  const ConstProfileRecord source = std::as_const(set).Record(fromMode, fromTab);
  const ProfileRecord target = set.Record(toMode, toTab);
  for (std::size_t i = 0; i < kRecordSize; ++i)
    target.bytes()[i] = source.bytes()[i];
  return CopyOutcome::Copied;
}

}  // namespace quenvar

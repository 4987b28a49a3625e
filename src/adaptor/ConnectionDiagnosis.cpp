#include "adaptor/ConnectionDiagnosis.h"

#include "adaptor/DeviceTexts.h"

namespace quenvar {
namespace {

// The rule's file: a reason that names it has said what to do already.
constexpr std::string_view kUdevRuleFile = "70-quenvar.rules";

}  // namespace

std::string AccessAdvice(std::string_view reason, bool denied) {
  if (!denied || reason.find(kUdevRuleFile) != std::string_view::npos)
    return {};
  return "install the udev rule " + std::string(kUdevRuleFile) + ", then plug the adaptor in again";
}

ConnectionDiagnosis DiagnoseSearch(SearchResult found, const AdaptorLink& link) {
  ConnectionDiagnosis diagnosis;
  switch (found) {
    case SearchResult::Verified:
      break;
    case SearchResult::Unverified:
      diagnosis.problem = ConnectionProblem::Unverified;
      diagnosis.reason = link.LastReportFailure();
      break;
    case SearchResult::InUse:
      diagnosis.problem = ConnectionProblem::InUse;
      diagnosis.reason = link.LastOpenError();
      break;
    case SearchResult::NotFound:
      diagnosis.reason = link.LastOpenError();
      if (link.LastFindDeniedPermission()) {
        diagnosis.problem = ConnectionProblem::NotOurs;
        diagnosis.advice = AccessAdvice(diagnosis.reason, true);
      } else {
        diagnosis.problem =
            diagnosis.reason.empty() ? ConnectionProblem::NoAdaptor : ConnectionProblem::CannotOpen;
      }
      break;
  }
  return diagnosis;
}

std::string DiagnosisText(const ConnectionDiagnosis& diagnosis) {
  std::string headline;
  switch (diagnosis.problem) {
    case ConnectionProblem::None:
      return {};
    case ConnectionProblem::NoAdaptor:
      return "no adaptor found (USB vendor id 0079, product id 1851)";
    case ConnectionProblem::InUse:
    case ConnectionProblem::Unverified: {
      // The window's own message, and the system's words under it, as after a failed transfer.
      std::string text(diagnosis.problem == ConnectionProblem::InUse
                           ? DeviceOutcomeMessage(DeviceOutcome::InUse)
                           : kProductUnknownText);
      if (!diagnosis.reason.empty())
        text += "\n  (" + diagnosis.reason + ")";
      return text;
    }
    case ConnectionProblem::NotOurs:
      headline = "the adaptor is there but may not be opened";
      break;
    case ConnectionProblem::CannotOpen:
      headline = "the adaptor could not be opened";
      break;
  }
  std::string text = headline + ": " + diagnosis.reason;
  if (!diagnosis.advice.empty())
    text += " (" + diagnosis.advice + ")";
  return text;
}

}  // namespace quenvar

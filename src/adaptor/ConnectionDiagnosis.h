// Why a search holds no adaptor, or holds one that did not answer, and what the user can do about
// it: made here once, from what the search found, for the window (the product box's tooltip),
// the command line's message and the probe's report of an interface that would not open.
#pragma once

#include <string>
#include <string_view>

#include "adaptor/AdaptorLink.h"

namespace quenvar {

enum class ConnectionProblem {
  None,        // the adaptor is held and answered the version request
  NoAdaptor,   // none is listed
  InUse,       // another program held every adaptor that opened
  NotOurs,     // listed, but its device node is not ours to open: the udev rule is missing
  CannotOpen,  // listed, but it would not open for another reason (busy, gone)
  Unverified,  // held, but it did not answer the version request as the adaptor does
};

struct ConnectionDiagnosis {
  ConnectionProblem problem = ConnectionProblem::None;
  // In the system's words: why the open failed or who holds the adaptor, or why the version
  // request went unanswered. May be empty.
  std::string reason;
  // What to do, in the command line's words, where the reason does not say it already (a USB
  // node's reason names its own udev line and usbhid's quirk); empty when there is nothing to do.
  std::string advice;

  bool ok() const { return problem == ConnectionProblem::None; }
};

// What the link's last search found, as `found` says it (FindAdaptor's result).
ConnectionDiagnosis DiagnoseSearch(SearchResult found, const AdaptorLink& link);

// The advice for one interface that would not open with `reason`: the udev rule when the open was
// denied and the reason names no remedy of its own; empty otherwise.
std::string AccessAdvice(std::string_view reason, bool denied);

// The command line's message for a problem: for an adaptor that would not open, one line with
// the reason and the advice in brackets after it ("the adaptor is there but may not be opened:
// Permission denied (install the udev rule 70-quenvar.rules, then plug the adaptor in again)");
// for one in use or unverified, the window's message with the reason on an indented line under
// it. Empty for ok().
std::string DiagnosisText(const ConnectionDiagnosis& diagnosis);

}  // namespace quenvar

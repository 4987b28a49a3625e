// SIGINT and SIGTERM while the adaptor is held: the handler only notes the signal; transfers
// check it and fail, the operation ends with its message, the interface is given back to the
// kernel driver, and then the signal takes its default course.
#pragma once

namespace quenvar {

// Installs the noting handler for SIGINT, SIGTERM and SIGHUP (a desktop's logout sends SIGTERM
// and SIGHUP, a closed terminal SIGHUP).
void CatchTerminationSignals();
// A descriptor that becomes readable when a signal was noted, for an event loop to wait on
// (the window program's); -1 where there is none. Valid once CatchTerminationSignals ran.
int TerminationNoticeFd();
// The signal that came since, or 0.
int PendingTerminationSignal();
// When a signal came: restores its default action and raises it again (the process ends as
// that signal would have ended it). Otherwise does nothing.
void ResumeTermination();

}  // namespace quenvar

// The termination signals of usb/TerminationSignal.h on Windows: Ctrl+C and Ctrl+Break are
// noted as SIGINT, the console's closing (and the session's end) as SIGTERM, through
// SetConsoleCtrlHandler. The handler runs on a thread of its own and only notes the event; the
// request in flight ends within its time bound, the operation ends with its message, and the
// program then ends as Ctrl+C would have ended it.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "adaptor/usb/TerminationSignal.h"

namespace quenvar {
namespace {

std::atomic<int> g_pendingSignal{0};

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_pendingSignal = SIGINT;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // Returning ends the process at once. Held here, the program finishes the operation it is
      // in (each request is bounded) and ends itself, or the system ends it after its grace
      // time.
      g_pendingSignal = SIGTERM;
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchTerminationSignals() {
  SetConsoleCtrlHandler(NoteConsoleEvent, TRUE);
}

int TerminationNoticeFd() {
  return -1;  // the console's handler runs on a thread of its own: nothing to wait on
}

int PendingTerminationSignal() {
  return g_pendingSignal;
}

void ResumeTermination() {
  if (g_pendingSignal == 0)
    return;
  // The status of a console program that Ctrl+C ended.
  constexpr UINT kControlCExit = 0xC000013A;
  ExitProcess(kControlCExit);
}

}  // namespace quenvar

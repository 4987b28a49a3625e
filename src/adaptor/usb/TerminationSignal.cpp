/*
 * Turns SIGINT and SIGTERM into a flag to be polled, and lets the process end by the same signal
 * once the work at hand is wound up.
 */
#include "adaptor/usb/TerminationSignal.h"

#include <csignal>

namespace quenvar {
namespace {

volatile std::sig_atomic_t g_pendingSignal = 0;

extern "C" void NoteSignal(int signal) {
  g_pendingSignal = signal;
}

}  // namespace

void CatchTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int PendingTerminationSignal() {
  return g_pendingSignal;
}

void ResumeTermination() {
  const int signal = g_pendingSignal;
  if (signal == 0)
    return;
  // The default action must be back before the raise, or the handler would just set the flag
  // again.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace quenvar

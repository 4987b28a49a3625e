#include "adaptor/usb/TerminationSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quenvar {
namespace {

volatile std::sig_atomic_t g_pendingSignal = 0;
// The notice pipe: the handler writes a byte into [1], an event loop waits on [0].
int g_notice[2] = {-1, -1};

extern "C" void NoteSignal(int signal) {
  g_pendingSignal = signal;
  if (g_notice[1] >= 0) {
    const int saved = errno;  // write() is async-signal-safe; errno is the interrupted code's
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_notice[1], &byte, 1);
    errno = saved;
  }
}

}  // namespace

void CatchTerminationSignals() {
  if (g_notice[0] < 0 && ::pipe2(g_notice, O_CLOEXEC | O_NONBLOCK) != 0)
    g_notice[0] = g_notice[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int TerminationNoticeFd() {
  return g_notice[0];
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

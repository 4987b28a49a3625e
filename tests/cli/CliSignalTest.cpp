// SIGINT (Ctrl+C) and SIGTERM during a device command on the real backend (POSIX signals).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "cli/CliTestSupport.h"

namespace quenvar::clitest {
namespace {

using namespace std::chrono_literals;

// A Ctrl+C or a SIGTERM that comes while a real adaptor may be held is noted, and ends the
// process once the run has given everything back: on an early way out of the command as well as
// at its end.
class CliSignalTest : public CliTest {};

bool IsNoted(int signal) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

extern "C" void Interrupt(int /*signal*/) {}

enum class TraceReader {
  Vanishes,  // the trace's FIFO is removed while the run waits for a reader: the open fails
  Reads,     // a reader comes: the run goes on to its end (no adaptor here)
};

// In the death test's child: `device status --trace FIFO` on the real backend, with `signal`
// sent once the run notes it and before the trace is open. Exits with the command's status
// when the signal was swallowed.
[[noreturn]] void StatusSignalledBeforeTheTraceOpens(const std::string& fifo, int signal,
                                                     TraceReader reader) {
  // A shell may have started the tests with SIGINT ignored.
  ::signal(signal, SIG_DFL);
  // SIGUSR1 only breaks the open that waits for a reader; the run then tries again.
  struct sigaction interrupt {};
  interrupt.sa_handler = Interrupt;
  ::sigemptyset(&interrupt.sa_mask);
  ::sigaction(SIGUSR1, &interrupt, nullptr);
  const pthread_t runner = ::pthread_self();
  std::thread([fifo, signal, reader, runner] {
    while (!IsNoted(signal))
      std::this_thread::sleep_for(1ms);
    ::kill(::getpid(), signal);
    if (reader == TraceReader::Reads) {
      const int fd = ::open(fifo.c_str(), O_RDONLY);
      char buffer[256];
      while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
      }
      return;
    }
    ::unlink(fifo.c_str());
    for (;;) {
      ::pthread_kill(runner, SIGUSR1);
      std::this_thread::sleep_for(10ms);
    }
  }).detach();
  const std::string_view args[] = {"device", "status", "--trace", fifo};
  std::ostringstream out;
  std::ostringstream err;
  std::_Exit(RunCli(args, out, err));
}

TEST_F(CliSignalTest, ASignalEndsTheRunOnEveryWayOut) {
  for (const int signal : {SIGINT, SIGTERM}) {
    for (const TraceReader reader : {TraceReader::Vanishes, TraceReader::Reads}) {
      SCOPED_TRACE(testing::Message()
                   << "signal " << signal << " reader " << static_cast<int>(reader));
      const std::string fifo = Path("trace.fifo");
      ::unlink(fifo.c_str());
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      EXPECT_EXIT(StatusSignalledBeforeTheTraceOpens(fifo, signal, reader),
                  ::testing::KilledBySignal(signal), "");
    }
  }
}

}  // namespace
}  // namespace quenvar::clitest

// quenvar-guest-poll: the main window's connection poll without the window, for the tests that
// run on a real kernel: a tick every kPollPeriod (search, version check, keep-alive), as an
// editor left open does, through the real backend. Each change of the connection is a line on
// standard output ("connection: Quenvar"). Ends at SIGTERM or SIGINT, giving the adaptor back.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "adaptor/DeviceOperations.h"
#include "adaptor/hidapi/HidapiTransport.h"
#include "adaptor/usb/TerminationSignal.h"
#include "profile/DefaultProfileSet.h"

namespace {

class PrintingWindow final : public quenvar::MainWindowPort {
 public:
  void ShowConnection(std::string_view productText, bool) override {
    std::printf("connection: %.*s\n", static_cast<int>(productText.size()), productText.data());
    std::fflush(stdout);
  }
  void SetPollTimerRunning(bool) override {}
  void SetWaitCursor(bool) override {}
  void ShowMessage(const quenvar::DeviceMessage&) override {}
};

// The poll never touches the editor; the operations that would are never called.
class IdleEditor final : public quenvar::EditorPort {
 public:
  int Mode() const override { return 0; }
  int Tab() const override { return 0; }
  const quenvar::ModeBlock& Working() const override { return m_block; }
  void ReplaceWorking(const quenvar::ModeBlock& block) override { m_block = block; }
  void Commit() override {}

 private:
  quenvar::ModeBlock m_block = quenvar::DefaultModeBlock(0);
};

}  // namespace

int main() {
  quenvar::CatchTerminationSignals();
  quenvar::HidapiTransport transport;
  quenvar::SystemClock clock;
  quenvar::AdaptorLink link(transport, clock);
  PrintingWindow window;
  IdleEditor editor;
  quenvar::BackupStore backups("/tmp/quenvar-guest-poll-backups");
  quenvar::DeviceOperations operations(link, window, editor, backups);
  while (quenvar::PendingTerminationSignal() == 0) {
    operations.Poll();
    clock.SleepFor(quenvar::kPollPeriod);
  }
  link.CloseAdaptor();
  return 0;
}

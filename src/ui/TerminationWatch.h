// SIGTERM, SIGINT and SIGHUP for the window program. A desktop's logout sends SIGTERM and SIGHUP,
// and nobody is left to answer a question then: the window ends as its close does, without the
// question about unsaved changes, and the adaptor is let go before the process ends.
//
// The signals are noted by the handler of adaptor/usb/TerminationSignal.h, which the transfers
// check: a Read or Write under way is stopped at its next report (a write's data phase first
// goes on to its write command), and no message box is shown for it. The watch wakes the event
// loop through the handler's notice descriptor and calls its callback there.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quenvar {

class TerminationWatch final : public QObject {
  Q_OBJECT

 public:
  // Catches the signals from now on; `onSignal` runs on the UI thread once per signal that came.
  explicit TerminationWatch(std::function<void()> onSignal, QObject* parent = nullptr);

 private:
  void Drain();

  std::function<void()> m_onSignal;
  QSocketNotifier* m_notifier = nullptr;
};

// True once one of the signals came: the window shows no more boxes.
bool TerminationPending();

}  // namespace quenvar

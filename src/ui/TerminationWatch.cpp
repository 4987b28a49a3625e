/*
 * Turns a termination signal into a callback on the event loop, by way of a socket notifier on the
 * handler's descriptor; without a descriptor the callback never runs.
 */
#include "ui/TerminationWatch.h"

#include <QSocketNotifier>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "adaptor/usb/TerminationSignal.h"

namespace quenvar {

TerminationWatch::TerminationWatch(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
  CatchTerminationSignals();
  const int fd = TerminationNoticeFd();
  if (fd < 0)
    return;
  m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::Drain);
}

void TerminationWatch::Drain() {
#if !defined(_WIN32)
  char bytes[16];
  // The notifier fires again while bytes are left, so all are read first; the loop relies on a
  // read that does not block when none remain.
  while (::read(TerminationNoticeFd(), bytes, sizeof bytes) > 0) {
  }
#endif
  if (m_onSignal)
    m_onSignal();
}

bool TerminationPending() {
  return PendingTerminationSignal() != 0;
}

}  // namespace quenvar

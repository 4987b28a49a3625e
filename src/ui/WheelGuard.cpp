#include "ui/WheelGuard.h"

#include <QEvent>
#include <QWidget>

namespace quenvar {

void WheelGuard::Guard(QWidget* selector) {
  selector->setFocusPolicy(Qt::StrongFocus);
  selector->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !watched->isWidgetType())
    return false;
  if (static_cast<QWidget*>(watched)->hasFocus())
    return false;
  // Not accepted: the application hands the wheel on to the parent.
  event->ignore();
  return true;
}

}  // namespace quenvar

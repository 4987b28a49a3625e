// Keeps the mouse wheel from editing a selector the user is not working in.
#pragma once

#include <QObject>

class QWidget;

namespace quenvar {

// Installed on a selector: a wheel turned over it while it lacks the keyboard focus changes
// nothing and goes on to the parent, as it would over a plain list box. Selectors also take the
// focus only by click or Tab, never by the wheel, so a user scrolling past one never starts
// editing it.
class WheelGuard final : public QObject {
  Q_OBJECT

 public:
  explicit WheelGuard(QObject* parent) : QObject(parent) {}
  // Guards `selector` (usually a QComboBox) and sets its focus policy to Qt::StrongFocus.
  void Guard(QWidget* selector);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quenvar

/*
 * Keeps a highlight-coloured frame around the widget that has the keyboard focus and turns
 * Shift+F10 into a context-menu request. Both work from the application object: its focusChanged
 * signal drives FollowFocus, which makes the ring on first need and then moves it, and an
 * application-wide event filter catches the key press before its widget gets it. The ring paints
 * itself in the margin that its private style reserves outside the widget.
 */
#include "ui/KeyboardAccess.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/CaptureInput.h"

namespace quenvar {
namespace {

// Shift+F10, the other key for the context menu; Keypad and the like do not count.
bool IsMenuShortcut(const QKeyEvent& key) {
  return key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier;
}

}  // namespace

int FocusRing::Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_FocusFrame_AboveWidget)
    return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int FocusRing::Style::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const {
  // The frame reaches this far past the widget on each side: a 100 by 20 button gets a frame of
  // 104 by 24.
  if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
    return kWidth;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

FocusRing::FocusRing(QWidget* parent) : QFocusFrame(parent), m_style(std::make_unique<Style>()) {
  setStyle(m_style.get());
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Highlight), kWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The pen is centred on the rectangle's edge, so an inset of half its width, here 1, keeps the
  // whole 2-pixel stroke inside the frame.
  const int inset = kWidth / 2;
  painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}

KeyboardAccess::KeyboardAccess(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FollowFocus(now); });
  // focusChanged reports only later changes, so a widget that already has the focus is taken up
  // here.
  FollowFocus(QApplication::focusWidget());
}

KeyboardAccess::~KeyboardAccess() {
  qApp->removeEventFilter(this);
  delete m_ring;
}

void KeyboardAccess::FollowFocus(QWidget* now) {
  // A popup (a menu, a selector's list) shows its own current item.
  if (now == nullptr || now->window()->windowType() == Qt::Popup) {
    if (m_ring)
      m_ring->setWidget(nullptr);
    return;
  }
  // m_ring turns null when the ring is destroyed with its parent; the next focus change then makes
  // a new one.
  if (!m_ring)
    m_ring = new FocusRing(now);
  m_ring->setWidget(now);
}

bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(*watched, *event) || event->type() != QEvent::KeyPress ||
      !IsMenuShortcut(*static_cast<const QKeyEvent*>(event)))
    return false;
  // As the menu key does: a keyboard context-menu request to the control with the focus, at the
  // control's own point for it.
  QWidget* target = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                                 : QApplication::focusWidget();
  if (target == nullptr)
    target = static_cast<QWidget*>(watched)->window();
  // A disabled target gets no menu, but the key is still consumed.
  if (!target->isEnabled())
    return true;
  const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                            static_cast<const QKeyEvent*>(event)->modifiers());
  QApplication::sendEvent(target, &request);
  return true;
}

}  // namespace quenvar

// What makes the program usable by keyboard alone, beyond the tab order: Shift+F10 opens the
// context menu wherever the menu key does, and a focus frame that is clearly visible follows
// the keyboard focus onto every control.
#pragma once

#include <memory>

#include <QFocusFrame>
#include <QObject>
#include <QPointer>
#include <QProxyStyle>

namespace quenvar {

// A frame drawn around the focused control, outside it, in the palette's highlight colour. It
// stands above the window's other controls, so that no parent clips it, and leaves the control
// itself uncovered.
class FocusRing final : public QFocusFrame {
  Q_OBJECT

 public:
  explicit FocusRing(QWidget* parent);
  static constexpr int kWidth = 2;  // pixels around the control

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The ring's own style: above the other controls, kWidth pixels wide.
  class Style final : public QProxyStyle {
   public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
  };
  std::unique_ptr<Style> m_style;
};

class KeyboardAccess final : public QObject {
  Q_OBJECT

 public:
  // Watches the whole program; `parent` owns it (the main window).
  explicit KeyboardAccess(QObject* parent);
  ~KeyboardAccess() override;

  // The frame around the focused control; null while nothing has the focus.
  FocusRing* Ring() const { return m_ring; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowFocus(QWidget* now);

  QPointer<FocusRing> m_ring;  // lives beside the focused control; gone with its parent
};

}  // namespace quenvar

#include "ui/GroupBox.h"

#include <QPainter>

namespace quenvar {

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics metrics = fontMetrics();
  const int top = metrics.height() / 2;
  const int right = width() - 1;
  const int bottom = height() - 1;
  const int gapLeft = kCaptionIndent - kCaptionGap;
  const int gapRight = m_caption.isEmpty()
                           ? gapLeft
                           : kCaptionIndent + metrics.horizontalAdvance(m_caption) + kCaptionGap;

  // An etched frame: a dark line with a light one inside it, broken where the caption sits.
  const auto frame = [&](int offset, const QColor& colour) {
    p.setPen(colour);
    const int l = offset;
    const int t = top + offset;
    const int r = right - 1 + offset;
    const int b = bottom - 1 + offset;
    p.drawLine(l, t, qMin(gapLeft, r), t);
    if (gapRight < r)
      p.drawLine(gapRight, t, r, t);
    p.drawLine(r, t, r, b);
    p.drawLine(l, b, r, b);
    p.drawLine(l, t, l, b);
  };
  frame(0, palette().color(QPalette::Mid));
  frame(1, palette().color(QPalette::Light));

  if (!m_caption.isEmpty()) {
    // The caption stands on its own background, over any frame that runs beneath it.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    p.fillRect(QRect(gapLeft, 0, gapRight - gapLeft, metrics.height()),
               owner->palette().color(owner->backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kCaptionIndent, 0, width() - kCaptionIndent, metrics.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
  }
}

}  // namespace quenvar

#include "ui/GroupBox.h"

#include <QPainter>

namespace quenvar {

GroupBox::GroupBox(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

GroupBox::CaptionParts GroupBox::SplitCaption(const QString& caption) {
  const qsizetype run = caption.indexOf(QStringLiteral("  "));
  if (run < 0)
    return {caption, QString()};
  return {caption.left(run).trimmed(), caption.mid(run).trimmed()};
}

int GroupBox::CaptionWidth(const QFontMetrics& metrics, const QString& caption) {
  const CaptionParts parts = SplitCaption(caption);
  int width = 2 * kCaptionIndent + metrics.horizontalAdvance(parts.left);
  if (!parts.right.isEmpty())
    width += kCaptionPartsGap + metrics.horizontalAdvance(parts.right);
  return width;
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics metrics = fontMetrics();
  const CaptionParts parts = SplitCaption(m_caption);
  const int top = metrics.height() / 2;
  const int right = width() - 1;
  const int bottom = height() - 1;
  // Where the frame's top line is broken for a caption part: [from, to).
  struct Gap {
    int from;
    int to;
  };
  const int leftWidth = metrics.horizontalAdvance(parts.left);
  const int rightWidth = metrics.horizontalAdvance(parts.right);
  const Gap leftGap = parts.left.isEmpty() ? Gap{kCaptionIndent, kCaptionIndent}
                                           : Gap{kCaptionIndent - kCaptionGap,
                                                 kCaptionIndent + leftWidth + kCaptionGap};
  const int rightTextX = width() - kCaptionIndent - rightWidth;
  const Gap rightGap = parts.right.isEmpty()
                           ? Gap{right, right}
                           : Gap{rightTextX - kCaptionGap, width() - kCaptionIndent + kCaptionGap};

  // An etched frame: a dark line with a light one inside it, broken where the caption sits.
  const auto frame = [&](int offset, const QColor& colour) {
    p.setPen(colour);
    const int l = offset;
    const int t = top + offset;
    const int r = right - 1 + offset;
    const int b = bottom - 1 + offset;
    // The top line in up to three pieces around the caption's parts.
    const auto topLine = [&](int from, int to) {
      from = qMax(from, l);
      to = qMin(to, r);
      if (from <= to)
        p.drawLine(from, t, to, t);
    };
    topLine(l, leftGap.from);
    topLine(leftGap.to, rightGap.from);
    topLine(rightGap.to, r);
    p.drawLine(r, t, r, b);
    p.drawLine(l, b, r, b);
    p.drawLine(l, t, l, b);
  };
  frame(0, palette().color(QPalette::Mid));
  frame(1, palette().color(QPalette::Light));

  // The caption stands on its own background, over any frame that runs beneath it.
  const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
  // Caption and its background in the colours of what the group stands on (the page's
  // Base/Text, the window's Window/WindowText).
  const QColor background = owner->palette().color(owner->backgroundRole());
  p.setPen(owner->palette().color(owner->foregroundRole()));
  const auto caption = [&](const QString& text, int x, Gap gap) {
    if (text.isEmpty())
      return;
    p.fillRect(QRect(gap.from, 0, gap.to - gap.from, metrics.height()), background);
    p.drawText(QRect(x, 0, width() - x, metrics.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  };
  caption(parts.left, kCaptionIndent, leftGap);
  caption(parts.right, rightTextX, rightGap);
}

}  // namespace quenvar

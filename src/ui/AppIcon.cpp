#include "ui/AppIcon.h"

#include <algorithm>

#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace quenvar {

QImage PaintAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 128.0, size / 128.0);  // drawn on a 128-unit grid
  p.setPen(Qt::NoPen);

  // The tile.
  QLinearGradient tile(0, 0, 0, 128);
  tile.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  tile.setColorAt(1, QColor(0x1d, 0x3f, 0x8a));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);

  // A key cap: the key that is being assigned.
  p.setBrush(QColor(0xc4, 0x7a, 0x10));
  p.drawRoundedRect(QRectF(46, 12, 36, 32), 7, 7);
  p.setBrush(QColor(0xf5, 0xa6, 0x23));
  p.drawRoundedRect(QRectF(50, 14, 28, 23), 5, 5);

  // The game pad: a body with two grips, one colour without outline, so the shapes simply
  // overlap.
  p.setBrush(QColor(0xf4, 0xf6, 0xfa));
  p.drawRoundedRect(QRectF(14, 50, 100, 40), 20, 20);
  p.drawEllipse(QRectF(16, 58, 36, 50));
  p.drawEllipse(QRectF(76, 58, 36, 50));

  // Its D-pad.
  p.setBrush(QColor(0x3c, 0x44, 0x52));
  p.drawRoundedRect(QRectF(26, 66, 24, 8), 2, 2);
  p.drawRoundedRect(QRectF(34, 58, 8, 24), 2, 2);

  // Its four face buttons.
  const struct {
    qreal x, y;
    QColor colour;
  } kFaceButtons[] = {{88, 60, QColor(0x2e, 0xb8, 0x72)},
                      {98, 70, QColor(0xe2, 0x4a, 0x4a)},
                      {88, 80, QColor(0x3a, 0x7b, 0xd5)},
                      {78, 70, QColor(0xe8, 0x6a, 0xc8)}};
  for (const auto& button : kFaceButtons) {
    p.setBrush(button.colour);
    p.drawEllipse(QPointF(button.x, button.y), 5.5, 5.5);
  }
  p.end();
  return image;
}

namespace {

// Draws the icon at a size when that size is first asked for: a window system that never shows
// a window's own icon (Wayland takes it from the desktop entry) spends nothing on it at start,
// and a size between the shipped ones is drawn at that size, not scaled from another.
class AppIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
      return {};
    QPixmap& drawn = m_drawn[side];
    if (drawn.isNull())
      drawn = QPixmap::fromImage(PaintAppIcon(side));
    if (mode == QIcon::Normal || mode == QIcon::Active)
      return drawn;
    // A disabled or selected look as Qt makes it for any icon of pictures.
    return QIcon(drawn).pixmap(drawn.size(), mode);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int size : kAppIconSizes)
      sizes << QSize(size, size);
    return sizes;
  }

  QIconEngine* clone() const override { return new AppIconEngine(*this); }
  QString key() const override { return QStringLiteral("AppIconEngine"); }

 private:
  QHash<int, QPixmap> m_drawn;  // by side
};

}  // namespace

QIcon AppIcon() {
  return QIcon(new AppIconEngine);
}

}  // namespace quenvar

#include "picture/ControllerPicture.h"

#include <algorithm>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSvgRenderer>

#include "picture/PadElements.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "ui/KeyNames.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

// The armed button's text, as the page shows it.
constexpr std::string_view kArmedText = QT_TRANSLATE_NOOP("Quenvar", "キー入力");
// Under the ring of the stick that the mouse drives.
constexpr std::string_view kMouseMarkText = QT_TRANSLATE_NOOP("Quenvar", "マウス");

// The picture's coordinates (the SVG's view box) and its label columns, in its units.
constexpr qreal kViewWidth = 1000;
constexpr qreal kViewHeight = 640;
constexpr qreal kCentreX = kViewWidth / 2;  // inputs left of it are labelled on the left
constexpr qreal kLabelWidth = 180;
constexpr qreal kLeftLabelRight = 186;  // the left column's texts end here, left of the pad
constexpr qreal kRightLabelLeft = 814;  // the right column's texts start here, right of it
constexpr qreal kLabelPitch = 25;       // label centres at least this far apart
constexpr qreal kLabelTop = 14;
constexpr qreal kLabelBottom = kViewHeight - 14;
constexpr int kLabelTextSize = 15;
constexpr int kBadgeTextSize = 10;
constexpr int kInputTextMaxSize = 16;
constexpr int kSmallTextSize = 11;
// How far a slot's drawing may reach sideways beyond its input and its key name's box.
constexpr qreal kSlotExtentSide = 120;
// The mouse's stick: the word under its ring reaches this far to each side of the ring and this
// far below it; the ring's pen this far around it.
constexpr qreal kRingTextOverhang = 20;
constexpr qreal kRingTextBelow = 20;
constexpr qreal kRingPenRoom = 8;

// The SVGs' own colours, which the palette's replace.
constexpr const char* kSvgBody = "#f2f2f2";
constexpr const char* kSvgLine = "#303030";
constexpr const char* kSvgInput = "#ffffff";

QFont PictureFont(int pixelSize, bool bold = false) {
  QFont font;
  // A sans with Japanese glyphs first, so that both languages come from one face.
  font.setFamilies(SheetFamilies());
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);  // scaled, so no pixel grid to snap to
  return font;
}

QString Id(std::string_view id) {
  return Utf8(id);
}

// The inputs whose label is drawn on their input: the buttons, not the arrows or the specials.
bool LabelledOnInput(int slot) {
  const SlotGroup group = GroupOf(slot);
  return group == SlotGroup::TurboButtons || group == SlotGroup::CentreButtons ||
         group == SlotGroup::Special;
}

// The point of `rect` nearest to `point`.
QPointF NearestPoint(const QRectF& rect, QPointF point) {
  return {std::clamp(point.x(), rect.left(), rect.right()),
          std::clamp(point.y(), rect.top(), rect.bottom())};
}

QColor WithAlpha(QColor colour, int alpha) {
  colour.setAlpha(alpha);
  return colour;
}

}  // namespace

// The picture's texts, each at the size it is wanted at. On a raster device they are drawn in two
// fonts of one size, regular and bold, scaled: each size of a font is a font engine of its own,
// and making one costs a lookup in the font configuration, which at a dozen sizes was most of the
// picture's first paint on screen. In a vector file each text keeps its own font size.
class PictureText {
 public:
  explicit PictureText(const QPainter& painter)
      : m_scaled(painter.paintEngine() != nullptr &&
                 painter.paintEngine()->type() == QPaintEngine::Raster) {}

  qreal Width(const QString& text, int size, bool bold) const {
    if (!m_scaled)
      return QFontMetricsF(PictureFont(size, bold)).horizontalAdvance(text);
    return (bold ? m_boldMetrics : m_regularMetrics).horizontalAdvance(text) * size / kDrawnSize;
  }

  void Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text, int size,
            bool bold) const {
    if (!m_scaled) {
      painter.setFont(PictureFont(size, bold));
      painter.drawText(rect, flags, text);
      return;
    }
    const qreal scale = static_cast<qreal>(size) / kDrawnSize;
    painter.save();
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    painter.setFont(bold ? m_bold : m_regular);
    painter.drawText(QRectF(0, 0, rect.width() / scale, rect.height() / scale), flags, text);
    painter.restore();
  }

 private:
  static constexpr int kDrawnSize = 16;
  bool m_scaled;
  QFont m_regular = PictureFont(kDrawnSize);
  QFont m_bold = PictureFont(kDrawnSize, true);
  QFontMetricsF m_regularMetrics{m_regular};
  QFontMetricsF m_boldMetrics{m_bold};
};

PadContent ContentOf(ConstProfileRecord record, int mode, int armedSlot) {
  PadContent content;
  content.mode = mode;
  content.rightStickMouse = record.rightStick();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    PadSlotView& view = content.inputs[static_cast<std::size_t>(slot)];
    if (!SlotExistsInMode(slot, mode))
      continue;
    view.keyName = slot == armedSlot ? Tr(kArmedText) : DisplayKeyName(record.keyCode(slot));
    if (view.keyName.trimmed().isEmpty())
      view.keyName.clear();
    if (HasTurbo(slot))
      view.turboText = Tr(TurboText(record.turbo(slot))).trimmed();
  }
  return content;
}

PadColours ColoursOf(const QPalette& palette) {
  return {palette.color(QPalette::Base),      palette.color(QPalette::Button),
          palette.color(QPalette::Text),      palette.color(QPalette::Base),
          palette.color(QPalette::Text),      palette.color(QPalette::PlaceholderText),
          palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)};
}

PadColours PaperColours() {
  return {Qt::white, QColor(kSvgBody),         QColor(kSvgLine),         QColor(kSvgInput),
          Qt::black, QColor(0x70, 0x70, 0x70), QColor(0x1e, 0x64, 0xc8), Qt::white};
}

QStringList SheetFamilies() {
  return {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP"),
          QStringLiteral("IPAGothic")};
}

QString SlotName(int slot, int mode) {
  // The arrows of the D-pad and the left stick say a direction only: their group says which.
  const std::string_view label = SlotLabel(slot, mode);
  const SlotGroup group = GroupOf(slot);
  if (group != SlotGroup::DPad && group != SlotGroup::LeftStick &&
      group != SlotGroup::DPadOrLeftStick)
    return Tr(label);
  return Tr(GroupCaption(group)) + QLatin1Char(' ') + Tr(label);
}

ControllerPicture::ControllerPicture(int mode, const PadColours& colours) : m_mode(mode) {
  QFile file(Utf8(PadResource(FamilyOfMode(mode))));
  if (!file.open(QIODevice::ReadOnly))
    return;
  m_source = file.readAll();
  // The elements' places do not depend on the colours.
  QSvgRenderer& renderer = RendererFor(colours);
  if (!renderer.isValid())
    return;
  m_valid = true;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QString id = Id(PadElementId(slot, mode));
    if (id.isEmpty() || !renderer.elementExists(id))
      continue;
    m_elements[static_cast<std::size_t>(slot)] =
        renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
  }
  for (auto [ring, id] : {std::pair{&m_leftRing, kLeftStickRing}, {&m_rightRing, kRightStickRing}})
    if (renderer.elementExists(Id(id)))
      *ring = renderer.transformForElement(Id(id)).mapRect(renderer.boundsOnElement(Id(id)));
  LayOutLabels();
}

ControllerPicture::~ControllerPicture() = default;

bool ControllerPicture::IsValid() const {
  return m_valid;
}

QRectF ControllerPicture::ViewBox() {
  return {0, 0, kViewWidth, kViewHeight};
}

QRectF ControllerPicture::ElementBounds(int slot) const {
  return slot >= 0 && slot < kSlotCount ? m_elements[static_cast<std::size_t>(slot)] : QRectF();
}

QRectF ControllerPicture::LabelBounds(int slot) const {
  return slot >= 0 && slot < kSlotCount ? m_labels[static_cast<std::size_t>(slot)] : QRectF();
}

int ControllerPicture::SlotAt(QPointF point) const {
  int found = kNoSlot;
  qreal foundArea = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QRectF& element = m_elements[static_cast<std::size_t>(slot)];
    if (element.isEmpty())
      continue;
    const qreal area = element.width() * element.height();
    if (element.contains(point) && (found == kNoSlot || area < foundArea)) {
      found = slot;
      foundArea = area;
    }
  }
  if (found != kNoSlot)
    return found;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (m_labels[static_cast<std::size_t>(slot)].contains(point))
      return slot;
  return kNoSlot;
}

void ControllerPicture::LayOutLabels() {
  // Each column's labels in the order of their inputs from top to bottom, each as near its
  // input's height as the pitch lets it be, all inside the picture.
  for (const bool left : {true, false}) {
    std::vector<int> inputs;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const QRectF& element = m_elements[static_cast<std::size_t>(slot)];
      if (!element.isEmpty() && (element.center().x() < kCentreX) == left)
        inputs.push_back(slot);
    }
    std::ranges::stable_sort(inputs, [this](int a, int b) {
      return m_elements[static_cast<std::size_t>(a)].center().y() <
             m_elements[static_cast<std::size_t>(b)].center().y();
    });
    std::vector<qreal> y;
    for (int slot : inputs)
      y.push_back(m_elements[static_cast<std::size_t>(slot)].center().y());
    for (std::size_t i = 0; i < y.size(); ++i)
      y[i] = std::max(y[i], i == 0 ? kLabelTop + kLabelPitch / 2 : y[i - 1] + kLabelPitch);
    for (std::size_t i = y.size(); i-- > 0;)
      y[i] = std::min(y[i],
                      i + 1 == y.size() ? kLabelBottom - kLabelPitch / 2 : y[i + 1] - kLabelPitch);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto slot = static_cast<std::size_t>(inputs[i]);
      const qreal x = left ? kLeftLabelRight - kLabelWidth : kRightLabelLeft;
      m_labels[slot] = QRectF(x, y[i] - kLabelPitch / 2 + 1, kLabelWidth, kLabelPitch - 2);
      m_labelOnLeft[slot] = left;
    }
  }
}

QSvgRenderer& ControllerPicture::RendererFor(const PadColours& colours) {
  if (m_renderer && m_rendererColours == colours)
    return *m_renderer;
  QByteArray svg = m_source;
  // Through markers, so that a colour put in never matches a colour still to be replaced.
  svg.replace(kSvgBody, "@body@").replace(kSvgLine, "@line@").replace(kSvgInput, "@input@");
  svg.replace("@body@", colours.body.name().toLatin1())
      .replace("@line@", colours.line.name().toLatin1())
      .replace("@input@", colours.input.name().toLatin1());
  m_renderer = std::make_unique<QSvgRenderer>(svg);
  m_rendererColours = colours;
  return *m_renderer;
}

QRectF ControllerPicture::FittedRect(const QRectF& target) {
  const qreal scale = std::min(target.width() / kViewWidth, target.height() / kViewHeight);
  const QSizeF size(kViewWidth * scale, kViewHeight * scale);
  return {target.center().x() - size.width() / 2, target.center().y() - size.height() / 2,
          size.width(), size.height()};
}

void ControllerPicture::PaintInputLabel(QPainter& painter, int slot, int mode, bool lit,
                                        const PadColours& colours, const PictureText& texts) const {
  // The mode's label on its input, or beside it where it does not fit.
  const QRectF& element = m_elements[static_cast<std::size_t>(slot)];
  QString text = Tr(SlotLabel(slot, mode));
  if (GroupOf(slot) == SlotGroup::Special)
    text = text.right(1);  // "①" of "特殊動作①", "1" of "Special 1"
  const int size = std::min(kInputTextMaxSize, static_cast<int>(element.height() * 0.6));
  const qreal width = texts.Width(text, std::max(size, 8), true);
  painter.setPen(lit ? colours.highlightText : colours.text);
  if (width <= element.width() * 0.92 && size >= 9) {
    texts.Draw(painter, element, Qt::AlignCenter, text, size, true);
    return;
  }
  painter.setPen(colours.text);
  const qreal w = texts.Width(text, kSmallTextSize, false) + 4;
  QRectF below(element.center().x() - w / 2, element.bottom() + 2, w, kSmallTextSize + 3);
  QRectF above = below.translated(0, -(element.height() + below.height() + 4));
  bool belowFree = true;
  for (const QRectF& other : m_elements)
    if (&other != &element && !other.isEmpty() && other.intersects(below))
      belowFree = false;
  texts.Draw(painter, belowFree ? below : above, Qt::AlignCenter, text, kSmallTextSize, false);
}

QRectF ControllerPicture::SlotExtent(int slot) const {
  const auto index = static_cast<std::size_t>(slot);
  const QRectF& element = m_elements[index];
  // Room around the input for a label put above or below it, and beyond the key name's box for
  // a name wider than the box and the turbo badge on its outer side.
  const qreal inputRoom = element.height() + kSmallTextSize + 8;
  return element.adjusted(-kSlotExtentSide, -inputRoom, kSlotExtentSide, inputRoom)
      .united(m_labels[index].adjusted(-kSlotExtentSide, -kSlotExtentSide / 4, kSlotExtentSide,
                                       kSlotExtentSide / 4));
}

QRectF ControllerPicture::RingExtent(const QRectF& ring) {
  // The ring drawn 4 beyond the stick with its pen, and the word's box below it.
  return ring.adjusted(-kRingTextOverhang, -kRingPenRoom, kRingTextOverhang,
                       kRingTextBelow + kRingPenRoom);
}

void ControllerPicture::Paint(QPainter& painter, const QRectF& target, const PadContent& content,
                              const PadColours& colours, const QRectF& exposed) {
  if (!m_valid)
    return;
  const QRectF fitted = FittedRect(target);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (colours.background.alpha() != 0)
    painter.fillRect(target, colours.background);
  painter.translate(fitted.topLeft());
  painter.scale(fitted.width() / kViewWidth, fitted.height() / kViewHeight);
  RendererFor(colours).render(&painter, ViewBox());
  // The exposed part in picture coordinates; the texts cost most, so a slot wholly outside it
  // is skipped.
  const QRectF visible =
      exposed.isNull() ? ViewBox() : painter.transform().inverted().mapRect(exposed);

  const PictureText texts(painter);
  // The stick the mouse drives: its dashed ring and the word under it, when they are in view
  // (the word is in a face of its own, which costs as much as the rest).
  const QRectF& ring = content.rightStickMouse ? m_rightRing : m_leftRing;
  if (!ring.isEmpty() && RingExtent(ring).intersects(visible)) {
    painter.setPen(QPen(colours.highlight, 2.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring.adjusted(-4, -4, 4, 4));
    painter.setPen(colours.highlight);
    texts.Draw(painter,
               QRectF(ring.left() - kRingTextOverhang, ring.bottom() + 4,
                      ring.width() + 2 * kRingTextOverhang, kRingTextBelow - 4),
               Qt::AlignHCenter | Qt::AlignTop, Tr(kMouseMarkText), kSmallTextSize, true);
  }

  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const QRectF& element = m_elements[index];
    if (element.isEmpty() || !SlotExtent(slot).intersects(visible))
      continue;
    const PadSlotView& view = content.inputs[index];
    const QRectF& label = m_labels[index];
    const bool left = m_labelOnLeft[index];

    if (view.lit) {
      const qreal radius = std::min(element.width(), element.height()) / 2;
      painter.setPen(Qt::NoPen);
      painter.setBrush(WithAlpha(colours.highlight, 170));
      painter.drawRoundedRect(element.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }

    if (LabelledOnInput(slot))
      PaintInputLabel(painter, slot, content.mode, view.lit, colours, texts);

    // The leader line from the label to its input.
    const QPointF from(left ? label.right() + 3 : label.left() - 3, label.center().y());
    const QPointF to = NearestPoint(element, from);
    painter.setPen(QPen(colours.muted, 1.2));
    painter.drawLine(from, to);
    painter.setBrush(colours.muted);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(to, 2.5, 2.5);

    // The key name, and the turbo badge on the outer side.
    const QString keyText = view.keyName.isEmpty() ? QStringLiteral("—") : view.keyName;
    const qreal keyWidth = texts.Width(keyText, kLabelTextSize, true);
    const qreal badgeWidth =
        view.turboText.isEmpty() ? 0 : texts.Width(view.turboText, kBadgeTextSize, false) + 8;
    const qreal textLeft = left ? label.right() - keyWidth : label.left();
    QRectF keyRect(textLeft, label.top(), keyWidth, label.height());
    if (view.lit) {
      painter.setBrush(colours.highlight);
      painter.drawRoundedRect(keyRect.adjusted(-4, 0, 4, 0), 4, 4);
    }
    painter.setPen(view.lit ? colours.highlightText
                            : (view.keyName.isEmpty() ? colours.muted : colours.text));
    texts.Draw(painter, keyRect, Qt::AlignVCenter | Qt::AlignLeft, keyText, kLabelTextSize, true);
    if (badgeWidth > 0) {
      const qreal badgeLeft = left ? keyRect.left() - 8 - badgeWidth : keyRect.right() + 8;
      const QRectF badge(badgeLeft, label.center().y() - 8, badgeWidth, 16);
      painter.setPen(QPen(colours.highlight, 1.2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(badge, 5, 5);
      painter.setPen(colours.highlight);
      texts.Draw(painter, badge, Qt::AlignCenter, view.turboText, kBadgeTextSize, false);
    }
  }
  painter.restore();
}

}  // namespace quenvar

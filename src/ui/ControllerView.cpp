/*
 * Draws the controller picture for the page's current profile and turns the pointer over it into
 * slot clicks, a cursor shape and tooltips. Neither widget here copies the profile or the lit
 * slots: the page's and the tester's signals only ask for a repaint, and each paint reads the
 * state anew. Pointer positions are converted from the fitted rectangle to picture coordinates
 * before the picture is asked for a slot. The second widget lies over the page and marks the
 * buttons of the lit slots.
 */
#include "ui/ControllerView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "ui/KeyNames.h"
#include "ui/KeyTesterMode.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"

namespace quenvar {

ControllerView::ControllerView(MappingPage& page, const KeyTesterMode& tester, QWidget* parent)
    : QWidget(parent), m_page(page), m_tester(tester) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // appear on hovering.
  setMouseTracking(true);
  // As over the page: the right button is a key to test, never the window's menu.
  setContextMenuPolicy(Qt::PreventContextMenu);
  connect(&page, &MappingPage::Redrawn, this, qOverload<>(&QWidget::update));
  connect(&tester, &KeyTesterMode::changed, this, qOverload<>(&QWidget::update));
}

ControllerView::~ControllerView() = default;

// Keeps one picture and replaces it when the editor's mode differs from the one it was made for. A
// returned reference is therefore not to be held across a mode change.
ControllerPicture& ControllerView::Picture() {
  const int mode = m_page.Editor().Mode();
  if (!m_picture || m_picture->Mode() != mode)
    m_picture = std::make_unique<ControllerPicture>(mode, Colours());
  return *m_picture;
}

PadColours ControllerView::Colours() const {
  PadColours colours = ColoursOf(palette());
  colours.background = Qt::transparent;  // the widget's Base, filled already
  return colours;
}

QRectF ControllerView::PictureRect() const {
  return ControllerPicture::FittedRect(QRectF(rect()));
}

QPointF ControllerView::ToPicture(QPointF widgetPoint) const {
  const QRectF fitted = PictureRect();
  const QRectF box = ControllerPicture::ViewBox();
  // Scales by the ratio of the view box to the fitted rectangle. If that rectangle starts at 10
  // and is 400 wide and the box is 800 wide, x = 210 gives (210 - 10) * 800 / 400 = 400. ToWidget
  // is the exact inverse, so the two must change together.
  return {(widgetPoint.x() - fitted.left()) * box.width() / fitted.width(),
          (widgetPoint.y() - fitted.top()) * box.height() / fitted.height()};
}

QPointF ControllerView::ToWidget(QPointF picturePoint) const {
  const QRectF fitted = PictureRect();
  const QRectF box = ControllerPicture::ViewBox();
  return {fitted.left() + picturePoint.x() * fitted.width() / box.width(),
          fitted.top() + picturePoint.y() * fitted.height() / box.height()};
}

int ControllerView::SlotAt(QPoint point) {
  return Picture().SlotAt(ToPicture(point));
}

void ControllerView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const ProfileEditor& editor = m_page.Editor();
  PadContent content = ContentOf(editor.CurrentRecord(), editor.Mode(), editor.ArmedSlot());
  // While the tester is off, the lit flags stay as ContentOf set them.
  if (m_tester.IsActive()) {
    const std::array<bool, kSlotCount> lit = m_tester.Lit();
    for (std::size_t slot = 0; slot < lit.size(); ++slot)
      content.inputs[slot].lit = lit[slot];
  }
  const PadColours colours = Colours();
  // Picture() is not const: it makes the mode's picture on first use.
  // Only what the screen shows (the painter is clipped to it): in a window cut to a short
  // screen most of the picture is scrolled away.
  Picture().Paint(painter, QRectF(rect()), content, colours, QRectF(event->rect()));
}

void ControllerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int slot = SlotAt(event->position().toPoint());
  if (slot != kNoSlot)
    m_page.ClickSlot(slot);
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the page gets
// a plain ClickSlot first and then one with true.
void ControllerView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  const int slot = SlotAt(event->position().toPoint());
  if (slot != kNoSlot)
    m_page.ClickSlot(slot, true);
}

void ControllerView::mouseMoveEvent(QMouseEvent* event) {
  setCursor(SlotAt(event->position().toPoint()) != kNoSlot ? Qt::PointingHandCursor
                                                           : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

bool ControllerView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int slot = SlotAt(help->pos());
    if (slot == kNoSlot) {
      // Removes a tip still open from a slot the pointer has just left.
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    const ProfileEditor& editor = m_page.Editor();
    // A name that is blank after trimming leaves the slot's name alone, without the colon.
    const QString key = DisplayKeyName(editor.CurrentRecord().keyCode(slot)).trimmed();
    QToolTip::showText(help->globalPos(),
                       SlotName(slot, editor.Mode()) + (key.isEmpty() ? QString() : ": " + key),
                       this);
    return true;
  }
  return QWidget::event(event);
}

SlotHighlight::SlotHighlight(MappingPage& page, const KeyTesterMode& tester, QWidget* parent)
    : QWidget(parent), m_page(page), m_tester(tester) {
  // Clicks go through to the page's buttons below, and with no background of its own the page
  // stays visible between the marks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  connect(&tester, &KeyTesterMode::changed, this, qOverload<>(&QWidget::update));
  connect(&page, &MappingPage::Redrawn, this, qOverload<>(&QWidget::update));
}

void SlotHighlight::paintEvent(QPaintEvent*) {
  if (!m_tester.IsActive())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = palette().color(QPalette::Highlight);
  fill.setAlpha(110);
  const std::array<bool, kSlotCount> lit = m_tester.Lit();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QPushButton* button = m_page.AssignmentButton(slot);
    if (!lit[static_cast<std::size_t>(slot)] || button == nullptr)
      continue;
    // Goes through the common parent, which must be an ancestor of the button for mapTo. A button
    // at (120, 80) there, with this widget at (20, 30), is drawn at (100, 50).
    const QRect at(button->mapTo(parentWidget(), QPoint(0, 0)) - pos(), button->size());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(fill);
    // The outline is centred 2 pixels outside the button; being 2 wide, it covers 1 to 3 pixels
    // beyond the edge and leaves the button's own border visible.
    painter.drawRoundedRect(QRectF(at).adjusted(-2, -2, 2, 2), 4, 4);
  }
}

}  // namespace quenvar

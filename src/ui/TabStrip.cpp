/*
 * Builds a tab strip from a child tab bar and a frame that the strip paints itself. The bar sits
 * at the top left and follows the strip's width, while its tabs keep one fixed height from which
 * the frame's position is worked out. Context menu events on the bar become the strip's signal,
 * with a tab index and a global position.
 */
#include "ui/TabStrip.h"

#include <QContextMenuEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace quenvar {

// Tab headers of a fixed height, so the page's fixed offset clears them in every style.
class HeaderBar final : public QTabBar {
  Q_OBJECT

 public:
  explicit HeaderBar(TabStrip* strip) : QTabBar(strip), m_strip(strip) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    // From the keyboard the menu is the current tab's and opens below its header.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const int tab = keyboard ? currentIndex() : tabAt(event->pos());
    // Both sources of the index give -1 for no tab: tabAt beside the headers, currentIndex when
    // the bar is empty. Ignoring the event lets Qt offer it to the parent widget.
    if (!m_strip->TakesTabMenus() || tab < 0) {
      event->ignore();
      return;
    }
    event->accept();
    emit m_strip->TabMenuRequested(
        tab, keyboard ? mapToGlobal(tabRect(tab).bottomLeft()) : event->globalPos());
  }

  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(TabStrip::kHeaderHeight);
    return size;
  }

 private:
  TabStrip* m_strip;
};

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), m_bar(new HeaderBar(this)) {
  // The strip's own frame supplies the line under the headers, so the bar must not draw a second
  // one.
  m_bar->setDrawBase(false);
  m_bar->setExpanding(false);
  m_bar->setUsesScrollButtons(false);
  m_bar->move(0, 0);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_bar->resize(width(), kHeaderHeight);
}

void TabStrip::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.shape = QTabBar::RoundedNorth;
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  frame.tabBarSize = m_bar->sizeHint();
  frame.tabBarRect = QRect(QPoint(0, 0), frame.tabBarSize);
  const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
  // The frame reaches up under the headers by the style's overlap, so that the selected tab joins
  // it: with an overlap of 2 its top is at 22 - 2 = 20.
  frame.rect = rect().adjusted(0, kHeaderHeight - overlap, 0, 0);
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace quenvar

#include "TabStrip.moc"

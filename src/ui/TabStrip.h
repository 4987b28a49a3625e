// The tab strip: a row of tab headers over a framed client area that holds the mapping page.
// Its client rectangle is the whole widget; the page is placed inside it below the headers.
#pragma once

#include <QMetaMethod>
#include <QPoint>
#include <QTabBar>
#include <QWidget>

namespace quenvar {

class TabStrip final : public QWidget {
  Q_OBJECT

 public:
  explicit TabStrip(QWidget* parent = nullptr);

  QTabBar* Bar() const { return m_bar; }
  void InsertItem(int index, const QString& text) { m_bar->insertTab(index, text); }
  int CurrentSelection() const { return m_bar->currentIndex(); }

  // Height of the tab headers in pixels; the page starts 24 pixels down, just below them.
  static constexpr int kHeaderHeight = 22;

 signals:
  // The user asked for the menu of a tab: the right button on its header, or the menu key while
  // the headers have the focus (for the current tab); `globalPos` is where the menu opens.
  // Elsewhere, or while nothing is connected, the request goes on to the window, whose own menu
  // opens.
  void TabMenuRequested(int tab, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class HeaderBar;
  // True while something takes the tabs' menu requests.
  bool TakesTabMenus() const {
    return isSignalConnected(QMetaMethod::fromSignal(&TabStrip::TabMenuRequested));
  }

  QTabBar* m_bar;
};

}  // namespace quenvar

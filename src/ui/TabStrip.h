// The tab strip: a row of tab headers over a framed client area that holds the mapping page.
// Its client rectangle is the whole widget; the page is placed inside it below the headers.
#pragma once

#include <QTabBar>
#include <QWidget>

namespace quenvar {

class CTabStrip final : public QWidget {
 public:
  explicit CTabStrip(QWidget* parent = nullptr);

  QTabBar* Bar() const { return m_bar; }
  void InsertItem(int index, const QString& text) { m_bar->insertTab(index, text); }
  int CurrentSelection() const { return m_bar->currentIndex(); }

  // Height of the tab headers in pixels; the page starts 24 pixels down, just below them.
  static constexpr int kHeaderHeight = 22;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* m_bar;
};

}  // namespace quenvar

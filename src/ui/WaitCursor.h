// The wait cursor over the whole program while a device transfer holds the UI thread.
#pragma once

#include <QApplication>

namespace quenvar {

// Override cursors stack, so the guard remembers whether it pushed one and pops only that one;
// a guard that goes out of scope while shown pops it too.
class WaitCursor {
 public:
  WaitCursor() = default;
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() { End(); }

  void Begin() {
    if (m_shown)
      return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_shown = true;
  }
  void End() {
    if (!m_shown)
      return;
    QApplication::restoreOverrideCursor();
    m_shown = false;
  }
  bool IsShown() const { return m_shown; }

 private:
  bool m_shown = false;
};

}  // namespace quenvar

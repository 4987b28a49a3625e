// The progress of a device operation: a small modal window over the main window, shown once the
// operation has run for kProgressDelay, with the step ("バックアップを読み出し中…", "書き込み中…",
// "照合中…"), its share done from the link's own count of reports, and a Cancel that stops the
// operation at the next report while nothing has been erased yet. After that Cancel is disabled
// and the window names the backup. The operation runs on the UI thread; while the window is up,
// each report lets the event loop run for a moment, so that the windows repaint, and the window's
// modality keeps every input but its own Cancel away from them.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "adaptor/AdaptorLink.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quenvar {

inline constexpr std::chrono::milliseconds kProgressDelay{300};
// How often, at most, the window is brought up to date and the event loop run.
inline constexpr std::chrono::milliseconds kProgressRepaintPeriod{16};

class ProgressPanel;

class ProgressWindow final : public ReportListener {
 public:
  // `owner` is the window it shows over; `elapsed` the milliseconds since some fixed point (the
  // steady clock unless a test gives another).
  explicit ProgressWindow(QWidget* owner, std::function<std::int64_t()> elapsed = {});
  ~ProgressWindow() override;

  // ReportListener.
  void BeginStep(OperationStep step, std::size_t reports, bool cancellable,
                 const std::string& backup) override;
  bool BeforeReport() override;

  // The operation is over: the window goes, and the next one starts afresh.
  void End();
  // The window while it is up; nullptr before kProgressDelay and after End.
  QDialog* Shown() const;

 private:
  void Update();

  QWidget* m_owner;
  std::function<std::int64_t()> m_elapsed;
  std::unique_ptr<ProgressPanel> m_panel;
  bool m_running = false;         // an operation is under way
  std::int64_t m_started = 0;     // when it began
  std::int64_t m_lastUpdate = 0;  // when the window was last brought up to date
  OperationStep m_step = OperationStep::Reading;
  std::size_t m_reports = 1;
  std::size_t m_done = 0;
  bool m_cancellable = false;
  bool m_cancelAsked = false;
  std::string m_backup;
};

}  // namespace quenvar

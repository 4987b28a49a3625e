/*
 * Times a running operation and, once it has lasted long enough, shows a modal panel driven
 * entirely by the operation's own calls. BeginStep records the step and starts the clock;
 * BeforeReport counts reports, creates the panel when due, refreshes it through Update and runs
 * the event loop. The panel's button only sets a shared flag, which BeforeReport turns into a
 * false return. End has to follow each operation, or the next one inherits its start time and any
 * pending cancel.
 */
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "adaptor/GuardedWrite.h"
#include "ui/QtText.h"

namespace quenvar {

inline constexpr std::string_view kProgressCancelText = QT_TRANSLATE_NOOP("Quenvar", "キャンセル");
constexpr int kBarRange = 1000;
constexpr int kPanelWidth = 420;

// The window itself: Esc and its close box ask to cancel, as its button does, and never close it.
class ProgressPanel final : public QDialog {
 public:
  ProgressPanel(QWidget* owner, std::function<void()> cancel)
      : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
        m_cancel(std::move(cancel)) {
    setWindowTitle(QStringLiteral("Quenvar"));  // the product's name, in every language
    setModal(true);
    setMinimumWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(this);
    m_step = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarRange);
    m_backup = new QLabel(this);
    m_backup->setWordWrap(true);
    m_backup->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_button = new QPushButton(Tr(kProgressCancelText), this);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addWidget(m_backup);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QPushButton::clicked, this, [this] { m_cancel(); });
  }
  // The base reject is not called, so the panel stays up. A disabled button means that a cancel is
  // already pending or the step cannot be cancelled.
  void reject() override {
    if (m_button->isEnabled())
      m_cancel();
  }

  QLabel* m_step;
  QProgressBar* m_bar;
  QLabel* m_backup;
  QPushButton* m_button;

 private:
  std::function<void()> m_cancel;
};

ProgressWindow::ProgressWindow(QWidget* owner, std::function<std::int64_t()> elapsed)
    : m_owner(owner), m_elapsed(std::move(elapsed)) {
  if (!m_elapsed) {
    m_elapsed = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
}

// Defined here, where ProgressPanel is complete, because the unique_ptr has to delete it.
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::BeginStep(OperationStep step, std::size_t reports, bool cancellable,
                               const std::string& backup) {
  // Only the first step starts the clock, so the delay spans steps: with steps of 200 ms, the
  // panel appears during the second.
  if (!m_running) {
    m_running = true;
    m_started = m_elapsed();
    m_cancelAsked = false;
  }
  m_step = step;
  // At least 1, since Update divides by it and subtracts 1 from it.
  m_reports = std::max<std::size_t>(reports, 1);
  m_done = 0;
  m_cancellable = cancellable;
  m_backup = backup;
  if (m_panel)
    Update();
}

bool ProgressWindow::BeforeReport() {
  if (!m_running) {  // a report outside any step: counted from here
    m_running = true;
    m_started = m_elapsed();
  }
  if (m_cancelAsked && m_cancellable)
    return false;
  ++m_done;
  const std::int64_t now = m_elapsed();
  if (!m_panel && now - m_started >= kProgressDelay.count()) {
    m_panel = std::make_unique<ProgressPanel>(m_owner, [this] { m_cancelAsked = true; });
    Update();
    m_panel->show();
    // Backdated so that the check below passes at once: shown at 1300, this is 1284, and the new
    // panel is painted during this same report.
    m_lastUpdate = now - kProgressRepaintPeriod.count();
  }
  if (m_panel && now - m_lastUpdate >= kProgressRepaintPeriod.count()) {
    m_lastUpdate = now;
    Update();
    // Paints the windows and takes the Cancel; the panel's modality keeps every other input out.
    QCoreApplication::processEvents();
  }
  // Asked again because the click may have arrived while events ran. In a step that is not
  // cancellable, a pending cancel is ignored.
  return !(m_cancelAsked && m_cancellable);
}

void ProgressWindow::Update() {
  m_panel->m_step->setText(Tr(OperationStepText(m_step)));
  // A write's busy answers may add reports: the bar stops short of full until the step ends.
  const std::size_t done = std::min(m_done, m_reports - 1);
  // In thousandths: report 16 of 64 gives 250, and the cap holds the last one at 63, giving 984.
  m_panel->m_bar->setValue(static_cast<int>(done * kBarRange / m_reports));
  m_panel->m_button->setEnabled(m_cancellable && !m_cancelAsked);
  const QString backup =
      m_backup.empty() ? QString() : Tr(kProgressBackupNamedText).arg(Utf8(m_backup));
  if (backup != m_panel->m_backup->text()) {
    m_panel->m_backup->setText(backup);
    m_panel->m_backup->setVisible(!backup.isEmpty());
    m_panel->adjustSize();  // the backup's lines fit, whatever their number
  }
}

void ProgressWindow::End() {
  m_panel.reset();
  m_running = false;
  m_cancelAsked = false;
  m_backup.clear();
}

QDialog* ProgressWindow::Shown() const {
  return m_panel.get();
}

}  // namespace quenvar

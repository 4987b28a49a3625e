// The bar above the window's controls while the adaptor is plugged in but its device node may not
// be opened: what is wrong, in the diagnosis' words (ConnectionDiagnosis.h), the commands that
// put it right, and "修正…", which runs them as root through polkit: pkexec with the helper
// installed beside the program (kUdevHelperPath), whose polkit action is
// org.quenvar.Editor.install-udev-rule. pkexec runs as a process of its own; the window goes on
// meanwhile. After the helper, the search is tried again for up to kFixSettleTime; the bar goes
// when the adaptor opens (the poll says so through Show), and asks to plug it in again when not.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include <QFrame>
#include <QProcess>
#include <QString>
#include <QTimer>

#include "adaptor/ConnectionDiagnosis.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quenvar {

// Fixed when the program is built, from its install prefix; never taken from the environment.
inline constexpr std::string_view kUdevHelperPath = QUENVAR_UDEV_HELPER_PATH;
// pkexec's own exits: the authentication dialog was dismissed, or authorisation failed (not
// allowed, or no authentication agent to ask).
inline constexpr int kPkexecDismissed = 126;
inline constexpr int kPkexecNotAuthorised = 127;
// After the helper: how long, and how often, the search is tried again before the bar asks to
// plug the adaptor in again (udev has applied the rule once the helper's trigger settled).
inline constexpr std::chrono::milliseconds kFixSettleTime{2000};
inline constexpr std::chrono::milliseconds kFixRetryPeriod{200};
// The most of the window's height the bar takes; its texts scroll beyond that.
inline constexpr double kBarShareOfWindow = 0.4;

inline constexpr std::string_view kFixButtonText = QT_TRANSLATE_NOOP("Quenvar", "修正…");
inline constexpr std::string_view kCopyCommandsText = QT_TRANSLATE_NOOP("Quenvar", "コピー");
inline constexpr std::string_view kFixExplainText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "「修正…」はルールをインストールし、udevに読み込ませます（管理者として実行"
                      "するため、パスワードを尋ねます）。");
inline constexpr std::string_view kCommandsIntroText =
    QT_TRANSLATE_NOOP("Quenvar", "管理者として次のコマンドを実行してください:");
inline constexpr std::string_view kFixRunningText =
    QT_TRANSLATE_NOOP("Quenvar", "ルールをインストールしています…");
inline constexpr std::string_view kFixDismissedText =
    QT_TRANSLATE_NOOP("Quenvar", "認証が取り消されました。");
inline constexpr std::string_view kFixNotAuthorisedText = QT_TRANSLATE_NOOP(
    "Quenvar", "許可されませんでした（権限がないか、認証エージェントが動いていません）。");
// %1 the helper's exit status.
inline constexpr std::string_view kFixFailedText =
    QT_TRANSLATE_NOOP("Quenvar", "ルールをインストールできませんでした（終了コード %1）。");
inline constexpr std::string_view kReplugText = QT_TRANSLATE_NOOP(
    "Quenvar", "ルールは有効になりましたが、まだ開けません。Quenvarを挿し直してください。");

// A refused node's sentences (AccessSentences) in the window's language, a line each: the bar's
// and the device information's words.
QString TrAccessSentences(const AccessProblem& problem);

class AccessBar final : public QFrame {
  Q_OBJECT

 public:
  // The phase of "修正…".
  enum class FixPhase {
    Idle,           // not run, or the problem changed since
    Running,        // pkexec runs
    Settling,       // the helper succeeded; the search is tried again
    Dismissed,      // pkexec 126
    NotAuthorised,  // pkexec 127
    Failed,         // the helper failed, or pkexec could not be started
    Replug,         // the helper succeeded, but the adaptor still may not be opened
  };

  // `searchAgain` runs one search of the poll (the diagnosis comes back through Show); `helper`
  // is what pkexec runs, offered only where it is installed (a build run from its folder has
  // none, and pkexec would say no more than 127 about it).
  AccessBar(std::function<void()> searchAgain, QString helper, QWidget* parent);
  ~AccessBar() override;

  // The poll's diagnosis: shown while NotOurs (pkexec is looked for on PATH then), hidden
  // otherwise, which also ends the search's retries.
  void Show(const ConnectionDiagnosis& diagnosis);

  FixPhase Phase() const { return m_phase; }
  // The commands Copy puts on the clipboard, a line each.
  QString Commands() const;
  // The pkexec found on PATH when the problem was shown; empty: none, or no helper installed,
  // and no Fix button.
  QString Pkexec() const { return m_pkexec; }
  QPushButton* FixButton() const { return m_fix; }
  QPushButton* CopyButton() const { return m_copy; }
  // The problem's sentences, the phase's line, and the commands (while they are shown).
  QLabel* ProblemLabel() const { return m_problem; }
  QLabel* StatusLabel() const { return m_status; }
  QLabel* CommandsLabel() const { return m_commands; }
  bool RetryRunning() const { return m_retry.isActive(); }
  // The height that shows every line at `width`; the bar takes at most kBarShareOfWindow of the
  // window, and its texts scroll within that.
  int NeededHeight(int width) const;

  // "修正…" and "コピー", as their buttons do.
  void Fix();
  void CopyCommands();

 signals:
  // Shown or hidden: the window makes room for it.
  void VisibilityChanged(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnFixFinished(int exitCode, QProcess::ExitStatus status);
  void OnRetry();
  void SetPhase(FixPhase phase, const QString& status = QString());
  void Present();
  // The texts' height in the bar, from its width and the window's height.
  void FitTexts();

  std::function<void()> m_searchAgain;
  QString m_helper;
  AccessProblem m_access;
  QString m_pkexec;
  FixPhase m_phase = FixPhase::Idle;
  QString m_statusText;  // the phase's line
  int m_retriesLeft = 0;
  QProcess* m_process = nullptr;  // while pkexec runs
  QTimer m_retry;                 // every kFixRetryPeriod while Settling
  QScrollArea* m_scroll = nullptr;
  QWidget* m_texts = nullptr;  // the labels, inside m_scroll
  QVBoxLayout* m_buttons = nullptr;
  QLabel* m_problem = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_commands = nullptr;
  QPushButton* m_fix = nullptr;
  QPushButton* m_copy = nullptr;
};

}  // namespace quenvar

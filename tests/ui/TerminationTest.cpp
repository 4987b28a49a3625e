// SIGTERM, SIGINT and SIGHUP end the window as its close does, without the question about
// unsaved changes and through any box that is open; the programs themselves end on them, as
// the signal ends a process, once the window is gone.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "UiTestSupport.h"
#include "ui/DialogTemplates.h"
#include "ui/TerminationWatch.h"

// POSIX signals: a Windows console's events are another matter (adaptor/win/ConsoleSignal.cpp).
#if !defined(_WIN32)
namespace quenvar::test {
namespace {

class TerminationTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    m_dlg->Poll();
    // An unsaved edit, and a user who would cancel the close: only a signal ends the window.
    ClickTab(2);
    ClickOn(m_page->Controls().Control(kClearButtonId));
    ASSERT_TRUE(m_dlg->isWindowModified());
    m_question.m_answer = SaveAnswer::Cancel;
  }
};

// A signal while a box is open above the window: the box and the window end, the question is
// never asked, and an operation that finishes afterwards shows no box. The process keeps
// running here (the handler only notes the signal).
TEST_F(TerminationTest, ASignalEndsTheWindowThroughAnOpenBoxWithoutTheQuestion) {
  const int signal = SIGTERM;  // one per process: the note of a signal is not taken back
  const TerminationWatch watch([this] { m_dlg->EndBySignal(); });
  QTimer::singleShot(0, [signal] { ::raise(signal); });
  // A box open above the window when the signal comes (the About box, say).
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("box"), QStringLiteral("open"),
                  QMessageBox::Ok, m_dlg.get());
  box.exec();
  QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->isVisible(), 5000);
  EXPECT_EQ(m_question.m_asked, 0);
  EXPECT_TRUE(TerminationPending());
  m_messages.m_shown.clear();
  m_question.m_answer = SaveAnswer::DontSave;
  static_cast<QPushButton*>(m_dlg->Controls().Control(kIdRead))->click();
  EXPECT_EQ(m_question.m_asked, 1);
  EXPECT_TRUE(m_messages.m_shown.empty());
}

// The program itself, on the offscreen platform: each signal ends it, as the signal ends a
// process, with nothing left to answer.
TEST(TerminationProgram, TheEditorEndsOnEachSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(QUENVAR_EDITOR_DEMO_PATH), {});
    ASSERT_TRUE(editor.waitForStarted(10000));
    // Until its window is up: it has asked for the adaptor by then.
    QTest::qWait(1500);
    ASSERT_EQ(editor.state(), QProcess::Running);
    QElapsedTimer took;
    took.start();
    ::kill(static_cast<pid_t>(editor.processId()), signal);
    ASSERT_TRUE(editor.waitForFinished(10000));
    std::printf("ended %lld ms after signal %d\n", static_cast<long long>(took.elapsed()), signal);
    EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit);  // ended by the signal
    EXPECT_EQ(editor.exitCode(), signal);
  }
}

}  // namespace
}  // namespace quenvar::test
#endif

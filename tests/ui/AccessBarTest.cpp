// The access bar of a window whose adaptor is plugged in but may not be opened: what it says, in
// the window's language, and its Fix through a stand-in pkexec on PATH (a script that records
// its arguments and exits as the case wants) over the simulated adaptor refusing the open; and
// the helper that the real pkexec runs, which takes no arguments.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "UiTestSupport.h"
#include "ui/AccessBar.h"
#include "ui/DeviceInfoDialog.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

// PATH for the life of the object: `folder` alone, so that the stand-in is the pkexec found (or
// none is).
class PathScope {
 public:
  explicit PathScope(const QString& folder) : m_saved(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(folder));
  }
  ~PathScope() { qputenv("PATH", m_saved); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  QByteArray m_saved;
};

class AccessBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    QDir(m_folder.path()).mkdir(QStringLiteral("bin"));
    QDir(m_folder.path()).mkdir(QStringLiteral("rules"));
    m_adaptor.SetFaults(FaultSchedule().OpenDenied());
  }
  QString Bin() const { return m_folder.filePath(QStringLiteral("bin")); }
  QString ArgsFile() const { return m_folder.filePath(QStringLiteral("args")); }
  QString ReleaseFile() const { return m_folder.filePath(QStringLiteral("release")); }

  // A pkexec that writes its arguments a line each, waits for the test to let it go, and exits
  // with `status`.
  void WriteStandInPkexec(int status) {
    QFile script(QDir(Bin()).filePath(QStringLiteral("pkexec")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "PATH=/usr/bin:/bin\n"
                                "printf '%s\\n' \"$@\" >'%1'\n"
                                "i=0\n"
                                "while [ ! -e '%2' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); "
                                "done\n"
                                "exit %3\n")
                     .arg(ArgsFile(), ReleaseFile())
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void MakeWindow() {
    auto source = std::make_unique<QueuedButtonSource>();
    QueuedButtonSource* fallback = source.get();
    MainWindowDeps deps{m_adaptor, m_clock, m_messages, m_files,    std::move(source),
                        fallback,  {},      true,       &m_question};
    deps.udevRuleFolders = {ToPath(m_folder.filePath(QStringLiteral("rules")))};
    deps.udevHelper = m_helper;
    m_dlg = std::make_unique<MainWindow>(std::move(deps));
    m_dlg->resize(m_dlg->LayoutSize());
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_dlg->Poll();
    ASSERT_NE(m_dlg->AccessProblemBarIfMade(), nullptr);
  }
  AccessBar& Bar() { return *m_dlg->AccessProblemBarIfMade(); }
  QString Product() { return m_dlg->Controls().Get<QLineEdit>(kIdProductName)->text(); }

  QTemporaryDir m_folder;
  // The helper as built, standing where the installed one would (the stand-in never runs it).
  QString m_helper = QStringLiteral(QUENVAR_UDEV_HELPER_BUILT);
  SimulatedAdaptor m_adaptor;
  RecordingClock m_clock;
  RecordingPresenter m_messages;
  ScriptedChooser m_files;
  ScriptedSaveQuestion m_question;
  std::unique_ptr<MainWindow> m_dlg;
};

// Each of pkexec's ends: the helper's success with the adaptor opening, or not; the dialog
// dismissed; not authorised. pkexec runs the helper by its built-in path and nothing else, the
// window goes on while it runs, and Fix waits meanwhile.
TEST_F(AccessBarTest, FixRunsTheHelperThroughPkexecAndTellsEachEnd) {
  using Phase = AccessBar::FixPhase;
  struct Case {
    const char* name;
    int exit;
    bool ruleTakes;  // the adaptor opens once the helper is through
    Phase phase;
    bool barShown;
    bool commandsShown;
    std::string_view status;
  };
  const Case kCases[] = {
      {"the rule takes", 0, true, Phase::Idle, false, false, {}},
      {"the rule is in, the node still refused", 0, false, Phase::Replug, true, false, kReplugText},
      {"dismissed", kPkexecDismissed, false, Phase::Dismissed, true, true, kFixDismissedText},
      {"not authorised", kPkexecNotAuthorised, false, Phase::NotAuthorised, true, true,
       kFixNotAuthorisedText},
      {"the helper failed", 1, false, Phase::Failed, true, true, kFixFailedText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QFile::remove(ArgsFile());
    QFile::remove(ReleaseFile());
    m_adaptor.SetFaults(FaultSchedule().OpenDenied());
    WriteStandInPkexec(c.exit);
    const PathScope path(Bin());
    MakeWindow();
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_EQ(Bar().Pkexec(), QDir(Bin()).filePath(QStringLiteral("pkexec")));
    ASSERT_TRUE(Bar().FixButton()->isVisible());
    EXPECT_FALSE(Bar().CommandsLabel()->isVisible());  // Fix is the way while it is there

    QTest::mouseClick(Bar().FixButton(), Qt::LeftButton);
    EXPECT_EQ(Bar().Phase(), Phase::Running);
    EXPECT_FALSE(Bar().FixButton()->isEnabled());
    // The window's loop goes on while pkexec waits: the stand-in has written its arguments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ArgsFile()); }, 5000));
    EXPECT_EQ(Bar().Phase(), Phase::Running);
    QFile args(ArgsFile());
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), m_helper + u'\n');

    if (c.ruleTakes)
      m_adaptor.SetFaults({});
    QFile(ReleaseFile()).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Bar().Phase() != Phase::Running && Bar().Phase() != Phase::Settling; }, 5000));
    EXPECT_EQ(Bar().Phase(), c.phase);
    EXPECT_EQ(Bar().isVisible(), c.barShown);
    EXPECT_FALSE(Bar().RetryRunning());  // nothing keeps ticking once it has ended
    EXPECT_EQ(Product(), c.ruleTakes ? QStringLiteral("Quenvar") : QString());
    if (c.barShown) {
      const QString status = c.phase == Phase::Failed ? Tr(c.status).arg(c.exit) : Tr(c.status);
      EXPECT_TRUE(Bar().StatusLabel()->text().startsWith(status))
          << Bar().StatusLabel()->text().toStdString();
      EXPECT_EQ(Bar().CommandsLabel()->isVisible(), c.commandsShown);
      EXPECT_TRUE(Bar().FixButton()->isEnabled());  // it may be tried again
    }
    m_dlg.reset();
  }
}

// Without pkexec, or without the helper installed, there is no Fix: the commands are shown, and
// Copy puts them on the clipboard. No timer runs while the bar only waits.
TEST_F(AccessBarTest, WithoutPkexecTheCommandsAreShownAndCopied) {
  WriteStandInPkexec(0);
  const PathScope path(Bin());
  m_helper = m_folder.filePath(QStringLiteral("no-such-helper"));
  MakeWindow();
  EXPECT_FALSE(Bar().FixButton()->isVisible());
  EXPECT_FALSE(Bar().RetryRunning());
  m_dlg.reset();
  QFile::remove(QDir(Bin()).filePath(QStringLiteral("pkexec")));
  m_helper = QStringLiteral(QUENVAR_UDEV_HELPER_BUILT);
  MakeWindow();
  EXPECT_TRUE(Bar().Pkexec().isEmpty());
  EXPECT_FALSE(Bar().FixButton()->isVisible());
  ASSERT_TRUE(Bar().CommandsLabel()->isVisible());
  EXPECT_EQ(Bar().StatusLabel()->text(), Tr(kCommandsIntroText));
  const QString commands =
      Utf8(RuleCommandsText(DiagnoseAccess({DeviceNodeKind::Hidraw, kSimulatedHidrawNode},
                                           {ToPath(m_folder.filePath(QStringLiteral("rules")))})));
  EXPECT_EQ(Bar().CommandsLabel()->text(), commands.trimmed());
  QTest::mouseClick(Bar().CopyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);
}

// The bar speaks the window's language and follows the problem: the USB node with usbhid's
// quirk as the other way, the rule found but not yet in effect.
TEST_F(AccessBarTest, TheBarSaysWhichNodeAndWhereTheRuleStandsInTheWindowsLanguage) {
  const PathScope path(Bin());
  const LanguageScope english(UiLanguage::English);
  m_adaptor.SetFaults(FaultSchedule().UsbNodeDenied());
  MakeWindow();
  QString problem = Bar().ProblemLabel()->text();
  EXPECT_TRUE(problem.contains(QStringLiteral("USB device node /dev/bus/usb/003/002")))
      << problem.toStdString();
  EXPECT_TRUE(problem.contains(QStringLiteral("70-quenvar.rules is not installed")))
      << problem.toStdString();
  EXPECT_TRUE(problem.contains(Utf8(QuirkLine()))) << problem.toStdString();
  EXPECT_EQ(Bar().CopyButton()->text(), QStringLiteral("Copy commands"));

  // The rule is put in by hand meanwhile: the next search says it is there, not yet in effect,
  // and the commands no longer write it.
  const QString rule =
      QDir(m_folder.filePath(QStringLiteral("rules"))).filePath(Utf8(kUdevRuleFile));
  QFile(rule).open(QIODevice::WriteOnly);
  m_dlg->Poll();
  problem = Bar().ProblemLabel()->text();
  EXPECT_TRUE(problem.contains(rule + QStringLiteral(" is there but not yet in effect")))
      << problem.toStdString();
  EXPECT_FALSE(Bar().Commands().contains(QStringLiteral("tee"))) << Bar().Commands().toStdString();
}

// "デバイス情報…" of the refused adaptor says what the bar says, and its report (the probe's, as
// quenvar-cli prints it) carries the bar's commands: one diagnosis for both.
TEST_F(AccessBarTest, TheDeviceInformationTellsTheBarsProblem) {
  const PathScope path(Bin());
  // The rule is there: neither the bar nor the probe writes it.
  QFile(QDir(m_folder.filePath(QStringLiteral("rules"))).filePath(Utf8(kUdevRuleFile)))
      .open(QIODevice::WriteOnly);
  MakeWindow();
  m_dlg->ShowDeviceInformation();
  DeviceInfoDialog* info = m_dlg->DeviceInformation();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->Values().contains(Bar().ProblemLabel()->text()))
      << info->Values().join(u'|').toStdString();
  EXPECT_TRUE(Bar().ProblemLabel()->text().contains(QStringLiteral("まだ有効になっていません")));
  for (const QString& command : Bar().Commands().split(u'\n', Qt::SkipEmptyParts))
    EXPECT_TRUE(info->Report().contains(command)) << command.toStdString();
  EXPECT_TRUE(Bar().isVisible());  // the poll after the probe finds the same
}

// At the window's smallest, with the commands shown, the bar keeps the window's minimum and its
// buttons, takes no more than its share of the height and scrolls its texts, every line of them
// there, and leaves the controls below it the rest.
TEST_F(AccessBarTest, TheSmallestWindowKeepsItsMinimumAndTheBarsTexts) {
  const PathScope path(Bin());  // no pkexec: the longest bar
  const LanguageScope english(UiLanguage::English);
  m_adaptor.SetFaults(FaultSchedule().UsbNodeDenied());
  MakeWindow();
  m_dlg->resize(kMinimumWindowSize);
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(m_dlg->minimumSize(), kMinimumWindowSize);
  EXPECT_EQ(m_dlg->size(), kMinimumWindowSize);
  EXPECT_LE(Bar().geometry().right(), m_dlg->width());
  EXPECT_LE(Bar().CopyButton()->mapTo(m_dlg.get(), Bar().CopyButton()->rect().bottomRight()).x(),
            m_dlg->width());
  for (const QLabel* label : {Bar().ProblemLabel(), Bar().StatusLabel(), Bar().CommandsLabel()}) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  }
  EXPECT_LE(Bar().height(), static_cast<int>(m_dlg->height() * kBarShareOfWindow) + 1);
  EXPECT_GT(Bar().ProblemLabel()->parentWidget()->height(), Bar().height());  // it scrolls
  EXPECT_GE(m_dlg->ScrollArea()->height(), m_dlg->height() / 2);
  EXPECT_LE(Bar().geometry().bottom(), m_dlg->ScrollArea()->geometry().top());
}

// The helper writes only what it was built to write: any argument at all is refused before it
// looks at anything.
TEST(UdevHelper, RefusesEveryArgument) {
  const QStringList kArguments[] = {{QStringLiteral("--help")},
                                    {QStringLiteral("/tmp/other.rules")},
                                    {QString()},
                                    {QStringLiteral("a"), QStringLiteral("b")}};
  for (const QStringList& arguments : kArguments) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    QProcess helper;
    helper.start(QStringLiteral("/bin/sh"),
                 QStringList{QStringLiteral(QUENVAR_UDEV_HELPER_BUILT)} + arguments);
    ASSERT_TRUE(helper.waitForFinished(10000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(helper.readAllStandardError()),
              QStringLiteral("install-udev-rule: takes no arguments\n"));
    EXPECT_TRUE(helper.readAllStandardOutput().isEmpty());
  }
}

}  // namespace
}  // namespace quenvar::test

// The main window: its keys, its tab and mode wiring, the poll and device operations over the
// simulated adaptor, the file flows through an injected chooser and presenter, and the About box.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <fstream>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/AboutDialog.h"
#include "ui/AccessBar.h"
#include "ui/QtText.h"
#include "ui/SlotControlTable.h"

namespace quenvar::test {
namespace {

constexpr int kCrossTurboId = TurboSelectorId(12);  // the turbo selector of slot 12, "×"

class MainWindowFlowTest : public MainWindowTest {
 protected:
  QLineEdit* Box(int id) { return m_dlg->Controls().Get<QLineEdit>(id); }
  QPushButton* DlgButton(int id) { return m_dlg->Controls().Get<QPushButton>(id); }
  QComboBox* Modes() { return m_dlg->Controls().Get<QComboBox>(kIdModeSelector); }
  void Rebuild() {
    TearDown();
    m_messages.m_shown.clear();
    m_files.m_asked = 0;
    SetUp();
  }
};

TEST_F(MainWindowFlowTest, EnterDoesNothingAndEscEndsTheProgram) {
  const int kTargets[] = {kIdFileName, kIdProductName, kIdModeSelector, kIdTabStrip, kIdOpen};
  for (int id : kTargets) {
    SCOPED_TRACE(id);
    QWidget* target = id == kIdTabStrip ? m_dlg->Tabs()->Bar() : m_dlg->Controls().Control(id);
    PressKey(target, Qt::Key_Return, kKeyEnter);
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_TRUE(m_files.m_asked == 0);  // Enter on "開く" does not open either
    PressKey(target, Qt::Key_Escape, kKeyEsc);
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(m_messages.m_shown.empty());  // no question
    Rebuild();
  }
}

TEST_F(MainWindowFlowTest, TabAndModeReachTheEditor) {
  ClickTab(4);
  EXPECT_EQ(Editor().Tab(), 4);
  QTest::keyClick(m_page->Controls().Get<QComboBox>(kCrossTurboId),
                  Qt::Key_Down);           // an edit on F5, PS3
  QTest::keyClick(Modes(), Qt::Key_Down);  // "PS4"
  Ticks(1);
  EXPECT_EQ(Editor().Mode(), 1);
  EXPECT_EQ(Editor().Tab(), 4);
  EXPECT_EQ(Editor().Working(), DefaultProfileSet().Block(1));
  EXPECT_EQ(m_page->Controls().Get<QComboBox>(kCrossTurboId)->currentText(), QStringLiteral(" "));
  QTest::keyClick(Modes(), Qt::Key_Up);  // back to "PS3": the edit is there
  Ticks(1);
  EXPECT_EQ(m_page->Controls().Get<QComboBox>(kCrossTurboId)->currentText(),
            QStringLiteral("連射ホールド"));
}

TEST_F(MainWindowFlowTest, PollFindsTheAdaptorAndLosesIt) {
  // Without an adaptor the box says so in grey: a placeholder, never its text or value.
  const auto notConnected = [this] {
    QLineEdit* box = Box(kIdProductName);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("未接続"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Value), QString());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("製品名"));
  };
  notConnected();
  EXPECT_TRUE(m_dlg->IsPollTimerRunning());
  m_dlg->Poll();
  EXPECT_EQ(Box(kIdProductName)->text(), QStringLiteral("Quenvar"));
  for (int id : {kIdWrite, kIdRead, kIdReset})
    EXPECT_TRUE(DlgButton(id)->isEnabled()) << id;

  m_adaptor.Unplug();
  m_dlg->Poll();
  notConnected();
  for (int id : {kIdWrite, kIdRead, kIdReset})
    EXPECT_FALSE(DlgButton(id)->isEnabled()) << id;
  EXPECT_TRUE(m_messages.m_shown.empty());
}

TEST_F(MainWindowFlowTest, UnknownDeviceKeepsTheButtonsOff) {
  FaultSchedule faults;
  faults.wrongVersion = true;
  m_adaptor.SetFaults(faults);
  m_dlg->Poll();
  EXPECT_EQ(Box(kIdProductName)->text(), QStringLiteral("Unknow Device !"));
  for (int id : {kIdWrite, kIdRead, kIdReset})
    EXPECT_FALSE(DlgButton(id)->isEnabled()) << id;
}

// Without the udev rule the adaptor is listed but cannot be opened: the box keeps its texts and
// the access bar above the controls tells what to do, until the adaptor can be opened.
TEST_F(MainWindowFlowTest, AdaptorThatCannotBeOpenedExplainsItselfInTheAccessBar) {
  EXPECT_EQ(m_dlg->AccessProblemBarIfMade(), nullptr);  // made only when needed
  m_adaptor.SetFaults(FaultSchedule().OpenDenied());
  m_dlg->Poll();
  EXPECT_EQ(Box(kIdProductName)->text(), QString());
  AccessBar* bar = m_dlg->AccessProblemBarIfMade();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  const QString problem = bar->ProblemLabel()->text();
  EXPECT_TRUE(problem.contains(QStringLiteral("開く権限がありません"))) << problem.toStdString();
  EXPECT_TRUE(problem.contains(Utf8(kSimulatedHidrawNode))) << problem.toStdString();
  EXPECT_TRUE(bar->geometry().bottom() < m_dlg->Tabs()->mapTo(m_dlg.get(), QPoint(0, 0)).y());
  for (int id : {kIdWrite, kIdRead, kIdReset})
    EXPECT_FALSE(DlgButton(id)->isEnabled()) << id;
  EXPECT_TRUE(m_messages.m_shown.empty());

  m_adaptor.SetFaults({});
  m_dlg->Poll();
  EXPECT_EQ(Box(kIdProductName)->text(), QStringLiteral("Quenvar"));
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainWindowFlowTest, DeviceButtonsRunTheirOperations) {
  m_dlg->Poll();
  ClickTab(3);
  ModeBlock flash = DefaultProfileSet().Block(0);
  flash.Record(3).setKeyCode(12, 0x14);
  m_adaptor.SetArea(0, flash);

  struct Case {
    int button;
    const char* text;
    const char* caption;
    const char* keyShown;  // slot 12's button while the box is up: the page is drawn already
  };
  const Case kCases[] = {
      {kIdRead, "Quenvar内の設定を読み込みました。", "読み込み", "Q"},
      {kIdWrite, "Quenvarに設定を保存しました。", "保存", "Q"},
      {kIdReset, "Quenvar内の設定をリセットしました。", "リセット", "スペース"},
  };
  QString keyShown;
  m_messages.m_whileShown = [&] { keyShown = m_page->AssignmentButton(12)->text(); };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    m_messages.m_shown.clear();
    // The adaptor changed since the read, so the write has something to put in.
    if (c.button == kIdWrite)
      m_adaptor.SetArea(0, DefaultModeBlock(0));
    ClickOn(DlgButton(c.button));
    EXPECT_EQ(keyShown, QString::fromUtf8(c.keyShown));
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    const ShownMessage& shown = m_messages.m_shown[0];
    EXPECT_EQ(shown.text, QString::fromUtf8(c.text));
    EXPECT_EQ(shown.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(shown.owner, m_dlg.get());
    EXPECT_FALSE(shown.waitCursorShown);   // ended before the message
    EXPECT_FALSE(shown.pollTimerRunning);  // stopped for the whole operation
    EXPECT_TRUE(m_dlg->IsPollTimerRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.button == kIdRead) {
      Ticks(1);
      EXPECT_EQ(m_page->AssignmentButton(12)->text(), QStringLiteral("Q"));
    }
  }
  EXPECT_EQ(Editor().Working(), DefaultProfileSet().Block(0));  // Reset
  EXPECT_EQ(m_adaptor.Area(0), DefaultProfileSet().Block(0));
}

// A typical edit from start to end, as a person does it on the demo: choose F3, click a slot's
// button, press Q, see it, write the profiles into the adaptor.
TEST_F(MainWindowFlowTest, TypicalEditFromTheTabToTheAdaptor) {
  m_dlg->Poll();  // the poll finds the adaptor
  ClickTab(2);
  ASSERT_EQ(Editor().Tab(), 2);
  constexpr int kSlot = 13;   // "○-1", factory key F
  constexpr int kQSlot = 31;  // the left stick's up-left holds Q in the factory profile
  constexpr Byte kCodeQ = 0x14;
  Arm(kSlot);
  EXPECT_EQ(m_page->AssignmentButton(kSlot)->text(), QStringLiteral("キー入力"));

  SendKey(m_page->AssignmentButton(kSlot), QEvent::KeyPress, Qt::Key_Q, kKeyQ, QStringLiteral("q"));
  SendKey(m_page->AssignmentButton(kSlot), QEvent::KeyRelease, Qt::Key_Q, kKeyQ,
          QStringLiteral("q"));
  Ticks(1);
  EXPECT_EQ(m_page->AssignmentButton(kSlot)->text(), QStringLiteral("Q"));
  EXPECT_EQ(Editor().Set().Record(0, 2).keyCode(kSlot), kCodeQ);
  EXPECT_EQ(Editor().Set().Record(0, 2).keyCode(kQSlot), kNoKey);
  EXPECT_EQ(Editor().Set().Record(0, 3).keyCode(kQSlot), kCodeQ);  // other profiles keep it

  ClickOn(DlgButton(kIdWrite));
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Quenvarに設定を保存しました。"));
  EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("保存"));
  EXPECT_EQ(m_adaptor.Area(0), Editor().Set().Block(0));
  EXPECT_TRUE(m_dlg->IsPollTimerRunning());
}

// ---------------------------------------------------------------------------------------------
// File flows, on real files in a temporary folder.

class FileFlowTest : public MainWindowFlowTest {
 protected:
  void SetUp() override {
    MainWindowFlowTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
  }
  QString PathOf(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
  // A file of `size` bytes: a set the editor could have written (the factory set with every
  // profile's dead zone at another level), its byte 0 replaced by `first`, and after 4096 bytes
  // byte i is (i * 7) & 0xFF.
  QString MakeFile(const char* name, std::size_t size, Byte first) const {
    ProfileSet set = DefaultProfileSet();
    for (int mode = 0; mode < kModeCount; ++mode)
      for (int tab = 0; tab < kProfileCount; ++tab)
        set.Record(mode, tab).setDeadZone(static_cast<Byte>(5 * (1 + (mode + tab) % 9)));
    set.bytes[0] = first;
    const QString path = PathOf(name);
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
      out.put(static_cast<char>(i < kSetSize ? set.bytes[i] : static_cast<Byte>((i * 7) & 0xFF)));
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QByteArray Bytes(const ProfileSet& set) {
    return QByteArray(reinterpret_cast<const char*>(set.bytes.data()), qsizetype(set.bytes.size()));
  }
  void Open(const QString& path) {
    m_files.m_answers.push_back(path);
    ClickOn(DlgButton(kIdOpen));
  }
  // "保存" when the window knows its file, or when the test expects no question.
  void Save() { ClickOn(DlgButton(kIdSave)); }
  // "保存" answering the name question with `answer` (empty: cancel).
  void SaveAs(const QString& answer) {
    m_files.m_answers.push_back(answer);
    Save();
  }

  QTemporaryDir m_dir;
};

TEST_F(FileFlowTest, LoadReplacesTheSetAndKeepsTabAndMode) {
  const QString path = MakeFile("big.hsp", 5000, 0x1F);
  ClickTab(4);
  QTest::keyClick(Modes(), Qt::Key_Down);  // "PS4"
  Arm(20);                                 // the load must cancel the capture

  Open(path);
  EXPECT_TRUE(m_messages.m_shown.empty());
  EXPECT_EQ(Bytes(Editor().Set()), Read(path).left(4096));
  EXPECT_EQ(Editor().Working(), Editor().Set().Block(1));
  EXPECT_EQ(Editor().Tab(), 4);
  EXPECT_EQ(Editor().Mode(), 1);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_EQ(m_dlg->FileName(), path);
  EXPECT_EQ(Box(kIdFileName)->text(), path);
  EXPECT_EQ(Box(kIdFileName)->toolTip(), path);  // the whole path, which the box may cut
}

TEST_F(FileFlowTest, RefusedLoadsLeaveTheProfiles) {
  const QString good = MakeFile("good.hsp", 4096, 0xFF);
  Open(good);
  ASSERT_EQ(Box(kIdFileName)->text(), good);
  const ProfileSet before = Editor().Set();

  struct Case {
    const char* what;
    QString path;
    const char* text;  // nullptr: an error naming the file
  };
  const Case kCases[] = {
      {"4095 bytes", MakeFile("short.hsp", 4095, 0x1F),
       "This file doesn't have a correct format..."},
      {"empty", MakeFile("empty.hsp", 0, 0), "This file doesn't have a correct format..."},
      {"first byte 3", MakeFile("three.hsp", 4096, 3),
       "This file doesn't have a correct format..."},
      {"missing", PathOf("missing.hsp"), nullptr},
      {"a folder", m_dir.path(), nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_messages.m_shown.clear();
    Open(c.path);
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    const ShownMessage& shown = m_messages.m_shown[0];
    EXPECT_EQ(shown.caption, QStringLiteral("Error"));
    EXPECT_EQ(shown.owner, m_dlg.get());
    if (c.text != nullptr) {
      EXPECT_EQ(shown.text, QString::fromUtf8(c.text));
    } else {
      EXPECT_TRUE(shown.text.contains(c.path)) << shown.text.toStdString();
    }
    EXPECT_EQ(Editor().Set(), before);
    EXPECT_EQ(m_dlg->FileName(), good);         // the next Save writes the file shown
    EXPECT_EQ(Box(kIdFileName)->text(), good);  // the last file that did load
  }

  m_files.m_answers.push_back(QString());  // a cancelled open changes nothing
  ClickOn(DlgButton(kIdOpen));
  EXPECT_EQ(Editor().Set(), before);
}

TEST_F(FileFlowTest, SaveAsWritesTheFileItShowsThenSaveRewritesIt) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  const Case kCases[] = {{"x", "x.hsp"},
                         {"y.hsp", "y.hsp"},
                         {"z.HSP", "z.HSP"},
                         {"w.b", "w.b.hsp"},
                         {"設定 ファイル", "設定 ファイル.hsp"}};  // the name goes through UTF-8
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chosen);
    Rebuild();
    ClickTab(1);
    SaveAs(PathOf(c.chosen));
    EXPECT_TRUE(m_messages.m_shown.empty());  // save-as says nothing
    EXPECT_EQ(m_dlg->FileName(), PathOf(c.written));
    EXPECT_EQ(Box(kIdFileName)->text(), PathOf(c.written));
    EXPECT_EQ(Read(PathOf(c.written)), Bytes(DefaultProfileSet()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
              QStringList(QFileInfo(PathOf(c.written)).fileName()))
        << "one file, the one shown";

    ClickOn(m_page->Controls().Control(kClearButtonId));  // an edit, then Save without a dialog
    Save();
    EXPECT_EQ(m_files.m_asked, 1);
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Profile save OK"));
    EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("OK"));
    EXPECT_EQ(Read(PathOf(c.written)), Bytes(Editor().Set()));
    QFile::remove(PathOf(c.written));
  }
}

// Open a file, try a broken one, edit, save as the same name: the file opened holds the work,
// and no other file appears.
TEST_F(FileFlowTest, AfterARefusedLoadSaveWritesTheFileShown) {
  const QString mine = MakeFile("mine.hsp", 4096, 0x1F);
  Open(mine);
  Open(MakeFile("broken.hsp", 100, 0x1F));
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(Box(kIdFileName)->text(), m_dlg->FileName());

  ClickTab(3);
  ClickOn(m_page->Controls().Control(kClearButtonId));
  m_messages.m_shown.clear();
  Save();
  EXPECT_EQ(m_files.m_asked, 2);  // the two opens; Save asked nothing
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Profile save OK"));
  EXPECT_EQ(Read(mine), Bytes(Editor().Set()));
  EXPECT_FALSE(QFile::exists(mine + QStringLiteral(".hsp")));
  EXPECT_EQ(Box(kIdFileName)->text(), mine);
}

TEST_F(FileFlowTest, SaveOntoALoadedFileKeepsItsTail) {
  const QString path = MakeFile("big.hsp", 5000, 0x1F);
  const QByteArray tail = Read(path).mid(4096);
  Open(path);
  ClickTab(2);
  ClickOn(m_page->Controls().Control(kClearButtonId));
  Save();
  const QByteArray written = Read(path);
  EXPECT_EQ(written.size(), 5000);
  EXPECT_EQ(written.left(4096), Bytes(Editor().Set()));
  EXPECT_EQ(written.mid(4096), tail);
}

TEST_F(FileFlowTest, SaveFailuresNameTheFileAndChangeNothing) {
  // The remembered file is gone: an error, and the next Save asks for a name.
  const QString path = MakeFile("gone.hsp", 4096, 0x1F);
  Open(path);
  QFile::remove(path);
  Save();
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("Error"));
  EXPECT_TRUE(m_messages.m_shown[0].text.contains(path));
  // One sentence and the file; the system's words behind the details button.
  EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Cannot open the file:\n") + path);
  EXPECT_EQ(m_messages.m_shown[0].details.toStdString(), std::strerror(ENOENT));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(m_dlg->FileName().isEmpty());
  EXPECT_TRUE(Box(kIdFileName)->text().isEmpty());

  // Save-as into a folder that does not exist.
  m_messages.m_shown.clear();
  const QString nowhere = PathOf("no-such-folder/x");
  SaveAs(nowhere);
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("Error"));
  EXPECT_TRUE(m_messages.m_shown[0].text.contains(nowhere + QStringLiteral(".hsp")));
  EXPECT_TRUE(m_dlg->FileName().isEmpty());

  m_messages.m_shown.clear();
  SaveAs(QString());  // cancelled: nothing
  EXPECT_TRUE(m_messages.m_shown.empty());
  EXPECT_TRUE(m_dlg->FileName().isEmpty());
}

// The platform's save dialog, on real files: the name it answers with is the file save-as
// writes, and it asks before replacing that file, not the one typed.
TEST(SaveDialogTest, AsksBeforeReplacingTheFileThatWillBeWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* existing : {"mine.hsp", "plain"}) {
    QFile file(dir.filePath(QString::fromLatin1(existing)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* typed;
    const char* written;  // nullptr: the dialog stays open
    const char* asked;    // the file the question names; nullptr: none came
    bool replace;         // the answer to it
  };
  constexpr Case kCases[] = {
    {"mine", "mine.hsp", "mine.hsp", true},
    {"mine", nullptr, "mine.hsp", false},
    {"mine.hsp", "mine.hsp", "mine.hsp", true},
    {"mine.hsp", nullptr, "mine.hsp", false},
#if defined(_WIN32)
    {"MINE.HSP", nullptr, "MINE.HSP", false},  // the same file: Windows ignores the case of names
#else
    {"MINE.HSP", "MINE.HSP", nullptr, false},  // another file on a case-sensitive system
#endif
    {"new", "new.hsp", nullptr, false},
    {"plain", "plain.hsp", nullptr, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.typed) + (c.replace ? " yes" : " no"));
    ProfileFileDialog dialog(nullptr, QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(dir.path());
    dialog.selectFile(QString::fromLatin1(c.typed));
    QString question;
    QTimer answer;  // answers the question from inside its own event loop
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text();
        box->button(c.replace ? QMessageBox::Yes : QMessageBox::No)->click();
      }
    });
    answer.start(0);
    dialog.accept();

    EXPECT_EQ(!question.isEmpty(), c.asked != nullptr);
    if (c.asked != nullptr) {
      EXPECT_TRUE(question.startsWith(QString::fromLatin1(c.asked) + QLatin1Char(' ')))
          << question.toStdString();
    }
    if (c.written != nullptr) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.ChosenPath(), dir.filePath(QString::fromLatin1(c.written)));
    } else {
      EXPECT_NE(dialog.result(), QDialog::Accepted);
      EXPECT_TRUE(dialog.ChosenPath().isEmpty());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The About box: the window's context menu holds the entry; command 16 + n opens it.

// How long a box or menu opened by the About test may stay open before the test closes it.
constexpr std::chrono::milliseconds kModalDeadline{5000};
// After the deadline, how often the next box or menu still open is closed.
constexpr std::chrono::milliseconds kModalSweepPeriod{50};

// A box or menu that no longer closes fails the test here within kModalDeadline, instead of
// blocking its nested event loop until ctest's own time-out. Hiding ends a dialog's or a menu's
// exec() even where accept() or Return no longer do.
class ModalDeadline {
 public:
  ModalDeadline() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_timer.setInterval(kModalSweepPeriod);
      QWidget* open = QApplication::activePopupWidget();
      if (open == nullptr)
        open = QApplication::activeModalWidget();
      if (open == nullptr)
        return;
      ADD_FAILURE() << "still open after " << kModalDeadline.count()
                    << " ms: " << open->metaObject()->className() << " \""
                    << open->windowTitle().toStdString() << '"';
      open->hide();
    });
    m_timer.start(kModalDeadline);
  }

 private:
  QTimer m_timer;
};

TEST_F(MainWindowFlowTest, AboutBoxFromTheMenuAndItsCommand) {
  const ModalDeadline deadline;
  QStringList titles;
  const auto closeNextModal = [&titles] {
    QTimer::singleShot(0, [&titles] {
      if (auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        titles << about->windowTitle();
        about->accept();
      }
    });
  };
  closeNextModal();
  m_dlg->ShowAboutBox();
  EXPECT_EQ(titles, QStringList(1, QStringLiteral("コピーライト")));

  // The context menu ends with "&コピーライト", below the history entries; choosing it opens
  // the box.
  QStringList entries;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        entries << action->text();
      closeNextModal();
      menu->setActiveAction(menu->actions().back());
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, CentreOf(Box(kIdProductName)),
                          m_dlg->mapToGlobal(CentreOf(Box(kIdProductName))));
  QApplication::sendEvent(m_dlg.get(), &event);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("元に戻す"), QStringLiteral("やり直し"), QString(),
                                  QStringLiteral("バックアップから復元…"),
                                  QStringLiteral("&コピーライト")}));
  EXPECT_EQ(titles.size(), 2);
}

// On a screen smaller than the layout the window fits the screen and every control can be
// scrolled into view. The offscreen screen is 800 pixels wide; CTest runs this again on a
// 1366x768 screen at 125 % (1093x614 logical pixels, tests/data/screen-1366x768-125.json).
TEST(SmallScreenTest, WindowFitsTheScreenAndEveryControlCanBeReached) {
  SimulatedAdaptor adaptor;
  RecordingClock clock;
  RecordingPresenter messages;
  ScriptedChooser files;
  MainWindow dlg({adaptor, clock, messages, files, nullptr, nullptr, {}, /*manualTimers=*/true});
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  const QSize screen = dlg.screen()->availableGeometry().size();
  const QSize content = dlg.Canvas()->size();
  ASSERT_TRUE(content.width() > screen.width() || content.height() > screen.height())
      << "the screen (" << screen.width() << "x" << screen.height()
      << ") is large enough for the whole layout (" << content.width() << "x" << content.height()
      << "): nothing to check";
  EXPECT_LE(dlg.width(), screen.width());
  EXPECT_LE(dlg.height(), screen.height());
  EXPECT_GE(dlg.width(), dlg.minimumWidth());
  EXPECT_EQ(dlg.minimumSize(), kMinimumWindowSize);

  QWidget* viewport = dlg.ScrollArea()->viewport();
  std::vector<QWidget*> controls;
  for (const auto& control : dlg.Controls().Controls())
    controls.push_back(control.widget);
  for (const auto& control : dlg.Page()->Controls().Controls())
    controls.push_back(control.widget);
  for (QWidget* control : controls) {
    if (control == dlg.Tabs() || control->width() > viewport->width() ||
        control->height() > viewport->height())
      continue;  // a frame larger than the view is reached part by part
    // The whole control (ensureWidgetVisible would settle for an edit box's cursor).
    const QPoint centre = control->mapTo(dlg.Canvas(), control->rect().center());
    dlg.ScrollArea()->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1,
                                    control->height() / 2 + 1);
    const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
    EXPECT_TRUE(viewport->rect().contains(shown))
        << control->metaObject()->className() << " at " << shown.x() << "," << shown.y() << " "
        << shown.width() << "x" << shown.height() << " in " << viewport->width() << "x"
        << viewport->height();
  }
}

}  // namespace
}  // namespace quenvar::test

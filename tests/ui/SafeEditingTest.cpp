// Nothing is lost by a slip: the undo and redo keys on the main window and the page (and their
// hand-over to the capture while a slot is armed), the context menu's entries, the question
// before unsaved work is closed away with its three answers, the modified mark in the title, and
// the wheel that edits only a focused selector.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <fstream>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/SaveQuestion.h"
#include "ui/SlotControlTable.h"

namespace quenvar::test {
namespace {

constexpr Byte kLeftControlCode = 0xE0;
constexpr int kCrossSlot = 12;
constexpr int kCrossTurboId = TurboSelectorId(kCrossSlot);
// One notch of a mouse wheel, turned towards the user.
constexpr int kWheelNotch = -120;

// A key press as the window system delivers it: the window's shortcuts get the first look (as
// QTest does), and only a press that no shortcut took reaches the focus widget, with its native
// numbers.
void Press(QWidget* target, int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers) {
  if (!qt_sendShortcutOverrideEvent(target, 0, qtKey, modifiers))
    SendKey(target, QEvent::KeyPress, qtKey, key, {}, modifiers);
}
void Release(QWidget* target, int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers) {
  SendKey(target, QEvent::KeyRelease, qtKey, key, {}, modifiers);
}
// A key pressed and released while `modifiers` are held.
void Chord(QWidget* target, int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers) {
  Press(target, qtKey, key, modifiers);
  Release(target, qtKey, key, modifiers);
}
void CtrlZ(QWidget* target) {
  Chord(target, Qt::Key_Z, kKeyZ, Qt::ControlModifier);
}

// The main window as the other window tests build it, with a scripted unsaved-changes question,
// made the active window so that its shortcuts and focus work.
class SafeEditingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    auto source = std::make_unique<QueuedButtonSource>();
    m_fallback = source.get();
    MainWindowDeps deps{m_adaptor,
                        m_clock,
                        m_messages,
                        m_files,
                        std::move(source),
                        m_fallback,
                        {},
                        /*manualTimers=*/true,
                        /*saveQuestion=*/&m_question};
    m_dlg = std::make_unique<MainWindow>(std::move(deps));
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    m_page = m_dlg->Page();
    m_page->OnPageTick();
    ASSERT_TRUE(m_dir.isValid());
  }

  QComboBox* PageList(int id) { return m_page->Controls().Get<QComboBox>(id); }
  QComboBox* Modes() { return m_dlg->Controls().Get<QComboBox>(kIdModeSelector); }
  QLineEdit* FileBox() { return m_dlg->Controls().Get<QLineEdit>(kIdFileName); }
  Byte KeyOf(int slot) { return Editor().CurrentRecord().keyCode(slot); }
  // A selector choice as the user makes it with the keyboard.
  void Choose(QComboBox* list, Qt::Key key) {
    list->setFocus();
    QTest::keyClick(list, key);
  }
  // The title as the desktop shows it.
  QString ShownTitle() { return m_dlg->windowHandle()->title(); }
  QString WriteFile(const char* name, const ProfileSet& set) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(set.bytes.data()), std::streamsize(kSetSize));
    return path;
  }
  void Open(const QString& path) {
    m_files.m_answers.push_back(path);
    m_dlg->OpenProfileFile();
  }

  QTemporaryDir m_dir;
};

// Ctrl+Z wherever the focus is in the window undoes, and shows the profile and mode of the
// change; both redo keys bring it back.
TEST_F(SafeEditingTest, UndoAndRedoKeysOnTheMainWindowAndThePage) {
  struct Target {
    const char* name;
    std::function<QWidget*()> widget;
  };
  const Target kTargets[] = {
      {"page selector", [this] { return PageList(kIdDeadZoneSelector); }},
      {"page button", [this] { return m_page->AssignmentButton(3); }},
      {"mode selector", [this] { return Modes(); }},
      {"file box", [this] { return FileBox(); }},
      {"tab strip", [this] { return m_dlg->Tabs()->Bar(); }},
  };
  const struct {
    int qtKey;
    PhysicalKey key;
    Qt::KeyboardModifiers modifiers;
  } kRedoKeys[] = {{Qt::Key_Z, kKeyZ, Qt::ControlModifier | Qt::ShiftModifier},
                   {Qt::Key_Y, kKeyY, Qt::ControlModifier}};

  for (const Target& target : kTargets) {
    for (const auto& redo : kRedoKeys) {
      SCOPED_TRACE(target.name);
      SCOPED_TRACE(redo.qtKey);
      ClickTab(4);
      Choose(Modes(), Qt::Key_Down);  // "PS4"
      Choose(PageList(kCrossTurboId), Qt::Key_Down);
      const ProfileSet edited = Editor().Set();
      ASSERT_NE(edited, DefaultProfileSet());
      ClickTab(1);
      Choose(Modes(), Qt::Key_Up);  // back to "PS3", F2: the view moved away
      Ticks(1);

      QWidget* widget = target.widget();
      widget->setFocus();
      CtrlZ(widget);
      EXPECT_EQ(Editor().Set(), DefaultProfileSet());
      EXPECT_EQ(Editor().Tab(), 4);
      EXPECT_EQ(Editor().Mode(), 1);
      EXPECT_EQ(m_dlg->Tabs()->Bar()->currentIndex(), 4);
      EXPECT_EQ(Modes()->currentIndex(), 1);
      Ticks(1);
      EXPECT_EQ(PageList(kCrossTurboId)->currentIndex(),
                DefaultProfileSet().Record(1, 4).turbo(kCrossSlot) & 3);  // PS4's F5 redrawn
      EXPECT_FALSE(m_dlg->UndoAction()->isEnabled());

      Chord(widget, redo.qtKey, redo.key, redo.modifiers);
      EXPECT_EQ(Editor().Set(), edited);
      EXPECT_FALSE(m_dlg->RedoAction()->isEnabled());

      // Back to the start for the next case, with nothing left to redo.
      CtrlZ(widget);
      ClickTab(0);
      Choose(Modes(), Qt::Key_Up);
      ASSERT_EQ(Editor().Set(), DefaultProfileSet());
    }
  }
}

// While a slot is armed, Ctrl is a key to assign: Ctrl+Z assigns left Ctrl and undoes nothing,
// also not by its Z once the capture has disarmed. The next Ctrl+Z undoes the assignment.
TEST_F(SafeEditingTest, CtrlZWhileArmedAssignsCtrlAndTheNextCtrlZUndoesIt) {
  ClickTab(2);
  Choose(PageList(kIdDeadZoneSelector), Qt::Key_Down);  // something to undo
  const ProfileSet beforeCapture = Editor().Set();
  Arm(5);
  QWidget* button = m_page->AssignmentButton(5);

  Press(button, Qt::Key_Control, kKeyLeftControl, Qt::ControlModifier);
  Chord(button, Qt::Key_Z, kKeyZ, Qt::ControlModifier);  // the capture has disarmed by now
  Release(button, Qt::Key_Control, kKeyLeftControl, Qt::NoModifier);
  Ticks(1);
  EXPECT_EQ(KeyOf(5), kLeftControlCode);
  EXPECT_EQ(Editor().CurrentRecord().deadZone(), beforeCapture.Record(0, 2).deadZone());
  EXPECT_EQ(m_page->Session().History().UndoCount(), 2u);

  CtrlZ(button);
  EXPECT_EQ(Editor().Set(), beforeCapture);
  CtrlZ(button);
  EXPECT_EQ(Editor().Set(), DefaultProfileSet());
}

// The context menu holds both entries above the About entry, with their shortcuts, enabled only
// when there is something to undo or redo; choosing one does it.
TEST_F(SafeEditingTest, ContextMenuEntriesAboveTheAboutEntry) {
  struct Entry {
    QString text;
    QString shortcut;
    bool enabled;
  };
  const auto openMenu = [this](const std::function<void(QMenu*)>& inside) {
    QTimer::singleShot(0, [&inside] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        inside(menu);
        menu->close();
      }
    });
    const QPoint at = FileBox()->mapTo(m_dlg.get(), FileBox()->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_dlg->mapToGlobal(at));
    QApplication::sendEvent(m_dlg.get(), &event);
  };
  const auto entries = [&openMenu] {
    std::vector<Entry> seen;
    openMenu([&seen](QMenu* menu) {
      for (QAction* action : menu->actions())
        seen.push_back({action->text(), action->shortcut().toString(), action->isEnabled()});
    });
    return seen;
  };

  std::vector<Entry> seen = entries();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].text, QStringLiteral("元に戻す"));
  EXPECT_EQ(seen[0].shortcut, QStringLiteral("Ctrl+Z"));
  EXPECT_FALSE(seen[0].enabled);
  EXPECT_EQ(seen[1].text, QStringLiteral("やり直し"));
  EXPECT_EQ(seen[1].shortcut, QStringLiteral("Ctrl+Shift+Z"));
  EXPECT_FALSE(seen[1].enabled);
  EXPECT_EQ(seen[3].text, QStringLiteral("バックアップから復元…"));
  EXPECT_EQ(seen[4].text, QStringLiteral("&コピーライト"));

  ClickTab(3);
  Choose(PageList(kIdStickSelector), Qt::Key_Up);
  const ProfileSet edited = Editor().Set();
  seen = entries();
  EXPECT_TRUE(seen[0].enabled);
  EXPECT_FALSE(seen[1].enabled);

  openMenu([](QMenu* menu) { menu->actions().front()->trigger(); });
  EXPECT_EQ(Editor().Set(), DefaultProfileSet());
  seen = entries();
  EXPECT_FALSE(seen[0].enabled);
  EXPECT_TRUE(seen[1].enabled);
  openMenu([](QMenu* menu) { menu->actions()[1]->trigger(); });
  EXPECT_EQ(Editor().Set(), edited);
}

// Closing with unsaved work asks first, by Esc and by the close box alike. "保存" ends the
// program only when the save worked; the file gets the set only then.
TEST_F(SafeEditingTest, CloseQuestionAndItsAnswers) {
  enum class Route { Esc, CloseBox };
  struct Case {
    const char* name;
    Route route;
    SaveAnswer answer;
    bool fileKnown;        // a loaded file is remembered, so Save writes without asking
    bool fileGone;         // ... but it was removed meanwhile: the save fails
    QString saveAsAnswer;  // the name question's answer when no file is known (empty: cancel)
    bool closes;
    bool fileHoldsEdit;
  };
  const Case kCases[] = {
      {"cancel", Route::Esc, SaveAnswer::Cancel, true, false, {}, false, false},
      {"don't save", Route::CloseBox, SaveAnswer::DontSave, true, false, {}, true, false},
      {"save", Route::Esc, SaveAnswer::Save, true, false, {}, true, true},
      {"save fails", Route::CloseBox, SaveAnswer::Save, true, true, {}, false, false},
      {"save-as cancelled", Route::Esc, SaveAnswer::Save, false, false, {}, false, false},
      {"save-as", Route::CloseBox, SaveAnswer::Save, false, false, QStringLiteral("new"), true,
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile("loaded.hsp", DefaultProfileSet());
    if (c.fileKnown)
      Open(path);
    ClickTab(6);
    Choose(PageList(kIdSensitivitySelector), Qt::Key_Down);
    const ProfileSet edited = Editor().Set();
    if (c.fileGone)
      QFile::remove(path);
    m_question.m_answer = c.answer;
    m_question.m_asked = 0;
    m_messages.m_shown.clear();
    m_files.m_answers.clear();
    if (!c.saveAsAnswer.isEmpty())
      m_files.m_answers.push_back(m_dir.filePath(c.saveAsAnswer));

    if (c.route == Route::Esc)
      PressKey(Modes(), Qt::Key_Escape, kKeyEsc);
    else
      m_dlg->close();

    EXPECT_EQ(m_question.m_asked, 1);
    EXPECT_EQ(m_dlg->isVisible(), !c.closes);
    EXPECT_EQ(Editor().Set(), edited);  // the question changes no profile
    const QString written =
        c.saveAsAnswer.isEmpty() ? path : m_dir.filePath(c.saveAsAnswer + QStringLiteral(".hsp"));
    QFile file(written);
    const bool holdsEdit =
        file.open(QIODevice::ReadOnly) &&
        file.read(qint64(kSetSize)) ==
            QByteArray(reinterpret_cast<const char*>(edited.bytes.data()), qsizetype(kSetSize));
    EXPECT_EQ(holdsEdit, c.fileHoldsEdit);
    if (c.fileGone) {
      ASSERT_EQ(m_messages.m_shown.size(), 1u);  // the failure is said
      EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("Error"));
    }
    TearDown();
    SetUp();
  }
}

// With nothing unsaved the window closes at once, as ever: at the start, after a save, and after
// undoing back to the last sync point. The title carries the mark only in between.
TEST_F(SafeEditingTest, NoQuestionWithoutUnsavedWorkAndTheTitleMark) {
  const QString title = QStringLiteral("Quenvar\u3000設定エディタ\u3000V1.03");
  EXPECT_EQ(m_dlg->windowTitle(), title);
  EXPECT_EQ(ShownTitle(), title);
  EXPECT_FALSE(m_dlg->isWindowModified());

  ClickTab(2);
  Choose(PageList(kIdDeadZoneSelector), Qt::Key_Down);
  EXPECT_TRUE(m_dlg->isWindowModified());
  EXPECT_EQ(ShownTitle(), title + QStringLiteral("*"));
  m_dlg->Undo();
  EXPECT_EQ(ShownTitle(), title);
  m_dlg->Redo();
  m_files.m_answers.push_back(m_dir.filePath(QStringLiteral("saved.hsp")));
  ASSERT_TRUE(m_dlg->SaveProfileFile());
  EXPECT_EQ(ShownTitle(), title);

  m_dlg->close();
  EXPECT_FALSE(m_dlg->isVisible());
  EXPECT_EQ(m_question.m_asked, 0);
}

// A load is undone with its file name, so a later Save never writes one file's profiles into
// another; a Read from the adaptor is undone too, and both are sync points.
TEST_F(SafeEditingTest, UndoneLoadGivesBackTheFileNameAndReadIsASyncPoint) {
  ProfileSet fileA = DefaultProfileSet();
  fileA.Record(0, 3).setDeadZone(40);
  ProfileSet fileB = DefaultProfileSet();
  fileB.Record(1, 8).setSensitivity(2);
  const QString pathA = WriteFile("a.hsp", fileA);
  const QString pathB = WriteFile("b.hsp", fileB);
  Open(pathA);
  Open(pathB);
  EXPECT_FALSE(m_dlg->isWindowModified());

  ASSERT_TRUE(m_dlg->Undo());
  EXPECT_EQ(Editor().Set(), fileA);
  EXPECT_EQ(m_dlg->FileName(), pathA);
  EXPECT_EQ(FileBox()->text(), pathA);
  EXPECT_FALSE(m_dlg->isWindowModified());  // a.hsp as it was loaded: its own sync point
  ASSERT_TRUE(m_dlg->SaveProfileFile());
  QFile b(pathB);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(),
            QByteArray(reinterpret_cast<const char*>(fileB.bytes.data()), qsizetype(kSetSize)));

  // The adaptor's block replaces mode 0 of the set: one step, and nothing unsaved after it.
  m_dlg->Poll();
  ASSERT_TRUE(m_dlg->Controls().Control(kIdRead)->isEnabled());
  const ProfileSet beforeRead = Editor().Set();
  ClickOn(m_dlg->Controls().Control(kIdRead));
  ASSERT_FALSE(m_messages.m_shown.empty());
  ASSERT_NE(Editor().Set(), beforeRead);
  EXPECT_FALSE(m_dlg->isWindowModified());
  ASSERT_TRUE(m_dlg->Undo());
  EXPECT_EQ(Editor().Set(), beforeRead);
  EXPECT_TRUE(m_dlg->isWindowModified());
}

// Open a file, then undo the open: the profiles and the file name are the start's again, and
// so is the title, without the modified mark.
TEST_F(SafeEditingTest, UndoingAnOpenBackToTheStartClearsTheMark) {
  ProfileSet file = DefaultProfileSet();
  file.Record(0, 5).setKeyCode(2, 0x14);
  const QString title = ShownTitle();
  Open(WriteFile("a.hsp", file));
  EXPECT_FALSE(m_dlg->isWindowModified());
  ASSERT_TRUE(m_dlg->Undo());
  EXPECT_EQ(Editor().Set(), DefaultProfileSet());
  EXPECT_TRUE(m_dlg->FileName().isEmpty());
  EXPECT_FALSE(m_dlg->isWindowModified());
  EXPECT_EQ(ShownTitle(), title);
  ASSERT_TRUE(m_dlg->Redo());
  EXPECT_FALSE(m_dlg->isWindowModified());  // a.hsp as loaded
  m_dlg->close();
  EXPECT_EQ(m_question.m_asked, 0);
}

// The adaptor holds one mode: a Read, Write or Reset of mode 0 vouches for mode 0 alone, and an
// edit made in mode 1 is still unsaved afterwards, so closing still asks.
TEST_F(SafeEditingTest, ADeviceOperationSyncsOnlyTheModeItMoved) {
  const int kButtons[] = {kIdRead, kIdWrite, kIdReset};
  for (const int button : kButtons) {
    SCOPED_TRACE(button);
    m_messages.m_shown.clear();
    m_question.m_answer = SaveAnswer::DontSave;  // Read and Reset ask first: go on
    emit Modes()->activated(1);
    ClickTab(2);
    Choose(PageList(kIdDeadZoneSelector), Qt::Key_Down);
    const ProfileSet edited = Editor().Set();
    emit Modes()->activated(0);
    m_dlg->Poll();
    ASSERT_TRUE(m_dlg->Controls().Control(button)->isEnabled());
    ClickOn(m_dlg->Controls().Control(button));
    ASSERT_FALSE(m_messages.m_shown.empty());
    ASSERT_EQ(Editor().Set().Block(1), edited.Block(1));
    EXPECT_TRUE(m_dlg->isWindowModified());
    m_question.m_answer = SaveAnswer::Cancel;
    m_question.m_asked = 0;
    m_dlg->close();
    EXPECT_EQ(m_question.m_asked, 1);
    EXPECT_TRUE(m_dlg->isVisible());
  }
}

// The wheel over a selector without the focus changes nothing, on the page and on the mode
// selector; over a focused one it changes it as a choice does.
TEST_F(SafeEditingTest, WheelEditsOnlyAFocusedSelector) {
  ClickTab(2);
  Ticks(1);
  const auto wheel = [](QComboBox* list) {
    const QPointF at = list->rect().center();
    QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, kWheelNotch), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &event);
  };
  struct Case {
    const char* name;
    std::function<QComboBox*()> list;
  };
  const Case kCases[] = {
      {"turbo", [this] { return PageList(kCrossTurboId); }},
      {"dead zone", [this] { return PageList(kIdDeadZoneSelector); }},
      {"mode", [this] { return Modes(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QComboBox* list = c.list();
    EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
    FileBox()->setFocus();
    const int index = list->currentIndex();
    const ProfileSet set = Editor().Set();
    const int mode = Editor().Mode();
    wheel(list);
    EXPECT_EQ(list->currentIndex(), index);
    EXPECT_EQ(Editor().Set(), set);
    EXPECT_EQ(Editor().Mode(), mode);
    EXPECT_FALSE(list->hasFocus());  // the wheel does not take the focus either

    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    wheel(list);
    EXPECT_EQ(list->currentIndex(), index + 1);
    EXPECT_TRUE(Editor().Set() != set || Editor().Mode() != mode);
  }
  EXPECT_EQ(Editor().Set().Record(0, 2).turbo(kCrossSlot), 1);  // the focused wheel's edit
}

}  // namespace
}  // namespace quenvar::test

// The desktop's habits on the real window: the menu bar and its entries in both languages, the
// standard shortcuts (and every key going to the capture while a slot is armed), Save As, a
// dropped file, the recent files, the size, position and mode kept between runs (and a broken
// settings file ignored), the first start's hint line, the tooltips.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <fstream>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/DeviceInfoDialog.h"
#include "ui/DialogTemplates.h"
#include "ui/KeyNames.h"
#include "ui/KeyboardLegends.h"
#include "ui/MainMenu.h"
#include "ui/ModeLabelTable.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

constexpr Byte kLeftControlCode = 0xE0;

// A key chord as the window system delivers it: the window's shortcuts get the first look, and
// only a press that no shortcut took reaches the focus widget, with its native numbers.
void Chord(QWidget* target, int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers) {
  if (!qt_sendShortcutOverrideEvent(target, 0, qtKey, modifiers))
    SendKey(target, QEvent::KeyPress, qtKey, key, {}, modifiers);
  SendKey(target, QEvent::KeyRelease, qtKey, key, {}, modifiers);
}

class DesktopTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_settingsPath = m_dir.filePath(QStringLiteral("config/quenvar/quenvar-editor.conf"));
    Open();
  }
  // A window over the settings file, as the program makes one at start; the one before is
  // closed as the program's end closes it, which keeps its settings. `wholeLayout`: the window
  // is then made as large as its layout, so that no click has to scroll (the offscreen screen
  // is smaller).
  void Open(bool wholeLayout = true) {
    if (m_dlg)
      m_dlg->done(0);
    m_dlg.reset();
    auto source = std::make_unique<QueuedButtonSource>();
    m_fallback = source.get();
    m_question.m_answer = SaveAnswer::DontSave;
    MainWindowDeps deps{.transport = m_adaptor,
                        .clock = m_clock,
                        .messages = m_messages,
                        .files = m_files,
                        .buttonSource = std::move(source),
                        .fallbackSource = m_fallback,
                        .titleSuffix = {},
                        .manualTimers = true,
                        .saveQuestion = &m_question,
                        .backupFolder = ToPath(m_dir.filePath(QStringLiteral("backups"))),
                        .settingsPath = m_settingsPath};
    m_dlg = std::make_unique<MainWindow>(std::move(deps));
    if (wholeLayout)
      m_dlg->resize(m_dlg->LayoutSize());
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    m_page = m_dlg->Page();
    m_page->OnPageTick();
  }
  QString WriteFile(const char* name, const ProfileSet& set) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(set.bytes.data()), std::streamsize(kSetSize));
    return path;
  }
  static ProfileSet FileSet(int seed) {
    ProfileSet set = DefaultProfileSet();
    set.Record(0, 4).setDeadZone(static_cast<Byte>(5 * (1 + seed % 9)));
    set.Record(1, 2).setDeadZone(static_cast<Byte>(5 * (1 + (seed + 3) % 9)));
    return set;
  }
  QStringList EntryTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }

  QTemporaryDir m_dir;
  QString m_settingsPath;
};

#if !QUENVAR_WITH_PICTURE
// What a window without the controller panel has of `entries`: not the panel's own (the cheat
// sheet, the key tester), nor the separator that set them apart.
QStringList WithoutPanelEntries(const QStringList& entries, const QStringList& panelEntries) {
  QStringList kept;
  for (const QString& entry : entries) {
    if (panelEntries.contains(entry))
      continue;
    if (entry == QStringLiteral("-") && (kept.isEmpty() || kept.back() == entry))
      continue;
    kept.push_back(entry);
  }
  return kept;
}
#endif

// Every command is in the bar, under its menu, in both languages.
TEST_F(DesktopTest, TheMenuBarHoldsEveryCommand) {
  struct Case {
    UiLanguage language;
    QStringList titles;
    QStringList file, edit, view, adaptor, help;
    QStringList panel;  // the controller panel's entries among them
  };
  const Case kCases[] = {
      {UiLanguage::Japanese,
       {"ファイル(&F)", "編集(&E)", "表示(&V)", "アダプタ(&A)", "ヘルプ(&H)"},
       {"開く…", "上書き保存", "名前を付けて保存…", "-", "印刷…", "画像として書き出す…", "-",
        "最近使ったファイル", "-", "終了"},
       {"元に戻す", "やり直し", "-", "プロファイルをコピー", "プロファイルを貼り付け", "-",
        "次のプロファイル", "前のプロファイル"},
       {"キーの表記", "テスト"},
       {"読み込み", "書き込み", "リセット…", "-", "バックアップから復元…", "デバイス情報…"},
       {"キーの割り当て方", "&コピーライト"},
       {"印刷…", "画像として書き出す…", "テスト"}},
      {UiLanguage::English,
       {"&File", "&Edit", "&View", "&Adaptor", "&Help"},
       {"Open…", "Save", "Save As…", "-", "Print…", "Export as image…", "-", "Recent Files", "-",
        "Quit"},
       {"Undo", "Redo", "-", "Copy profile", "Paste profile", "-", "Next Profile",
        "Previous Profile"},
       {"Key legends", "Test"},
       {"Read", "Write", "Reset…", "-", "Restore from backup…", "Device Information…"},
       {"How to assign a key", "&About"},
       {"Print…", "Export as image…", "Test"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    LanguageScope language(c.language);
    Open();
    const QList<QAction*> menus = m_dlg->MenuBar()->actions();
    ASSERT_EQ(menus.size(), 5);
    const QStringList* entries[] = {&c.file, &c.edit, &c.view, &c.adaptor, &c.help};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(menus[i]->text(), c.titles[i]);
#if QUENVAR_WITH_PICTURE
      EXPECT_EQ(EntryTexts(menus[i]->menu()), *entries[i]);
#else
      EXPECT_EQ(EntryTexts(menus[i]->menu()), WithoutPanelEntries(*entries[i], c.panel));
#endif
    }
  }
}

#if QUENVAR_WITH_XKB
// The View menu's choice of key names changes what the buttons show at once, never the slot, and
// is kept for the next start. The keyboards' names come from libxkbcommon's layouts.
TEST_F(DesktopTest, TheChosenKeyNamesAreKeptForTheNextStart) {
  QMenu* legends = m_dlg->MenuBar()->findChild<QAction*>(QStringLiteral("legends"))->menu();
  ASSERT_NE(legends, nullptr);
  EXPECT_EQ(EntryTexts(legends),
            (QStringList{"キーボードに合わせる", "日本語 (JIS)", "英語 (US)", "Quenvarの表記"}));
  const auto entry = [&](const char* choice) {
    return legends->findChild<QAction*>(QStringLiteral("legends-") + QLatin1String(choice));
  };
  EXPECT_TRUE(entry("design")->isChecked());  // the tests' windows start with the adaptor's names
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 1).setKeyCode(12, 0x35);  // F2 ×: "@" to the adaptor, 半角/全角 on JIS
  m_files.m_answers = {WriteFile("jis.hsp", set)};
  m_dlg->OpenProfileFile();
  ClickTab(1);
  m_page->OnPageTick();
  EXPECT_EQ(m_page->AssignmentButton(12)->text(), QStringLiteral("@"));

  entry("jp")->trigger();
  EXPECT_TRUE(entry("jp")->isChecked());
  EXPECT_EQ(m_page->AssignmentButton(12)->text(), QStringLiteral("半角/全角"));
  EXPECT_EQ(Editor().Set(), set);
  EXPECT_FALSE(m_dlg->isWindowModified());

  Open();
  legends = m_dlg->MenuBar()->findChild<QAction*>(QStringLiteral("legends"))->menu();
  EXPECT_TRUE(legends->findChild<QAction*>(QStringLiteral("legends-jp"))->isChecked());
  EXPECT_EQ(m_dlg->Legends().Choice(), LegendChoice::Japanese);
  EXPECT_EQ(DisplayKeyName(0x35), QStringLiteral("半角/全角"));
  legends->findChild<QAction*>(QStringLiteral("legends-keyboard"))->trigger();
  Open();
  // "As my keyboard" without a display's keymap falls back to the layout chosen last by hand.
  EXPECT_EQ(m_dlg->Legends().Choice(), LegendChoice::AsKeyboard);
  EXPECT_EQ(m_dlg->Legends().Fallback(), LegendChoice::Japanese);
}
#endif

// The keys, sent as the window system sends them, each doing its entry's command.
TEST_F(DesktopTest, StandardShortcutsRunTheirCommands) {
  const QString mine = WriteFile("mine.hsp", FileSet(1));
  QWidget* target = m_page->AssignmentButton(12);
  const auto key = [&](int qtKey, Qt::KeyboardModifiers modifiers) {
    Chord(target, qtKey, kNoNativeKey, modifiers);
  };

  // Ctrl+O opens, Ctrl+Shift+S always asks for a name, Ctrl+S then writes that file.
  m_files.m_answers = {mine};
  key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(m_files.m_asked, 1);
  EXPECT_EQ(Editor().Set(), FileSet(1));
  m_files.m_answers = {m_dir.filePath(QStringLiteral("copy"))};
  key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(m_files.m_asked, 2);
  EXPECT_EQ(m_dlg->FileName(), m_dir.filePath(QStringLiteral("copy.hsp")));
  m_messages.m_shown.clear();
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(m_files.m_asked, 2);
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Profile save OK"));

  // The tabs, both ways round, F12 followed by F1.
  struct Step {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int from;
    int to;
  };
  const Step kSteps[] = {
      {Qt::Key_Tab, Qt::ControlModifier, 0, 1},
      {Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, 1},
      {Qt::Key_PageUp, Qt::ControlModifier, 1, 0},
      {Qt::Key_PageUp, Qt::ControlModifier, 0, 11},
      {Qt::Key_Tab, Qt::ControlModifier, 11, 0},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.qtKey);
    ASSERT_EQ(Editor().Tab(), step.from);
    key(step.qtKey, step.modifiers);
    EXPECT_EQ(Editor().Tab(), step.to);
    EXPECT_EQ(m_dlg->Tabs()->Bar()->currentIndex(), step.to);
  }

  // Ctrl+Q asks as closing does; cancel keeps the window.
  ClickTab(3);
  ClickOn(m_page->Controls().Control(kClearButtonId));
  m_question.m_answer = SaveAnswer::Cancel;
  m_question.m_asked = 0;
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(m_question.m_asked, 1);
  EXPECT_TRUE(m_dlg->isVisible());
  m_question.m_answer = SaveAnswer::DontSave;
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(m_dlg->isVisible());
}

// While a slot waits for a key, the menu's keys are keys to assign: Ctrl+O and Ctrl+Tab open
// nothing and move to no tab, and the slot gets left Ctrl.
TEST_F(DesktopTest, WhileASlotIsArmedTheShortcutsGoToTheCapture) {
  const struct {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
  } kKeys[] = {{Qt::Key_O, Qt::ControlModifier},
               {Qt::Key_Tab, Qt::ControlModifier},
               {Qt::Key_PageDown, Qt::ControlModifier},
               {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
               {Qt::Key_Q, Qt::ControlModifier}};
  ClickTab(2);
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.qtKey);
    Arm(5);
    QWidget* button = m_page->AssignmentButton(5);
    SendKey(button, QEvent::KeyPress, Qt::Key_Control, kKeyLeftControl, {}, Qt::ControlModifier);
    Chord(button, k.qtKey, kNoNativeKey, k.modifiers);
    SendKey(button, QEvent::KeyRelease, Qt::Key_Control, kKeyLeftControl, {}, Qt::NoModifier);
    Ticks(1);
    EXPECT_EQ(Editor().CurrentRecord().keyCode(5), kLeftControlCode);
    EXPECT_EQ(Editor().Tab(), 2);
    EXPECT_EQ(m_files.m_asked, 0);
    EXPECT_EQ(m_question.m_asked, 0);
    EXPECT_TRUE(m_dlg->isVisible());
  }
}

// The device entries follow the device buttons; the menu's Reset asks as the button does.
TEST_F(DesktopTest, AdaptorEntriesFollowTheButtons) {
  for (const char* name : {"read", "write", "reset"})
    EXPECT_FALSE(m_dlg->MenuAction(name)->isEnabled()) << name;
  m_dlg->Poll();
  for (const char* name : {"read", "write", "reset"})
    EXPECT_TRUE(m_dlg->MenuAction(name)->isEnabled()) << name;
  m_question.m_confirmReset = false;
  m_dlg->MenuAction("reset")->trigger();
  EXPECT_EQ(m_question.m_resetAsked, 1);
  EXPECT_TRUE(m_messages.m_shown.empty());
}

QDropEvent DropOf(QMimeData& mime, QPoint at) {
  return QDropEvent(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
}

// A dropped .hsp opens as "開く" opens it, after the same question; anything else is refused
// and changes nothing.
TEST_F(DesktopTest, ADroppedProfileFileOpensAndAnythingElseIsRefused) {
  const QString mine = WriteFile("mine.HSP", FileSet(2));
  const QString text = WriteFile("notes.txt", FileSet(3));
  const QPoint at = CentreOf(m_page);
  struct Case {
    const char* what;
    QList<QUrl> urls;
    bool accepted;
  };
  const Case kCases[] = {
      {"a text file", {QUrl::fromLocalFile(text)}, false},
      {"two files", {QUrl::fromLocalFile(mine), QUrl::fromLocalFile(mine)}, false},
      {"a web address", {QUrl(QStringLiteral("https://example.org/mine.hsp"))}, false},
      {"a profile file", {QUrl::fromLocalFile(mine)}, true},
  };
  ClickTab(3);
  ClickOn(m_page->Controls().Control(kClearButtonId));
  const ProfileSet edited = Editor().Set();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    QMimeData mime;
    mime.setUrls(c.urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_dlg.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop = DropOf(mime, at);
    QApplication::sendEvent(m_dlg.get(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    QApplication::processEvents();  // the open runs once the drop has ended
    if (!c.accepted) {
      EXPECT_EQ(Editor().Set(), edited);
      EXPECT_EQ(m_question.m_asked, 0);
      continue;
    }
    EXPECT_EQ(m_question.m_asked, 1);  // the edits were unsaved
    EXPECT_EQ(Editor().Set(), FileSet(2));
    EXPECT_EQ(m_dlg->FileName(), mine);
  }
}

// The last eight files, newest first, each once, in the menu and in the next run; a recent
// entry opens its file.
TEST_F(DesktopTest, RecentFilesAreKeptAndOpen) {
  QStringList opened;
  for (int i = 0; i < 10; ++i) {
    const QString path = WriteFile(qPrintable(QStringLiteral("f%1.hsp").arg(i)), FileSet(i));
    m_files.m_answers = {path};
    m_dlg->OpenProfileFile();
    opened.prepend(path);
  }
  m_files.m_answers = {opened[3]};  // again: it moves to the top
  m_dlg->OpenProfileFile();
  QStringList expected = opened.mid(0, 8);
  expected.removeAll(opened[3]);
  expected.prepend(opened[3]);

  Open();  // the next run
  const QList<QAction*> entries = m_dlg->RecentMenu()->actions();
  ASSERT_EQ(entries.size(), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(entries[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]));
  entries[2]->trigger();
  EXPECT_EQ(m_dlg->FileName(), expected[2]);
  EXPECT_EQ(Editor().Set(),
            FileSet(static_cast<int>(QFileInfo(expected[2]).baseName().mid(1).toInt())));
}

// The size, the position and the mode come back in the next run; a broken or missing file is
// as no file, and the window starts as ever.
TEST_F(DesktopTest, GeometryAndModeComeBackAndABrokenFileIsIgnored) {
  emit m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->activated(1);
  m_dlg->resize(m_dlg->width() - 40, m_dlg->height() - 30);
  const QSize size = m_dlg->size();
  Open(/*wholeLayout=*/false);
  EXPECT_EQ(m_dlg->size(), size);
  EXPECT_EQ(Editor().Mode(), 1);
  EXPECT_EQ(m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->currentIndex(), 1);
  EXPECT_EQ(m_page->Controls().Control(ModeLabelId(11))->property("text").toString(),
            QStringLiteral("タッチパッド"));

  const char* kBroken[] = {"\x89PNG\r\n\x1a\n\x00\x01garbage[[[=",
                           "[window]\nmode=7\ngeometry=@ByteArray(nonsense)\nrecentFiles=3\n"};
  for (const char* broken : kBroken) {
    SCOPED_TRACE(broken);
    m_dlg.reset();
    {
      QFile file(m_settingsPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(broken);
    }
    Open(/*wholeLayout=*/false);
    EXPECT_EQ(Editor().Mode(), 0);
    EXPECT_EQ(Editor().Set(), DefaultProfileSet());
    EXPECT_FALSE(m_dlg->RecentMenu()->isEnabled());
    EXPECT_FALSE(m_dlg->HintShown());  // a file was there: not the first start
  }
}

// At the first start the hint line shows over the page until it is closed; later starts have
// none.
TEST_F(DesktopTest, TheFirstStartsHintLine) {
  ASSERT_FALSE(QFileInfo::exists(m_settingsPath));
  ASSERT_TRUE(m_dlg->HintShown());
  // The window has room for the line and the whole layout: nothing scrolls.
  EXPECT_GE(m_dlg->ScrollArea()->viewport()->height(), m_dlg->Canvas()->height());
  EXPECT_GE(m_dlg->ScrollArea()->viewport()->width(), m_dlg->Canvas()->width());
  EXPECT_TRUE(m_dlg->HintLine()->findChild<QLabel*>()->text().contains(Utf8(kFirstStartHintText)));
  auto* close = m_dlg->HintLine()->findChild<QToolButton*>();
  ASSERT_NE(close, nullptr);
  ClickOn(close);
  EXPECT_FALSE(m_dlg->HintShown());
  Open();
  EXPECT_FALSE(m_dlg->HintShown());
}

// Each file and device button says what it does to which mode; the level selectors say which
// end is which.
TEST_F(DesktopTest, TooltipsNameTheModeAndTheEnds) {
  LanguageScope language(UiLanguage::English);
  Open();
  const auto tip = [&](int id) { return m_dlg->Controls().Control(id)->toolTip(); };
  EXPECT_TRUE(tip(kIdOpen).contains(QStringLiteral("every mode"))) << tip(kIdOpen).toStdString();
  EXPECT_TRUE(tip(kIdSave).contains(QStringLiteral("every mode"))) << tip(kIdSave).toStdString();
  for (const int mode : {0, 1}) {
    emit m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->activated(mode);
    const QString name = mode == 0 ? QStringLiteral("PS3") : QStringLiteral("PS4");
    for (const int id : {kIdRead, kIdWrite, kIdReset})
      EXPECT_TRUE(tip(id).contains(name)) << id << " " << tip(id).toStdString();
  }
  EXPECT_TRUE(tip(kIdReset).contains(QStringLiteral("factory")));
  const QString deadZone = m_page->Controls().Control(kIdDeadZoneSelector)->toolTip();
  const QString sensitivity = m_page->Controls().Control(kIdSensitivitySelector)->toolTip();
  EXPECT_TRUE(deadZone.contains(QStringLiteral("1 the least, 9 the most")))
      << deadZone.toStdString();
  EXPECT_TRUE(sensitivity.contains(QStringLiteral("1 the slowest, 9 the fastest")))
      << sensitivity.toStdString();
}

// "デバイス情報…" probes the adaptor and shows what it is and how reports travel; its button copies
// the whole probe report; afterwards the adaptor is held again as before.
TEST_F(DesktopTest, DeviceInformationShowsTheProbeAndCopiesItsReport) {
  struct Case {
    const char* what;
    bool plugged;
    bool wrongVersion;
    QStringList values;  // empty: the connected adaptor's, filled in below
  };
  m_dlg->Poll();
  ASSERT_TRUE(m_dlg->Controls().Control(kIdRead)->isEnabled());
  const QString path = QString::fromStdString(m_adaptor.OpenPath());
  const QString transfer = QString::fromStdString(m_adaptor.OutputPath());
  ASSERT_FALSE(path.isEmpty());
  const Case kCases[] = {
      {"connected", true, false, {}},
      {"wrong version", true, true, {}},
      {"unplugged", false, false, {QStringLiteral("Quenvarが見つかりません。")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.plugged)
      m_adaptor.Unplug();
    m_adaptor.SetFaults(c.wrongVersion ? FaultSchedule{}.WrongVersion() : FaultSchedule{});
    m_dlg->MenuAction("deviceInfo")->trigger();
    DeviceInfoDialog* info = m_dlg->DeviceInformation();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    QStringList expected = c.values;
    if (expected.isEmpty()) {
      expected = {c.wrongVersion ? QStringLiteral("Unknow Device !") : QStringLiteral("Quenvar"),
                  c.wrongVersion ? QStringLiteral("00 00 00 00 00 00 00 0E 00")
                                 : QStringLiteral("00 00 00 00 00 00 00 00 0E"),
                  QStringLiteral("0"), path, transfer};
    }
    const QStringList values = info->Values();
    ASSERT_EQ(values.size(), expected.size()) << values.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = 0; i < values.size(); ++i) {
      if (i == 1)  // the reply's first bytes, the rest as the adaptor sent them
        EXPECT_TRUE(values[i].startsWith(expected[i])) << values[i].toStdString();
      else
        EXPECT_EQ(values[i], expected[i]);
    }
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
    QTest::mouseClick(info->CopyButton(), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, info->Report());
    EXPECT_TRUE(copied.startsWith(QStringLiteral("quenvar-cli device probe (simulated)\n")))
        << copied.toStdString();
    if (c.plugged) {
      EXPECT_TRUE(copied.contains(QStringLiteral("Interface 1 of 1: ") + path));
    }
    // The adaptor is taken up again at once, and the poll runs on.
    EXPECT_TRUE(m_dlg->IsPollTimerRunning());
    EXPECT_EQ(m_dlg->Controls().Control(kIdRead)->isEnabled(), c.plugged && !c.wrongVersion);
    info->close();
  }
}

}  // namespace
}  // namespace quenvar::test

// The key tester, the controller picture and the cheat sheet in the main window, driven as a
// person drives them: key events with native scan codes, clicks on the window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <set>
#include <vector>

#include "UiTestSupport.h"
#include "ui/ControllerPanel.h"
#include "ui/ControllerView.h"
#include "ui/KeyTesterMode.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

constexpr Byte kCodeQ = 0x14;
constexpr Byte kCodeM = 0x10;
constexpr Byte kCodeButton4 = 0xEB;
constexpr int kF2 = 1;
constexpr int kF5 = 4;

class ControllerTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ClickTab(kF2);
    // F2 as a file may hold it: Q on ○-1 and on the left stick's up-left, the fourth mouse
    // button on △; M only on F5.
    ProfileSet set = Editor().Set();
    set.Record(0, kF2).setKeyCode(13, kCodeQ);
    set.Record(0, kF2).setKeyCode(15, kCodeButton4);
    set.Record(0, kF5).setKeyCode(12, kCodeM);
    Editor().ReplaceSet(set);
    m_page->OnPageTick();
    m_panel = m_dlg->Panel();
  }
  KeyTesterMode& Tester() { return m_panel->Tester(); }
  std::set<int> Lit() {
    std::set<int> lit;
    const auto all = Tester().Lit();
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (all[static_cast<std::size_t>(slot)])
        lit.insert(slot);
    return lit;
  }
  QWidget* Focus() { return QApplication::focusWidget() ? QApplication::focusWidget() : m_page; }
  void StartTester() {
    ClickOn(m_panel->TestButton());
    ASSERT_TRUE(Tester().IsActive());
  }
  // The centre of `slot`'s input on the picture, in the window's coordinates.
  QPoint OnPicture(int slot) {
    ControllerView* view = m_panel->View();
    const QPointF at = view->ToWidget(view->Picture().ElementBounds(slot).center());
    return view->mapTo(m_dlg.get(), at.toPoint());
  }
  struct Snapshot {
    ProfileSet set;
    bool canUndo, canRedo, modified;
    QString title;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() {
    EditSession& session = m_page->Session();
    return {Editor().Set(), session.CanUndo(), session.CanRedo(), session.IsModified(),
            m_dlg->windowTitle()};
  }

  ControllerPanel* m_panel = nullptr;
};

TEST_F(ControllerTest, AHeldKeyLightsEverySlotItDrivesAndTheLineNamesThem) {
  StartTester();
  EXPECT_EQ(m_panel->Line()->text(), Tr(kTesterIdleText));
  struct Case {
    const char* what;
    int qtKey;
    PhysicalKey key;
    std::set<int> lit;
    const char* line;
  };
  const Case kCases[] = {
      {"two slots", Qt::Key_Q, kKeyQ, {13, 31}, "Q → ○-1, 左スティック 左上↖"},
      {"left Shift", Qt::Key_Shift, kKeyLeftShift, {6}, "左Shift → L3"},
      {"in another profile",
       Qt::Key_M,
       kKeyM,
       {},
       "M はこのプロファイルでは何も動かしません。動かすプロファイル: F5"},
      {"in no profile",
       Qt::Key_Shift,
       kKeyRightShift,
       {},
       "右Shift はこのモードのどのプロファイルでも何も動かしません。"},
      {"a key no slot can hold", Qt::Key_F5, kKeyF5, {}, "このキーは割り当てられません。"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SendKey(Focus(), QEvent::KeyPress, c.qtKey, c.key);
    // At once, without a tick.
    EXPECT_EQ(Lit(), c.lit);
    EXPECT_EQ(m_panel->Line()->text(), QString::fromUtf8(c.line));
    EXPECT_EQ(m_panel->Highlight()->isVisible(), true);
    SendKey(Focus(), QEvent::KeyRelease, c.qtKey, c.key);
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(m_panel->Line()->text(), QString::fromUtf8(c.line)) << "stays to be read";
  }
  // Two held at once light both; letting one go keeps the other's.
  SendKey(Focus(), QEvent::KeyPress, Qt::Key_Q, kKeyQ, "q");
  SendKey(Focus(), QEvent::KeyPress, Qt::Key_Shift, kKeyLeftShift);
  EXPECT_EQ(Lit(), (std::set<int>{6, 13, 31}));
  SendKey(Focus(), QEvent::KeyRelease, Qt::Key_Q, kKeyQ, "q");
  EXPECT_EQ(Lit(), std::set<int>{6});
  SendKey(Focus(), QEvent::KeyRelease, Qt::Key_Shift, kKeyLeftShift);
}

TEST_F(ControllerTest, MouseButtonsLightWhatTheyDriveAndAssignNothing) {
  StartTester();
  const Snapshot before = Take();
  QPushButton* button = m_page->AssignmentButton(5);
  const QPoint over = CentreOf(button);
  QTest::mouseMove(Window(), over);
  QTest::mousePress(Window(), Qt::RightButton, {}, over);
  EXPECT_EQ(Lit(), std::set<int>{16}) << "マウス右";
  QTest::mouseRelease(Window(), Qt::RightButton, {}, over);
  QTest::mousePress(Window(), Qt::LeftButton, {}, over);
  EXPECT_EQ(Lit(), std::set<int>{17}) << "マウス左";
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, over);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot) << "the click on the button armed nothing";
  // The fourth button comes from the sampler, at the next tick.
  QTest::mousePress(Window(), Qt::BackButton, {}, over);
  EXPECT_TRUE(Lit().empty());
  Tester().OnTick();
  EXPECT_EQ(Lit(), std::set<int>{15});
  QTest::mouseRelease(Window(), Qt::BackButton, {}, over);
  Tester().OnTick();
  EXPECT_TRUE(Lit().empty());
  // On the picture as on the page.
  QTest::mousePress(Window(), Qt::RightButton, {}, OnPicture(12));
  EXPECT_EQ(Lit(), std::set<int>{16});
  QTest::mouseRelease(Window(), Qt::RightButton, {}, OnPicture(12));
  EXPECT_EQ(Take(), before);
}

TEST_F(ControllerTest, LeavingTheTesterLeavesProfilesHistoryAndMarkAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void()> leave;
    int tab;
    int mode;
  };
  const Case kCases[] = {
      {"Esc", [this] { PressKey(Focus(), Qt::Key_Escape, kKeyEsc); }, kF2, 0},
      {"the button again", [this] { ClickOn(m_panel->TestButton()); }, kF2, 0},
      {"the shortcut", [this] { QTest::keyClick(Window(), Qt::Key_T, Qt::ControlModifier); }, kF2,
       0},
      {"a tab", [this] { ClickTab(3); }, 3, 0},
      {"the mode",
       [this] {
         QComboBox* modes = m_dlg->Controls().Get<QComboBox>(kIdModeSelector);
         modes->setCurrentIndex(1);
         emit modes->activated(1);
       },
       kF2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ClickTab(kF2);
    // A slot waiting for its key is let go unassigned when the tester starts.
    Arm(20);
    const Snapshot before = Take();
    StartTester();
    EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
    for (auto [qtKey, key] : {std::pair{Qt::Key_Q, kKeyQ}, {Qt::Key_Delete, kKeyDelete}})
      PressKey(Focus(), qtKey, key);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(m_page->AssignmentButton(20)));
    c.leave();
    m_page->OnPageTick();
    EXPECT_FALSE(Tester().IsActive());
    EXPECT_FALSE(m_panel->TestButton()->isChecked());
    EXPECT_FALSE(m_panel->Highlight()->isVisible());
    EXPECT_EQ(Editor().Tab(), c.tab);
    EXPECT_EQ(Editor().Mode(), c.mode);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(Lit().empty());
    if (c.mode != 0) {
      m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->setCurrentIndex(0);
      emit m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->activated(0);
    }
  }
  // Afterwards keys assign again.
  Arm(20);
  PressKey(Focus(), Qt::Key_M, kKeyM);
  EXPECT_EQ(Editor().CurrentRecord().keyCode(20), kCodeM);
}

// In-process (tests/atspi reads it on the real bus): the line is the focused object while the
// tester runs, and its accessible name is the line, so a screen reader speaks each new one.
TEST_F(ControllerTest, TheViewMenusEntryShowsAndSwitchesTheTester) {
  QAction* entry = m_dlg->MenuAction("keyTester");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_EQ(entry->shortcut(), QKeySequence(kTestShortcut));
  StartTester();
  EXPECT_TRUE(entry->isChecked());
  PressKey(Focus(), Qt::Key_Escape, kKeyEsc);
  EXPECT_FALSE(entry->isChecked());
  entry->trigger();
  EXPECT_TRUE(Tester().IsActive());
  EXPECT_TRUE(m_panel->TestButton()->isChecked());
  entry->trigger();
  EXPECT_FALSE(Tester().IsActive());
  EXPECT_FALSE(m_panel->TestButton()->isChecked());
}

TEST_F(ControllerTest, AScreenReaderHearsTheLine) {
  StartTester();
  QLabel* line = m_panel->Line();
  EXPECT_TRUE(line->hasFocus());
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(line);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), Tr(kTesterIdleText));
  PressKey(Focus(), Qt::Key_Q, kKeyQ);
  EXPECT_EQ(m_panel->Line()->text(), QStringLiteral("Q → ○-1, 左スティック 左上↖"));
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Q → マル1, 左スティック 左上↖"))
      << "the symbols as a reader says them";
  PressKey(Focus(), Qt::Key_F5, kKeyF5);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("このキーは割り当てられません。"));
  EXPECT_TRUE(line->hasFocus()) << "keys never move the focus while the tester runs";
}

TEST_F(ControllerTest, AClickOnAnInputArmsItsSlotAsItsButtonDoes) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!SlotExistsInMode(slot, 0))
      continue;
    SCOPED_TRACE(slot);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, OnPicture(slot));
    EXPECT_EQ(Editor().ArmedSlot(), slot);
    EXPECT_TRUE(m_page->AssignmentButton(slot)->hasFocus());
    // A key pressed now is the slot's.
    Ticks(1);
    EXPECT_EQ(m_page->AssignmentButton(slot)->text(), Tr(kArmedButtonText));
    Editor().Commit();
  }
  // Armed, a click on another input does not move the arming; a double click on the armed one
  // empties it, as on the page.
  QTest::mouseClick(Window(), Qt::LeftButton, {}, OnPicture(12));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, OnPicture(14));
  EXPECT_EQ(Editor().ArmedSlot(), 12);
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, OnPicture(12));
  EXPECT_EQ(Editor().CurrentRecord().keyCode(12), kNoKey);
  // F1 is refused as on the page.
  ClickTab(0);
  m_messages.m_shown.clear();
  QTest::mouseClick(Window(), Qt::LeftButton, {}, OnPicture(13));
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_TRUE(m_messages.m_shown[0].text.startsWith(Tr(kArmF1Text))) << "the page's own refusal";
}

TEST_F(ControllerTest, ExportAndPrintWriteTheSheetOfTheShownProfileOrAllTwelve) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
  m_panel->chooseTarget = [&] { return std::optional<SheetTarget>({pdf, SheetPaper::Letter}); };
  m_dlg->MenuAction("exportSheet")->trigger();  // the File menu's entry: the shown profile
  ASSERT_TRUE(m_messages.m_shown.empty());
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished());
  const QString sheet = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(sheet.contains(QStringLiteral("PS3"))) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(QStringLiteral("F2")));
  EXPECT_TRUE(sheet.contains(QStringLiteral("スペース")));

  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  m_panel->choosePrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    return true;
  };
  m_panel->Print(true);
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {printed});
  ASSERT_TRUE(info.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                  .contains(QStringLiteral("Pages:           12")));

  // A file that cannot be written is said so, and nothing is left behind.
  const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/sheet.png"));
  m_panel->chooseTarget = [&] { return std::optional<SheetTarget>({nowhere, SheetPaper::A4}); };
  m_panel->Export(true);
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].text, Tr(kExportFailedText).arg(nowhere));
  EXPECT_FALSE(m_messages.m_shown[0].details.isEmpty()) << "the reason, behind the details";
  EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
}  // namespace quenvar::test

// The context menu of an assignment button: opened by the right button, the menu key,
// Shift+F10 or a screen reader; "割り当てを解除" empties one slot as an undoable step (refused on
// F1), "キャンセル" gives an armed slot up. While a slot waits, the right button and the keys
// are the capture's and open nothing. And a key taken off another slot is said, on screen and
// to a screen reader, without a box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>

#include <functional>
#include <optional>
#include <vector>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar::test {
namespace {

constexpr int kCrossSlot = 12;  // holds Space in the factory record
constexpr Byte kSpaceCode = 0x2C;
constexpr Byte kRightButtonCode = 0xE9;

class SlotMenuTest : public MainWindowTest {
 protected:
  QPushButton* Button(int slot) { return m_page->AssignmentButton(slot); }
  Byte KeyOf(int slot) { return Editor().CurrentRecord().keyCode(slot); }
  QMenu* OpenMenu() {
    QMenu* menu = m_page->SlotMenu();
    return menu != nullptr && menu->isVisible() ? menu : nullptr;
  }
  // The entries a person sees in the open menu.
  static QStringList Entries(const QMenu* menu) {
    QStringList shown;
    for (const QAction* action : menu->actions())
      if (action->isVisible())
        shown << action->text();
    return shown;
  }
  static void Choose(QMenu* menu, const QString& entry) {
    for (QAction* action : menu->actions())
      if (action->isVisible() && action->text() == entry) {
        menu->close();
        action->trigger();
        return;
      }
    ADD_FAILURE() << "no entry " << entry.toStdString();
  }
  // The request the menu key or the window system's right button makes of `target`.
  static void AskMenu(QWidget* target, QContextMenuEvent::Reason reason) {
    const QPoint at = target->rect().center();
    QContextMenuEvent request(reason, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
  }
  void ShowMenuAction(QWidget* button) {
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::showMenuAction());
  }
};

TEST_F(SlotMenuTest, RemoveAssignmentEmptiesTheSlotAsOneUndoableStep) {
  ClickTab(2);
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case kCases[] = {
      {"right button",
       [this] {
         MoveTo(Button(kCrossSlot));
         QTest::mouseClick(Window(), Qt::RightButton, {}, CentreOf(Button(kCrossSlot)));
       }},
      {"menu key",
       [this] {
         Button(kCrossSlot)->setFocus();
         AskMenu(Button(kCrossSlot), QContextMenuEvent::Keyboard);
       }},
      {"Shift+F10",
       [this] {
         Button(kCrossSlot)->setFocus();
         SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_F10, kKeyF10, {}, Qt::ShiftModifier);
       }},
      {"screen reader", [this] { ShowMenuAction(Button(kCrossSlot)); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(KeyOf(kCrossSlot), kSpaceCode);
    c.open();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Entries(menu), QStringList{QStringLiteral("割り当てを解除")});
    Choose(menu, QStringLiteral("割り当てを解除"));
    EXPECT_EQ(KeyOf(kCrossSlot), kNoKey);
    Ticks(1);
    EXPECT_EQ(Button(kCrossSlot)->text(), QStringLiteral(" ")) << "the no-key row's name";
    EXPECT_TRUE(m_dlg->Undo());
    EXPECT_EQ(KeyOf(kCrossSlot), kSpaceCode) << "one step, undone";
  }
  EXPECT_TRUE(m_messages.m_shown.empty());
}

// F1's buttons are locked: the menu opens over them all the same, and the removal is refused
// with the F1 message.
TEST_F(SlotMenuTest, RemovalIsRefusedOnF1) {
  MoveTo(Button(0));  // the pointer comes from elsewhere
  MoveTo(Button(kCrossSlot));
  QTest::mouseClick(Window(), Qt::RightButton, {}, CentreOf(Button(kCrossSlot)));
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  Choose(menu, QStringLiteral("割り当てを解除"));
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_TRUE(
      m_messages.m_shown.front().text.startsWith(QStringLiteral("F1の設定内容は変更できません。")))
      << "the F1 message, as a click on F1 gives it";
  EXPECT_EQ(m_messages.m_shown.front().caption, QStringLiteral("エラー"));
  EXPECT_EQ(KeyOf(kCrossSlot), kSpaceCode);
  EXPECT_FALSE(m_page->Session().CanUndo());
}

// While a slot waits for its key, the right button is that key and opens nothing, on its press
// or its release, as do the menu key and Shift+F10; a screen reader's "show menu" opens the menu
// with "キャンセル", which gives the arming up and changes nothing.
TEST_F(SlotMenuTest, WhileArmedOnlyTheScreenReaderOpensTheMenuAndCancelChangesNothing) {
  ClickTab(2);
  Arm(kCrossSlot);
  QTest::mouseClick(Window(), Qt::RightButton, {}, CentreOf(Button(kCrossSlot)));
  EXPECT_EQ(OpenMenu(), nullptr) << "the right button";
  EXPECT_EQ(KeyOf(kCrossSlot), kRightButtonCode);
  // Windows asks for the menu once the button is up again, the slot no longer armed.
  AskMenu(Button(kCrossSlot), QContextMenuEvent::Mouse);
  EXPECT_EQ(OpenMenu(), nullptr) << "the right button's release";

  Arm(kCrossSlot);
  AskMenu(Button(kCrossSlot), QContextMenuEvent::Keyboard);
  EXPECT_EQ(OpenMenu(), nullptr) << "the menu key";
  EXPECT_EQ(Editor().ArmedSlot(), kCrossSlot);

  const bool couldUndo = m_page->Session().CanUndo();
  ShowMenuAction(Button(kCrossSlot));
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Entries(menu),
            (QStringList{QStringLiteral("割り当てを解除"), QStringLiteral("キャンセル")}));
  Choose(menu, QStringLiteral("キャンセル"));
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_EQ(KeyOf(kCrossSlot), kRightButtonCode);
  EXPECT_EQ(m_page->Session().CanUndo(), couldUndo);
  Ticks(1);
  EXPECT_EQ(Button(kCrossSlot)->text(), QStringLiteral("マウス右"));
}

class KeyTakenTest : public MainWindowTest, public ::testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    m_language.emplace(GetParam());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    m_language.reset();
  }
  std::optional<LanguageScope> m_language;
};

// Left click assigned to × takes it off R1 (its factory key): R1's button is marked on screen,
// and the descriptions of both buttons say so (the bus test sees the change events); no box.
TEST_P(KeyTakenTest, AKeyTakenFromAnotherSlotIsSaidOnScreenAndOnTheBus) {
  constexpr int kR1Slot = 17;
  constexpr Byte kLeftClickCode = 0xE8;
  const QString notice = GetParam() == UiLanguage::Japanese
                             ? QStringLiteral("R1 の割り当てを外しました")
                             : QStringLiteral("R1 no longer has Left click");
  ClickTab(2);
  ASSERT_EQ(Editor().CurrentRecord().keyCode(kR1Slot), kLeftClickCode);
  QPushButton* cross = m_page->AssignmentButton(kCrossSlot);
  QPushButton* r1 = m_page->AssignmentButton(kR1Slot);
  Arm(kCrossSlot);
  Ticks(kDoubleClickGuardTicks + 1);
  ClickOn(cross);  // on the armed button after the guard: the left button
  ASSERT_EQ(Editor().CurrentRecord().keyCode(kCrossSlot), kLeftClickCode);
  EXPECT_EQ(Editor().CurrentRecord().keyCode(kR1Slot), kNoKey);

  QWidget* mark = m_page->KeyTakenMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  EXPECT_TRUE(mark->geometry().contains(r1->geometry())) << "over R1's button";
  for (QPushButton* button : {cross, r1}) {
    SCOPED_TRACE(button->objectName().toStdString());
    const QString description =
        QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith(notice)) << description.toStdString();
  }
  EXPECT_TRUE(m_messages.m_shown.empty()) << "no box";
  // Its time up, the mark and the notice are gone.
  QTest::qWait(static_cast<int>(kKeyTakenNoticeTime.count()) + 200);
  EXPECT_FALSE(mark->isVisible());
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(cross)
                   ->text(QAccessible::Description)
                   .contains(notice));
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyTakenTest,
                         ::testing::Values(UiLanguage::Japanese, UiLanguage::English),
                         [](const auto& info) {
                           return info.param == UiLanguage::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace quenvar::test

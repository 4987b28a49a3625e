// The context menu of an assignment button: opened by the right button, the menu key,
// Shift+F10 or a screen reader; "割り当てを解除" empties one slot as an undoable step (refused on
// F1), "キャンセル" gives an armed slot up. While a slot waits, the right button and the keys
// are the capture's and open nothing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>

#include <functional>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar::test {
namespace {

constexpr int kCrossSlot = 12;  // holds Space in the factory record
constexpr Byte kSpaceCode = 0x2C;
constexpr Byte kRightButtonCode = 0xE9;
constexpr std::uint32_t kScanF10 = 68 + 8;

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
         SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_F10, kScanF10, {},
                 Qt::ShiftModifier);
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

// While a slot waits for its key, the right button is that key and opens nothing, as do the
// menu key and Shift+F10; a screen reader's "show menu" opens the menu with "キャンセル", which
// gives the arming up and changes nothing.
TEST_F(SlotMenuTest, WhileArmedOnlyTheScreenReaderOpensTheMenuAndCancelChangesNothing) {
  ClickTab(2);
  Arm(kCrossSlot);
  QTest::mouseClick(Window(), Qt::RightButton, {}, CentreOf(Button(kCrossSlot)));
  EXPECT_EQ(OpenMenu(), nullptr) << "the right button";
  EXPECT_EQ(KeyOf(kCrossSlot), kRightButtonCode);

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

}  // namespace
}  // namespace quenvar::test

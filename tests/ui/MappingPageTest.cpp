// The mapping page with real widgets and real input events: what it shows, how the redraw
// reads the record, and the key capture fed before dispatch.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/SlotLabels.h"
#include "ui/ModeLabelTable.h"
#include "ui/QtText.h"
#include "ui/SlotControlTable.h"

namespace quenvar::test {
namespace {

class MappingPageTest : public MainWindowTest {
 protected:
  QString ButtonText(int slot) { return m_page->AssignmentButton(slot)->text(); }
  QString LabelText(int id) { return m_page->Controls().Get<QLabel>(id)->text(); }
  QString ListText(int id) { return m_page->Controls().Get<QComboBox>(id)->currentText(); }
  QPushButton* Button(int slot) { return m_page->AssignmentButton(slot); }
  Byte KeyOf(int slot) { return Editor().CurrentRecord().keyCode(slot); }

  // The factory record of slot 12 holds Space; slot 31 holds Q.
  static constexpr int kCrossSlot = 12;
  static constexpr int kQSlot = 31;
  static constexpr int kCircleSlot = 13;  // labelled "○-1"
  static constexpr int kCrossTurboId = TurboSelectorId(kCrossSlot);
};

TEST_F(MappingPageTest, StartsOnTheFactoryProfileOfF1) {
  // The mode labels by the slot each names.
  const struct {
    int slot;
    const char* text;
  } kLabels[] = {
      {kCrossSlot, "×"}, {kCircleSlot, "○-1"},
      {26, "○-2"},       {14, "□"},
      {15, "△"},         {8, "L2"},
      {9, "R2"},         {16, "L1"},
      {17, "R1"},        {4, "Start"},
      {5, "Select"},     {kTouchPadSlot, ""},
  };
  for (const auto& [slot, text] : kLabels)
    EXPECT_EQ(LabelText(ModeLabelId(slot)), QString::fromUtf8(text)) << slot;
  EXPECT_EQ(ButtonText(kCrossSlot), QStringLiteral("スペース"));
  EXPECT_EQ(ButtonText(11), QString());
  for (const auto& row : kSlotControlTable) {
    if (row.turboId != 0) {
      EXPECT_EQ(ListText(row.turboId), QStringLiteral(" ")) << row.turboId;
    }
  }
  EXPECT_EQ(ListText(kIdStickSelector), QStringLiteral("右スティック"));
  EXPECT_EQ(ListText(kIdYAxisSelector), QStringLiteral("反転"));
  EXPECT_EQ(ListText(kIdDeadZoneSelector), QStringLiteral("5"));
  EXPECT_EQ(ListText(kIdSensitivitySelector), QStringLiteral("6"));

  // F1 is locked: the 37 buttons and Clear are off, the selectors and Default stay on.
  for (const auto& row : kSlotControlTable)
    EXPECT_FALSE(Button(row.slot)->isEnabled()) << row.slot;
  EXPECT_FALSE(m_page->Controls().Control(kClearButtonId)->isEnabled());
  EXPECT_TRUE(m_page->Controls().Control(kDefaultButtonId)->isEnabled());
  for (auto* list : m_page->findChildren<QComboBox*>())
    EXPECT_TRUE(list->isEnabled());

  // The main window: F1, "PS3", empty boxes, device buttons off.
  EXPECT_EQ(m_dlg->Tabs()->CurrentSelection(), 0);
  EXPECT_EQ(m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->currentText(),
            QStringLiteral("PS3"));
  EXPECT_EQ(m_dlg->Controls().Get<QLineEdit>(kIdProductName)->text(), QString());
  EXPECT_EQ(m_dlg->Controls().Get<QLineEdit>(kIdFileName)->text(), QString());
  for (int id : {kIdWrite, kIdRead, kIdReset})
    EXPECT_FALSE(m_dlg->Controls().Control(id)->isEnabled());
  EXPECT_EQ(Editor().Set(), DefaultProfileSet());
}

TEST_F(MappingPageTest, ModeSelectorRelabelsAndShowsTheTouchPad) {
  auto* modes = m_dlg->Controls().Get<QComboBox>(kIdModeSelector);
  QTest::keyClick(modes, Qt::Key_Down);  // the user picks "PS4"
  ASSERT_EQ(Editor().Mode(), 1);
  Ticks(1);
  EXPECT_EQ(LabelText(ModeLabelId(kTouchPadSlot)), QStringLiteral("タッチパッド"));
  EXPECT_EQ(ButtonText(11), QStringLiteral("T"));
  const struct {
    int slot;
    const char* text;
  } kRows[] = {{8, "L1"}, {9, "R1"}, {16, "L2"}, {17, "R2"}};
  for (const auto& [slot, text] : kRows)
    EXPECT_EQ(LabelText(ModeLabelId(slot)), QString::fromUtf8(text)) << slot;
  // The rows still show their slots' keys: 8, 9, 16 and 17.
  EXPECT_EQ(ButtonText(8), QStringLiteral("V"));
  EXPECT_EQ(ButtonText(9), QStringLiteral("G"));
  EXPECT_EQ(ButtonText(16), QStringLiteral("マウス右"));
  EXPECT_EQ(ButtonText(17), QStringLiteral("マウス左"));

  QTest::keyClick(modes, Qt::Key_Up);
  Ticks(1);
  EXPECT_EQ(LabelText(ModeLabelId(kTouchPadSlot)), QString());
  EXPECT_EQ(ButtonText(11), QString());
}

TEST_F(MappingPageTest, RedrawShowsWhatTheBytesMean) {
  struct Case {
    const char* what;
    int slot;      // -1: none
    Byte keyCode;  // for `slot`
    Byte turbo;    // for slot 12
    Byte deadZone;
    Byte options;
    const char* button;  // slot's button text
    const char* turboText;
    const char* deadZoneText;
    const char* sensitivityText;
  };
  const Case kCases[] = {
      {"dead zone 0..4 blank", -1, 0, 0, 4, 0xC6, "", " ", "", "6"},
      {"dead zone 5..9 level 1", -1, 0, 0, 9, 0xC6, "", " ", "1", "6"},
      {"dead zone 44", -1, 0, 0, 44, 0xC6, "", " ", "8", "6"},
      {"dead zone 255 at most 9", -1, 0, 0, 255, 0xC6, "", " ", "9", "6"},
      {"sensitivity 0 blank", -1, 0, 0, 25, 0xC0, "", " ", "5", ""},
      {"sensitivity 10 blank", -1, 0, 0, 25, 0xCA, "", " ", "5", ""},
      {"sensitivity 9", -1, 0, 0, 25, 0x09, "", " ", "5", "9"},
      {"turbo 3 blank", -1, 0, 3, 25, 0xC6, "", "", "5", "6"},
      {"turbo 5 reads 1", -1, 0, 5, 25, 0xC6, "", "連射ホールド", "5", "6"},
      {"unknown key code", 12, 0x70, 0, 25, 0xC6, "", " ", "5", "6"},
      {"no key", 12, kNoKey, 0, 25, 0xC6, " ", " ", "5", "6"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ModeBlock block = Editor().Working();
    const ProfileRecord record = block.Record(Editor().Tab());
    if (c.slot >= 0)
      record.setKeyCode(c.slot, c.keyCode);
    record.setTurbo(12, c.turbo);
    record.setDeadZone(c.deadZone);
    record.setOptions(c.options);
    Editor().ReplaceWorking(block);
    const ModeBlock before = Editor().Working();
    Ticks(1);
    if (c.slot >= 0) {
      EXPECT_EQ(ButtonText(c.slot), QString::fromUtf8(c.button));
    }
    EXPECT_EQ(ListText(kCrossTurboId), QString::fromUtf8(c.turboText));
    EXPECT_EQ(ListText(kIdDeadZoneSelector), QString::fromUtf8(c.deadZoneText));
    EXPECT_EQ(ListText(kIdSensitivitySelector), QString::fromUtf8(c.sensitivityText));
    // Showing a value never stores one.
    EXPECT_EQ(Editor().Working(), before);
  }
}

TEST_F(MappingPageTest, SelectorsEditOnTheUsersChoice) {
  QTest::keyClick(m_page->Controls().Get<QComboBox>(kCrossTurboId), Qt::Key_Down);  // " " -> hold
  EXPECT_EQ(Editor().CurrentRecord().turbo(kCrossSlot), 1);
  QTest::keyClick(m_page->Controls().Get<QComboBox>(kIdDeadZoneSelector), Qt::Key_Down);  // 5 -> 6
  EXPECT_EQ(Editor().CurrentRecord().deadZone(), 30);
  QTest::keyClick(m_page->Controls().Get<QComboBox>(kIdStickSelector),
                  Qt::Key_Up);  // right -> left
  EXPECT_EQ(Editor().CurrentRecord().options(), 0x46);
  EXPECT_EQ(Editor().Set().Record(0, 0).turbo(kCrossSlot), 1);  // on F1 too, and in the set

  ClickTab(1);
  ClickOn(m_page->Controls().Control(kClearButtonId));
  EXPECT_EQ(KeyOf(kCrossSlot), kNoKey);
  ClickOn(m_page->Controls().Control(kDefaultButtonId));
  EXPECT_EQ(KeyOf(kCrossSlot), DefaultProfileSet().Record(0, 1).keyCode(kCrossSlot));
}

TEST_F(MappingPageTest, ClickArmsAndAKeyWithItsScanCodeAssigns) {
  ClickTab(1);
  ASSERT_EQ(Editor().Tab(), 1);
  Arm(kCrossSlot);
  EXPECT_EQ(ButtonText(kCrossSlot), QStringLiteral("キー入力"));

  SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_Q, kKeyQ, QStringLiteral("q"));
  EXPECT_EQ(KeyOf(kCrossSlot), 0x14);
  EXPECT_EQ(KeyOf(kQSlot), kNoKey);  // taken away from the slot that held it
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  Ticks(1);
  EXPECT_EQ(ButtonText(kCrossSlot), QStringLiteral("Q"));
  EXPECT_EQ(ButtonText(kQSlot), QStringLiteral(" "));  // the no-key row's name
  EXPECT_EQ(Editor().Set().Record(0, 1).keyCode(kCrossSlot), 0x14);
  EXPECT_TRUE(m_messages.m_shown.empty());
}

TEST_F(MappingPageTest, ShiftSidesFollowTheirScanCodes) {
  ClickTab(2);
  const struct {
    PhysicalKey key;
    Byte expected;
  } kCases[] = {{kKeyLeftShift, 0xE1}, {kKeyRightShift, 0xE5}};
  for (const auto& [key, expected] : kCases) {
    SCOPED_TRACE(key.evdevCode);
    Arm(kCrossSlot);
    SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_Shift, key);
    SendKey(Button(kCrossSlot), QEvent::KeyRelease, Qt::Key_Shift, key, {}, Qt::NoModifier);
    EXPECT_EQ(KeyOf(kCrossSlot), expected);
  }
}

// Counts the key presses that reach a widget, that is, the ones the capture did not drop.
class KeyPressCounter final : public QObject {
 public:
  int m_presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress)
      ++m_presses;
    return false;
  }
};

TEST_F(MappingPageTest, AltIsDroppedWhileArmedAndDeliveredWhenIdle) {
  ClickTab(1);
  KeyPressCounter counter;
  Button(kCrossSlot)->installEventFilter(&counter);

  SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_Alt, kKeyLeftAlt);
  SendKey(Button(kCrossSlot), QEvent::KeyRelease, Qt::Key_Alt, kKeyLeftAlt);
  EXPECT_EQ(counter.m_presses, 1);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);

  Arm(kCrossSlot);
  SendKey(Button(kCrossSlot), QEvent::KeyPress, Qt::Key_Alt, kKeyLeftAlt);
  EXPECT_EQ(counter.m_presses, 1) << "the capture takes Alt and drops the event";
  EXPECT_EQ(KeyOf(kCrossSlot), 0xE2);  // left Alt
  SendKey(Button(kCrossSlot), QEvent::KeyRelease, Qt::Key_Alt, kKeyLeftAlt);
}

TEST_F(MappingPageTest, ArmedTouchPadStaysBlankOutsideMode1) {
  ClickTab(1);
  Arm(11);
  EXPECT_EQ(ButtonText(11), QString());
}

TEST_F(MappingPageTest, DoubleClickEmptiesTheSlot) {
  ClickTab(1);
  MoveTo(Button(kCrossSlot));
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, CentreOf(Button(kCrossSlot)));
  EXPECT_EQ(KeyOf(kCrossSlot), kNoKey);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
}

TEST_F(MappingPageTest, OtherMouseButtonsAssignWhileArmed) {
  ClickTab(1);
  Arm(kCrossSlot);
  // Right click anywhere over the page; no context menu comes up there.
  QTest::mouseClick(Window(), Qt::RightButton, {},
                    CentreOf(m_page->Controls().Control(kIdStickSelector)));
  EXPECT_EQ(KeyOf(kCrossSlot), 0xE9);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // The fourth button comes through the sampler: sampled at one tick, seen as new by the next
  // message the capture gets, at the latest the next tick's own.
  Arm(kCrossSlot);
  QTest::mousePress(Window(), Qt::BackButton, {}, CentreOf(Button(20)));
  QTest::mouseRelease(Window(), Qt::BackButton, {}, CentreOf(Button(20)));
  EXPECT_EQ(m_fallback->Pending(), 0u + 2);
  Ticks(1);  // samples press and release together: no bit stays set
  EXPECT_EQ(KeyOf(kCrossSlot), 0xE9);
  QTest::mousePress(Window(), Qt::BackButton, {}, CentreOf(Button(20)));
  Ticks(1);  // samples the press
  EXPECT_EQ(KeyOf(kCrossSlot), 0xE9);
  Ticks(1);  // its own message sees the new press
  EXPECT_EQ(KeyOf(kCrossSlot), 0xEB);
  QTest::mouseRelease(Window(), Qt::BackButton, {}, CentreOf(Button(20)));
}

// Each input event bound for the page reaches the capture once, however far it propagates;
// events of the main window's own controls never do.
TEST_F(MappingPageTest, EveryPageEventPassesTheCaptureOnce) {
  ClickTab(1);
  // A label passes presses to the page.
  QWidget* label = m_page->Controls().Control(ModeLabelId(kCircleSlot));
  const struct {
    const char* what;
    std::function<void()> act;
    std::uint64_t messages;
  } kCases[] = {
      {"move over a button", [&] { MoveTo(Button(13)); }, 1},
      {"press and release on it",
       [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(Button(13))); }, 2},
      {"key press and release on it",
       [&] { PressKey(Button(13), Qt::Key_Q, kKeyQ, QStringLiteral("q")); }, 2},
      {"move over a label", [&] { MoveTo(label); }, 1},
      {"press and release there",
       [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, CentreOf(label)); }, 2},
      {"the file box", [&] { ClickOn(m_dlg->Controls().Control(kIdFileName)); }, 0},
      {"a key there", [&] { PressKey(m_dlg->Controls().Control(kIdFileName), Qt::Key_Q, kKeyQ); },
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = m_page->InputMessagesSeen();
    c.act();
    EXPECT_EQ(m_page->InputMessagesSeen() - before, c.messages);
  }
}

TEST_F(MappingPageTest, PressOverALockedButtonReachesTheCapture) {
  ASSERT_EQ(Editor().Tab(), 0);
  ClickOn(Button(kCrossSlot));
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  // The design's text as it stands, and the way out under it.
  EXPECT_EQ(m_messages.m_shown[0].text,
            QStringLiteral("F1の設定内容は変更できません。\n") + Utf8(kFirstStartHintText));
  EXPECT_EQ(m_messages.m_shown[0].caption, QStringLiteral("エラー"));
  EXPECT_EQ(m_messages.m_shown[0].owner, m_page);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);

  ClickOn(m_page->Controls().Control(kClearButtonId));  // a click on Clear is not a refusal
  EXPECT_EQ(m_messages.m_shown.size(), 1u);
}

// The refusal's box runs a nested event loop after the capture has returned; a tick, a click and
// a key arriving meanwhile do not pass the capture again (no second box over the first), and the
// capture takes input again once the box is closed.
TEST_F(MappingPageTest, InputDuringTheRefusalsNestedLoopDoesNotReachTheCapture) {
  ASSERT_EQ(Editor().Tab(), 0);
  const QPoint over = CentreOf(Button(kQSlot));
  int nested = 0;
  m_messages.m_whileShown = [&] {
    if (nested++ > 0)
      return;  // a nested box would only be counted
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      m_page->OnPageTick();
      QTest::mouseMove(Window(), over);
      QTest::mouseClick(Window(), Qt::LeftButton, {}, over);
      PressKey(Button(kQSlot), Qt::Key_Q, kKeyQ, QStringLiteral("q"));
      m_page->OnPageTick();
      loop.quit();
    });
    loop.exec();
  };
  const std::uint64_t seenBefore = m_page->InputMessagesSeen();

  ClickOn(Button(kCrossSlot));

  EXPECT_EQ(m_messages.m_shown.size(), 1u) << "one refusal; nothing nested inside it";
  EXPECT_GT(m_page->InputMessagesSeen() - seenBefore, 4u) << "the input did arrive";
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_EQ(Editor().HoveredSlot(), kCrossSlot) << "the move inside the loop was not taken";
  EXPECT_EQ(Editor().Set(), DefaultProfileSet());

  m_messages.m_whileShown = nullptr;
  ClickOn(Button(kQSlot));
  ASSERT_EQ(m_messages.m_shown.size(), 2u) << "the capture takes input again";
  EXPECT_EQ(Editor().HoveredSlot(), kQSlot);
}

TEST_F(MappingPageTest, EnterAndEscOnThePageDoNothing) {
  ClickTab(1);
  Arm(kCrossSlot);
  for (const auto& [qtKey, key] :
       {std::pair{Qt::Key_Return, kKeyEnter}, std::pair{Qt::Key_Escape, kKeyEsc}}) {
    SCOPED_TRACE(qtKey);
    PressKey(Button(kCrossSlot), qtKey, key);
    PressKey(m_page->Controls().Control(kIdStickSelector), qtKey, key);
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_TRUE(m_page->isVisible());
  }
  // Enter is a key the table knows: it was assigned; Esc is not and changed nothing.
  EXPECT_EQ(KeyOf(kCrossSlot), 0x28);
}

}  // namespace
}  // namespace quenvar::test

// Everything by keyboard alone: a whole edit from the first tab to the saved file, Shift+F10 for
// the context menus, and a focus frame that shows where the keys go.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/CaptureInput.h"
#include "ui/KeyboardAccess.h"
#include "ui/ProfileClipboard.h"

namespace quenvar::test {
namespace {

// More Tab presses than there are controls: a control not reached by then is not reachable.
constexpr int kTabLimit = 120;
constexpr int kCircleOneSlot = 13;  // "○-1", with the turbo selector 1080
constexpr int kCircleOneTurboId = 1080;
constexpr int kUpSlot = 0;  // "上↑" of the D-pad
constexpr Byte kQCode = 0x14;
constexpr Byte kRightShiftCode = 0xE5;

class KeyboardTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    m_dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // A key pressed and released on the control with the focus, as the window system sends it.
  static void Key(int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = Focus();
    ASSERT_NE(target, nullptr);
    SendKey(target, QEvent::KeyPress, qtKey, key, {}, modifiers);
    SendKey(Focus(), QEvent::KeyRelease, qtKey, key, {}, modifiers);
  }
  // Tab until `control` has the focus.
  void TabTo(const QWidget* control) {
    for (int i = 0; i < kTabLimit && Focus() != control; ++i)
      Key(Qt::Key_Tab, kKeyTab);
    ASSERT_EQ(Focus(), control) << "not reachable by Tab";
  }
  QWidget* Page(int id) { return m_page->Controls().Control(id); }
  QWidget* Main(int id) { return m_dlg->Controls().Control(id); }
};

// Arm, assign, clear, turbo, stick, tab, mode and save, one step after the other, by keys.
TEST_F(KeyboardTest, AWholeEditByKeysAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("keys"));
  struct Step {
    const char* what;
    std::function<void()> keys;
    std::function<void()> check;
  };
  const Step kSteps[] = {
      {"F3 by the tab headers",
       [&] {
         TabTo(m_dlg->Tabs()->Bar());
         Key(Qt::Key_Right, kKeyRight);
         Key(Qt::Key_Right, kKeyRight);
       },
       [&] { EXPECT_EQ(Editor().Tab(), 2); }},
      {"Space arms ○-1",
       [&] {
         TabTo(m_page->AssignmentButton(kCircleOneSlot));
         Key(Qt::Key_Space, kKeySpace);
         Ticks(1);
       },
       [&] {
         EXPECT_EQ(Editor().ArmedSlot(), kCircleOneSlot);
         EXPECT_EQ(m_page->AssignmentButton(kCircleOneSlot)->text(), QStringLiteral("キー入力"));
         EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircleOneSlot),
                   DefaultProfileSet().Record(0, 2).keyCode(kCircleOneSlot));
       }},
      {"Q is its key",
       [&] {
         Key(Qt::Key_Q, kKeyQ);
         Ticks(1);
       },
       [&] {
         EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
         EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircleOneSlot), kQCode);
         EXPECT_EQ(m_page->AssignmentButton(kCircleOneSlot)->text(), QStringLiteral("Q"));
       }},
      {"Enter arms 上↑, right Shift is its key",
       [&] {
         TabTo(m_page->AssignmentButton(kUpSlot));
         Key(Qt::Key_Return, kKeyEnter);
         EXPECT_EQ(Editor().ArmedSlot(), kUpSlot);
         Key(Qt::Key_Shift, kKeyRightShift);
       },
       [&] { EXPECT_EQ(Editor().CurrentRecord().keyCode(kUpSlot), kRightShiftCode); }},
      {"クリア",
       [&] {
         TabTo(Page(kClearButtonId));
         Key(Qt::Key_Space, kKeySpace);
       },
       [&] {
         for (int slot = 0; slot < kSlotCount; ++slot)
           EXPECT_EQ(Editor().CurrentRecord().keyCode(slot), kNoKey) << slot;
       }},
      {"turbo of ○-1",
       [&] {
         TabTo(Page(kCircleOneTurboId));
         Key(Qt::Key_Down, kKeyDown);
       },
       [&] { EXPECT_EQ(Editor().CurrentRecord().turbo(kCircleOneSlot), 1); }},
      {"the left stick",
       [&] {
         TabTo(Page(kIdStickSelector));
         Key(Qt::Key_Up, kKeyUp);
       },
       [&] { EXPECT_FALSE(Editor().CurrentRecord().rightStick()); }},
      {"PS4",
       [&] {
         TabTo(Main(kIdModeSelector));
         Key(Qt::Key_Down, kKeyDown);
       },
       [&] {
         EXPECT_EQ(Editor().Mode(), 1);
         EXPECT_EQ(Editor().Tab(), 2);
       }},
      {"保存 asks for a name and writes",
       [&] {
         m_files.m_answers.push_back(file);
         TabTo(Main(kIdSave));
         Key(Qt::Key_Space, kKeySpace);
       },
       [&] {
         EXPECT_EQ(m_files.m_asked, 1);
         QFile written(file + QStringLiteral(".hsp"));
         ASSERT_TRUE(written.open(QIODevice::ReadOnly));
         const QByteArray bytes = written.readAll();
         ASSERT_EQ(bytes.size(), kSetSize);
         EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Editor().Set().bytes.begin(),
                                [](char a, Byte b) { return static_cast<Byte>(a) == b; }));
         // PS3 F3 holds the edits made before the switch to PS4.
         const ConstProfileRecord saved = Editor().Set().Record(0, 2);
         EXPECT_EQ(saved.keyCode(kCircleOneSlot), kNoKey);
         EXPECT_EQ(saved.turbo(kCircleOneSlot), 1);
         EXPECT_FALSE(saved.rightStick());
       }},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.keys();
    Ticks(1);
    step.check();
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_TRUE(m_messages.m_shown.empty());
}

// Space or Enter on an assignment button of F1 is refused as a click is; the buttons are
// disabled there, so the focus cannot reach them by Tab.
TEST_F(KeyboardTest, TheLockedProfileCannotBeArmedByKeys) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    EXPECT_FALSE(m_page->AssignmentButton(slot)->isEnabled());
  TabTo(Page(kDefaultButtonId));  // past every button of the page
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_TRUE(m_messages.m_shown.empty());
}

// While a screen reader listens on the accessibility bus, Qt holds each key back for it and then
// posts it to the window, no longer spontaneous: such keys arm, assign and open menus as the
// platform's own do. A held key's repeats, and keys the program sends to a control itself, still
// do nothing.
TEST_F(KeyboardTest, KeysHandedBackByTheAccessibilityBridgeAreTheUsers) {
  ClickTab(2);
  const auto handBack = [&](QEvent::Type type, int qtKey, PhysicalKey key,
                            Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
    QCoreApplication::postEvent(
        Window(), NativeKeyEvent(type, qtKey, key, modifiers, QString(), repeat).release());
    QCoreApplication::sendPostedEvents();
  };
  const auto handBackClick = [&](int qtKey, PhysicalKey key, Qt::KeyboardModifiers modifiers = {}) {
    handBack(QEvent::KeyPress, qtKey, key, modifiers);
    handBack(QEvent::KeyRelease, qtKey, key, modifiers);
  };
  QPushButton* circleOne = m_page->AssignmentButton(kCircleOneSlot);
  TabTo(circleOne);

  handBackClick(Qt::Key_Space, kKeySpace);
  EXPECT_EQ(Editor().ArmedSlot(), kCircleOneSlot) << "Space arms";
  handBack(QEvent::KeyPress, Qt::Key_Space, kKeySpace, {}, /*repeat=*/true);
  EXPECT_EQ(Editor().ArmedSlot(), kCircleOneSlot) << "a repeat of Space is no key";
  handBack(QEvent::KeyRelease, Qt::Key_Space, kKeySpace);
  // A key the program makes and sends to a control itself (CaptureInputTest covers one made in
  // the hand-back's very memory).
  const NativeKeyNumbers w = NativeNumbersOf(kKeyW, QEvent::KeyPress, Qt::NoModifier);
  QKeyEvent sentByTheProgram(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, w.scanCode, w.virtualKey,
                             w.modifiers);
  QApplication::sendEvent(circleOne, &sentByTheProgram);
  EXPECT_EQ(Editor().ArmedSlot(), kCircleOneSlot) << "a key sent by the program is no key";
  handBackClick(Qt::Key_Q, kKeyQ);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircleOneSlot), kQCode);

  QStringList entries;
  // A menu runs its own loop: read it there and close it. The timer runs until a menu is up:
  // where a zero timer is a posted event (Windows), the hand-back's sendPostedEvents runs it
  // before the menu opens.
  QTimer close;
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        entries << action->text();
      menu->close();
      close.stop();
    }
  });
  TabTo(Main(kIdOpen));
  close.start(0);
  handBack(QEvent::KeyPress, Qt::Key_F10, kKeyF10, Qt::ShiftModifier);
  EXPECT_TRUE(entries.contains(QStringLiteral("&コピーライト"))) << "Shift+F10 opens the menu";
}

// A key held down repeats as release and press pairs; when Qt fails to flag a pair, the press
// that comes at once after the release is a repeat all the same, and assigns nothing. Pressed
// again after a pause, the key is a key.
TEST_F(KeyboardTest, AKeyPressedAgainAtOnceAfterItsReleaseIsItsRepeat) {
  ClickTab(2);
  QPushButton* circleOne = m_page->AssignmentButton(kCircleOneSlot);
  TabTo(circleOne);
  SendKey(circleOne, QEvent::KeyPress, Qt::Key_Space, kKeySpace);
  ASSERT_EQ(Editor().ArmedSlot(), kCircleOneSlot);
  for (int i = 0; i < 3; ++i) {
    SendKey(circleOne, QEvent::KeyRelease, Qt::Key_Space, kKeySpace);
    SendKey(circleOne, QEvent::KeyPress, Qt::Key_Space, kKeySpace);
  }
  SendKey(circleOne, QEvent::KeyRelease, Qt::Key_Space, kKeySpace);
  EXPECT_EQ(Editor().ArmedSlot(), kCircleOneSlot) << "Space, held, assigned itself";
  QTest::qWait(100);  // a person's pause between two presses
  Key(Qt::Key_Space, kKeySpace);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircleOneSlot), 0x2C) << "Space";
}

// Esc gives an armed slot up and changes nothing, not even the window (which Esc closes
// elsewhere); Tab and Shift+Tab while armed are keys like the others and assign.
TEST_F(KeyboardTest, EscGivesAnArmedSlotUpWhileTabAndShiftTabAssign) {
  ClickTab(2);
  struct Case {
    const char* what;
    std::function<void()> keys;
    std::optional<Byte> assigned;  // none: the slot kept its key and nothing is to undo
  };
  const Case kCases[] = {
      {"Esc", [] { Key(Qt::Key_Escape, kKeyEsc); }, std::nullopt},
      {"Tab", [] { Key(Qt::Key_Tab, kKeyTab); }, Byte{0x2B}},
      {"Shift+Tab",
       [] {
         SendKey(Focus(), QEvent::KeyPress, Qt::Key_Shift, kKeyLeftShift);
         SendKey(Focus(), QEvent::KeyPress, Qt::Key_Backtab, kKeyTab, {}, Qt::ShiftModifier);
         SendKey(Focus(), QEvent::KeyRelease, Qt::Key_Backtab, kKeyTab, {}, Qt::ShiftModifier);
         SendKey(Focus(), QEvent::KeyRelease, Qt::Key_Shift, kKeyLeftShift, {}, Qt::ShiftModifier);
       },
       Byte{0xE1}},
  };
  QPushButton* circleOne = m_page->AssignmentButton(kCircleOneSlot);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TabTo(circleOne);
    const Byte before = Editor().CurrentRecord().keyCode(kCircleOneSlot);
    const bool couldUndo = m_page->Session().CanUndo();
    Key(Qt::Key_Space, kKeySpace);
    ASSERT_EQ(Editor().ArmedSlot(), kCircleOneSlot);
    c.keys();
    Ticks(1);
    EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircleOneSlot), c.assigned.value_or(before));
    EXPECT_EQ(m_page->Session().CanUndo(), c.assigned.has_value() || couldUndo);
    EXPECT_NE(circleOne->text(), QStringLiteral("キー入力"));
  }
}

// Tab goes as the eye reads the window: the row above the tabs from left to right, the tab
// headers, the page, the device buttons below it from left to right; every stop has a name, and
// the touch pad's button, blank in PS3, is no stop there.
TEST_F(KeyboardTest, TabGoesAsTheWindowReadsAndEveryStopHasAName) {
  ClickTab(1);
  const auto chain = [&] {
    std::vector<QWidget*> stops;
    for (QWidget* w = m_dlg->nextInFocusChain(); w != m_dlg.get(); w = w->nextInFocusChain())
      if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(m_dlg.get()))
        stops.push_back(w);
    return stops;
  };
  const std::vector<QWidget*> stops = chain();
  const auto place = [&](const QWidget* w) { return std::ranges::find(stops, w) - stops.begin(); };
  const std::vector<const QWidget*> order = {Main(kIdProductName),
                                             Main(kIdModeSelector),
                                             Main(kIdFileName),
                                             Main(kIdOpen),
                                             Main(kIdSave),
                                             m_dlg->Tabs()->Bar(),
                                             m_page->AssignmentButton(12),
                                             Page(kClearButtonId),
                                             Main(kIdReset),
                                             Main(kIdRead),
                                             Main(kIdWrite)};
  for (std::size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(place(order[i - 1]), place(order[i]));
    EXPECT_LT(place(order[i]), static_cast<std::ptrdiff_t>(stops.size()));
  }
  for (QWidget* stop : stops) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(stop);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->text(QAccessible::Name).isEmpty()) << stop->metaObject()->className();
  }
  QPushButton* touchPad = m_page->AssignmentButton(11);
  EXPECT_EQ(place(touchPad), static_cast<std::ptrdiff_t>(stops.size())) << "no stop in PS3";

  // Tab itself walks that chain, the buttons of the page included.
  TabTo(Main(kIdProductName));
  Key(Qt::Key_Tab, kKeyTab);
  EXPECT_EQ(Focus(), Main(kIdModeSelector));

  auto* modes = static_cast<QComboBox*>(Main(kIdModeSelector));
  modes->setCurrentIndex(1);
  emit modes->activated(1);
  Ticks(1);
  const std::vector<QWidget*> ps4 = chain();
  EXPECT_NE(std::ranges::find(ps4, touchPad), ps4.end()) << "a stop in PS4, the touch pad";
}

// Shift+F10 opens the menu the menu key opens: the tab's menu on the headers, the window's
// menu over its own controls.
TEST_F(KeyboardTest, ShiftF10OpensTheContextMenu) {
  TabTo(m_dlg->Tabs()->Bar());
  Key(Qt::Key_Right, kKeyRight);
  Key(Qt::Key_F10, kKeyF10, Qt::ShiftModifier);
  QMenu* tabMenu = m_dlg->Clipboard().OpenMenu();
  ASSERT_NE(tabMenu, nullptr);
  EXPECT_TRUE(tabMenu->isVisible());
  EXPECT_EQ(tabMenu->actions().front()->text(), QStringLiteral("プロファイルをコピー"));
  tabMenu->close();

  TabTo(Main(kIdOpen));
  QStringList entries;
  QTimer close;  // the window's menu runs its own loop: read it there and close it
  close.setSingleShot(true);
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        entries << action->text();
      menu->close();
    }
  });
  close.start(0);
  Key(Qt::Key_F10, kKeyF10, Qt::ShiftModifier);
  EXPECT_TRUE(entries.contains(QStringLiteral("&コピーライト"))) << entries.join(',').toStdString();
  EXPECT_EQ(m_files.m_asked, 0) << "the key did not press the button";
}

// The window's menu opens from the keyboard on each of its own controls above the tabs; each
// case in a window of its own, since a menu that closed leaves the window without focus on the
// offscreen platform.
class WindowMenuKeyTest : public KeyboardTest, public testing::WithParamInterface<int> {};

TEST_P(WindowMenuKeyTest, ShiftF10OpensTheWindowMenu) {
  TabTo(Main(GetParam()));
  QStringList entries;
  QTimer close;
  close.setSingleShot(true);
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        entries << action->text();
      menu->close();
    }
  });
  close.start(0);
  Key(Qt::Key_F10, kKeyF10, Qt::ShiftModifier);
  EXPECT_TRUE(entries.contains(QStringLiteral("&コピーライト"))) << entries.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ControlsAboveTheTabs, WindowMenuKeyTest,
                         testing::Values(kIdModeSelector, kIdOpen));

// No button of the window is drawn as the dialog's default: Enter presses none, so none may
// look as if it had the focus.
TEST_F(KeyboardTest, NoButtonOfTheWindowLooksLikeTheDefault) {
  for (QPushButton* button : m_dlg->findChildren<QPushButton*>()) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_FALSE(button->isDefault());
  }
}

// The frame around the focused control: in the highlight colour, just outside the control, on
// every kind of control of the window.
TEST_F(KeyboardTest, TheFocusFrameSurroundsEveryKindOfControl) {
  ClickTab(1);  // F2: the assignment buttons take the focus
  struct Case {
    const char* what;
    QWidget* control;
  };
  const Case kCases[] = {
      {"tab headers", m_dlg->Tabs()->Bar()},
      {"assignment button", m_page->AssignmentButton(kCircleOneSlot)},
      {"turbo selector", Page(kCircleOneTurboId)},
      {"option selector", Page(kIdSensitivitySelector)},
      {"page button", Page(kDefaultButtonId)},
      {"file box", Main(kIdFileName)},
      {"mode selector", Main(kIdModeSelector)},
      {"file button", Main(kIdSave)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TabTo(c.control);
    auto* ring = m_dlg->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->widget(), c.control);
    // The ring's band just outside the control, on its left edge, in the highlight colour.
    const QImage shot = m_dlg->grab().toImage();
    const QPoint outside = c.control->mapTo(m_dlg.get(), QPoint(-1, c.control->height() / 2));
    const QColor highlight = ring->palette().color(QPalette::Highlight);
    EXPECT_EQ(shot.pixelColor(m_dlg->devicePixelRatio() * outside), highlight)
        << "at " << outside.x() << "," << outside.y();
  }
}

// Space or Enter sent to an assignment button names its slot; with a modifier, or sent to
// another control, it is an ordinary key; a held key's repeats say so.
TEST(KeyboardInputTest, SpaceAndEnterOnASlotButtonNameTheSlot) {
  QWidget page;
  std::array<QPushButton*, 2> buttons{new QPushButton(&page), new QPushButton(&page)};
  QWidget* other = new QWidget(&page);
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    QWidget* target;
    bool repeat;
    int pressedSlot;
  };
  const Case kCases[] = {
      {"Space on slot 1", Qt::Key_Space, Qt::NoModifier, buttons[1], false, 1},
      {"Enter on slot 0", Qt::Key_Return, Qt::NoModifier, buttons[0], false, 0},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, buttons[0], false, 0},
      {"held Space", Qt::Key_Space, Qt::NoModifier, buttons[1], true, 1},
      {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, buttons[1], false, kNoSlot},
      {"Q", Qt::Key_Q, Qt::NoModifier, buttons[1], false, kNoSlot},
      {"Space elsewhere", Qt::Key_Space, Qt::NoModifier, other, false, kNoSlot},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QKeyEvent> event =
        NativeKeyEvent(QEvent::KeyPress, c.key, kKeySpace, c.modifiers, QString(), c.repeat);
    QSpontaneKeyEvent::setSpontaneous(event.get());
    const auto input = ReadCaptureInput(*c.target, *event, page, {}, buttons);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->message.pressedSlot, c.pressedSlot);
    EXPECT_EQ(input->message.repeat, c.repeat);
  }
}

}  // namespace
}  // namespace quenvar::test

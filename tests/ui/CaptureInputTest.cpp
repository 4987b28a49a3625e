// One Qt event to the capture's input in one step: kind, point, virtual key from the native scan
// code, the key's side and the mouse button, and whether the message is the page's.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "editing/KeyTranslation.h"
#include "ui/CaptureInput.h"

namespace quenvar::test {
namespace {

// Checks ReadCaptureInput by building Qt events, offering each one to a widget and comparing the
// result field by field with a table row. Each row's event is offered twice: first as the
// program's own, which must give nothing, then marked spontaneous, which must be read. The checks
// after the table cover the exception for shortcuts and the events or targets that give nothing. A
// second test ties the key numbers used here to both translation functions.
constexpr ScreenPoint kLastCursor{700, 400};
// Its x must differ from kLastCursor's, since the table loop tells by x which of the two points a
// row expects. Mouse() gives (3, 4) as the local position, so a reader that took that one instead
// of the screen position would fail.
constexpr QPointF kAt{321, 123};  // where a mouse event happens, on the screen

std::unique_ptr<QEvent> Key(QEvent::Type type, int qtKey, PhysicalKey key,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
  return NativeKeyEvent(type, qtKey, key, modifiers, QString(), repeat);
}
// The button is passed both as the one that changed and as the buttons held, for releases too. A
// move passes NoButton, which the table expects to be read as -1.
std::unique_ptr<QEvent> Mouse(QEvent::Type type, Qt::MouseButton button) {
  return std::make_unique<QMouseEvent>(type, QPointF(3, 4), kAt, button, button, Qt::NoModifier);
}

TEST(CaptureInputTest, ReadsWhatTheCaptureNeedsFromOneEvent) {
  QWidget page;
  QWidget* child = new QWidget(&page);
  // A window of its own, not a child of page, so input sent here is expected with forPage false.
  QWidget elsewhere;
  struct Case {
    const char* what;
    // A factory, so that each row's event is made fresh inside the loop and starts out not
    // spontaneous.
    std::function<std::unique_ptr<QEvent>()> make;
    QWidget* target;
    CaptureKind kind;
    std::uint8_t virtualKey;
    ScreenPoint cursor;
    bool forPage;
    // True for a press, false for a release, empty when no key changed state. The release that
    // belongs to an auto-repeat is empty too, because the key is still held.
    std::optional<bool> keyDown;
    ModifierSide modifier;
    // -1 for none, then 0 left, 1 right, 2 middle, 3 back, 4 forward. It is filled in even where
    // the kind is Other, as for a right double click.
    int button;
    bool buttonDown;
  };
  const ScreenPoint at{321, 123};
  const Case kCases[] = {
      {"Q", [] { return Key(QEvent::KeyPress, Qt::Key_Q, kKeyQ); }, child, CaptureKind::KeyDown,
       'Q', kLastCursor, true, true, ModifierSide::None, -1, false},
      {"left Shift elsewhere", [] { return Key(QEvent::KeyPress, Qt::Key_Shift, kKeyLeftShift); },
       &elsewhere, CaptureKind::KeyDown, 0x10, kLastCursor, false, true, ModifierSide::LeftShift,
       -1, false},
      {"right Shift up",
       [] { return Key(QEvent::KeyRelease, Qt::Key_Shift, kKeyRightShift, Qt::ShiftModifier); },
       &page, CaptureKind::Other, 0, kLastCursor, true, false, ModifierSide::RightShift, -1, false},
      {"Alt", [] { return Key(QEvent::KeyPress, Qt::Key_Alt, kKeyLeftAlt); }, child,
       CaptureKind::SystemKeyDown, 0x12, kLastCursor, true, true, ModifierSide::LeftAlt, -1, false},
      {"Alt+Q", [] { return Key(QEvent::KeyPress, Qt::Key_Q, kKeyQ, Qt::AltModifier); }, child,
       CaptureKind::SystemKeyDown, 'Q', kLastCursor, true, true, ModifierSide::None, -1, false},
      {"F10", [] { return Key(QEvent::KeyPress, Qt::Key_F10, kKeyF10); }, child,
       CaptureKind::SystemKeyDown, 0x79, kLastCursor, true, true, ModifierSide::None, -1, false},
      {"a repeat's release",
       [] { return Key(QEvent::KeyRelease, Qt::Key_Q, kKeyQ, Qt::NoModifier, true); }, child,
       CaptureKind::Other, 0, kLastCursor, true, std::nullopt, ModifierSide::None, -1, false},
      {"left press", [] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, child,
       CaptureKind::LeftButtonDown, 0, at, true, std::nullopt, ModifierSide::None, 0, true},
      {"right press elsewhere", [] { return Mouse(QEvent::MouseButtonPress, Qt::RightButton); },
       &elsewhere, CaptureKind::RightButtonDown, 0, at, false, std::nullopt, ModifierSide::None, 1,
       true},
      {"middle press", [] { return Mouse(QEvent::MouseButtonPress, Qt::MiddleButton); }, child,
       CaptureKind::MiddleButtonDown, 0, at, true, std::nullopt, ModifierSide::None, 2, true},
      {"left double click", [] { return Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton); },
       child, CaptureKind::LeftDoubleClick, 0, at, true, std::nullopt, ModifierSide::None, 0, true},
      {"right double click", [] { return Mouse(QEvent::MouseButtonDblClick, Qt::RightButton); },
       child, CaptureKind::Other, 0, at, true, std::nullopt, ModifierSide::None, 1, true},
      {"back press", [] { return Mouse(QEvent::MouseButtonPress, Qt::BackButton); }, child,
       CaptureKind::Other, 0, at, true, std::nullopt, ModifierSide::None, 3, true},
      {"forward release", [] { return Mouse(QEvent::MouseButtonRelease, Qt::ForwardButton); },
       child, CaptureKind::Other, 0, at, true, std::nullopt, ModifierSide::None, 4, false},
      {"move", [] { return Mouse(QEvent::MouseMove, Qt::NoButton); }, child, CaptureKind::MouseMove,
       0, at, true, std::nullopt, ModifierSide::None, -1, false},
      {"wheel",
       [] {
         // The wheel event carries kAt, yet the row expects kLastCursor: a wheel turn does not
         // count as a pointer position.
         return std::make_unique<QWheelEvent>(QPointF(3, 4), kAt, QPoint(), QPoint(0, 120),
                                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                              false);
       },
       child, CaptureKind::Other, 0, kLastCursor, true, std::nullopt, ModifierSide::None, -1,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QEvent> event = c.make();
    // Must come before setSpontaneous: the same event is refused here and read below, so the flag
    // alone makes the difference.
    EXPECT_FALSE(ReadCaptureInput(*c.target, *event, page, kLastCursor))
        << "a copy sent on by the program is not the event itself";
    QSpontaneKeyEvent::setSpontaneous(event.get());
    const std::optional<CaptureInput> input =
        ReadCaptureInput(*c.target, *event, page, kLastCursor);
    // Stops the whole test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(input);
    EXPECT_EQ(input->message.kind, c.kind);
    EXPECT_EQ(input->message.virtualKey, c.virtualKey);
    EXPECT_EQ(input->message.cursor.x, c.cursor.x);
    EXPECT_EQ(input->message.cursor.y, c.cursor.y);
    // Derived from the row's point: x 321 is the event's own, so pointer is true; x 700 is the
    // fallback, so it is false.
    EXPECT_EQ(input->pointer, c.cursor.x == at.x);
    EXPECT_EQ(input->forPage, c.forPage);
    EXPECT_EQ(input->keyDown, c.keyDown);
    EXPECT_EQ(input->modifier, c.modifier);
    EXPECT_EQ(input->button, c.button);
    EXPECT_EQ(input->buttonDown, c.buttonDown);
  }

  // The shortcuts' look at a key press, sent by the program: read wherever it goes.
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  // Left without the spontaneous mark and sent outside the page, and still expected to be read.
  const std::optional<CaptureInput> look = ReadCaptureInput(elsewhere, shortcut, page, kLastCursor);
  ASSERT_TRUE(look);
  EXPECT_TRUE(look->beforeShortcuts);
  // Not KeyDown, so the look itself is not taken for the key press.
  EXPECT_EQ(look->message.kind, CaptureKind::Other);

  // Not input, or not a widget's: nothing for the capture.
  QPaintEvent paint(QRect(0, 0, 1, 1));
  // Marked so that the refusal can only come from the event's type, not from the missing flag.
  QSpontaneKeyEvent::setSpontaneous(&paint);
  EXPECT_FALSE(ReadCaptureInput(*child, paint, page, kLastCursor));
  QObject notAWidget;
  const std::unique_ptr<QEvent> key = Key(QEvent::KeyPress, Qt::Key_Q, kKeyQ);
  // The same spontaneous Q press is read in the table when a widget gets it, so here only the
  // target can be the reason for the refusal.
  QSpontaneKeyEvent::setSpontaneous(key.get());
  EXPECT_FALSE(ReadCaptureInput(notAWidget, *key, page, kLastCursor));
}

// The keys the window tests press are one key in both systems' numbers: the position both
// codes name, and the virtual key a US layout gives it.
TEST(CaptureInputTest, TheTestKeysAreOneKeyInLinuxAndWindowsNumbers) {
  // Both translations must agree on each key, or the window tests would press different keys on
  // the two systems.
  for (const PhysicalKey& key : kTestKeys) {
    SCOPED_TRACE(key.evdevCode);
    EXPECT_EQ(VirtualKeyFromEvdevCode(key.evdevCode), key.windowsVirtualKey);
    EXPECT_EQ(VirtualKeyFromWindowsScanCode(key.windowsScanCode), key.windowsVirtualKey);
  }
}

}  // namespace
}  // namespace quenvar::test

#include "ui/CaptureInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace quenvar {
namespace {

// The button numbers of the sampler's set; others are not tracked.
int SamplerButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 0;
    case Qt::RightButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::BackButton:
      return 3;
    case Qt::ForwardButton:
      return 4;
    default:
      return -1;
  }
}

// Alt itself, F10 and keys pressed with Alt are system keys: the capture takes Alt (left or right)
// out of the window's menu handling, and F10 would otherwise open the menu bar.
bool IsSystemKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Alt || key.key() == Qt::Key_AltGr || key.key() == Qt::Key_F10 ||
         (key.modifiers() & Qt::AltModifier) != 0;
}

// A double click arrives as press, release, double click, release, so the double click stands
// in for the second press; only the left button has a double-click kind of its own (a double
// click on the armed button empties the slot).
CaptureKind MouseKind(const QMouseEvent& mouse) {
  const Qt::MouseButton button = mouse.button();
  switch (mouse.type()) {
    case QEvent::MouseMove:
      return CaptureKind::MouseMove;
    case QEvent::MouseButtonPress:
      if (button == Qt::LeftButton)
        return CaptureKind::LeftButtonDown;
      if (button == Qt::RightButton)
        return CaptureKind::RightButtonDown;
      if (button == Qt::MiddleButton)
        return CaptureKind::MiddleButtonDown;
      return CaptureKind::Other;
    case QEvent::MouseButtonDblClick:
      return button == Qt::LeftButton ? CaptureKind::LeftDoubleClick : CaptureKind::Other;
    default:
      return CaptureKind::Other;
  }
}

// Space and Enter press a focused button; with Ctrl, Alt or Shift they are other keys.
bool PressesButton(const QKeyEvent& key) {
  const bool pressKey =
      key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  return pressKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

int SlotOf(const QWidget& widget, std::span<QPushButton* const> slotButtons) {
  for (std::size_t slot = 0; slot < slotButtons.size(); ++slot)
    if (static_cast<const QWidget*>(slotButtons[slot]) == &widget)
      return static_cast<int>(slot);
  return kNoSlot;
}

}  // namespace

std::optional<CaptureInput> ReadCaptureInput(const QObject& watched, const QEvent& event,
                                             const QWidget& page, ScreenPoint lastCursor,
                                             std::span<QPushButton* const> slotButtons) {
  if (!watched.isWidgetType())
    return std::nullopt;
  if (event.type() == QEvent::ShortcutOverride) {
    CaptureInput input;
    input.beforeShortcuts = true;
    return input;
  }
  if (!event.spontaneous())
    return std::nullopt;
  const auto& widget = static_cast<const QWidget&>(watched);
  CaptureInput input;
  input.forPage = &widget == &page || page.isAncestorOf(&widget);
  input.message.cursor = lastCursor;

  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      const bool press = event.type() == QEvent::KeyPress;
      // The platform's own words for the key: Windows reports the virtual key, X11 and Wayland
      // the physical key, which is translated by its position.
      const NativeKey native{key.nativeScanCode(), key.nativeVirtualKey()};
      if (press || !key.isAutoRepeat()) {
        input.keyDown = press;
        input.modifier = ModifierOfNative(native);
      }
      if (press) {
        input.message.kind = IsSystemKey(key) ? CaptureKind::SystemKeyDown : CaptureKind::KeyDown;
        input.message.virtualKey = VirtualKeyOfNative(native);
        input.message.repeat = key.isAutoRepeat();
        if (PressesButton(key))
          input.message.pressedSlot = SlotOf(widget, slotButtons);
      }
      return input;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      const QPoint at = mouse.globalPosition().toPoint();
      input.message = {MouseKind(mouse), {at.x(), at.y()}, 0};
      input.pointer = true;
      if (event.type() != QEvent::MouseMove) {
        input.button = SamplerButton(mouse.button());
        input.buttonDown = event.type() != QEvent::MouseButtonRelease;
      }
      return input;
    }
    case QEvent::Wheel:
      return input;
    default:
      return std::nullopt;
  }
}

}  // namespace quenvar

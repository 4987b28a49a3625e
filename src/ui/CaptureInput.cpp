#include "ui/CaptureInput.h"

#include <chrono>
#include <cstdint>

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

// The key event a window was last given by the program rather than the platform: the
// accessibility bridge's hand-back, which the window forwards as it is to the widget with the
// focus. Nothing else in the program posts keys to a window. Forgotten when the platform gives a
// window its next key. Known by its address and what it says, since the address is free again
// once the hand-back has been delivered, and a key the program makes later may get it.
struct HandedBackKey {
  const QEvent* event = nullptr;
  QEvent::Type type = QEvent::None;
  int key = 0;
  std::uint32_t scanCode = 0;
  Qt::KeyboardModifiers modifiers;
  std::uint64_t timestamp = 0;

  static HandedBackKey Of(const QKeyEvent& key) {
    return {&key, key.type(), key.key(), key.nativeScanCode(), key.modifiers(), key.timestamp()};
  }
  bool Is(const QEvent& event) const {
    if (&event != this->event)
      return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.type() == type && key.key() == this->key && key.nativeScanCode() == scanCode &&
           key.modifiers() == modifiers && key.timestamp() == timestamp;
  }
};
HandedBackKey g_keyHandedBack;

// A key held down repeats as release and press pairs on X11. Qt flags a pair as a repeat only
// when it finds the press already queued behind the release, which it does not while the
// accessibility bridge holds keys back, nor always under load; its hand-back carries no time of
// its own. A person cannot release a key and press it again this quickly, so such a press is
// taken as the keyboard's repeat whatever its flag says; the pair comes as one, so any other
// key or button between them means a new press.
constexpr std::chrono::milliseconds kRepeatGap{30};

struct KeyRelease {
  std::uint32_t scanCode = 0;
  std::chrono::steady_clock::time_point at;
};
KeyRelease g_lastRelease;  // the last key or button event, when it was a key's release

// Whether the press of `scanCode` is the keyboard's repeat; remembers releases.
bool IsRepeat(const QKeyEvent& key) {
  const auto now = std::chrono::steady_clock::now();
  if (key.type() == QEvent::KeyRelease) {
    g_lastRelease = {key.nativeScanCode(), now};
    return key.isAutoRepeat();
  }
  const bool closeBehind = g_lastRelease.at != std::chrono::steady_clock::time_point{} &&
                           g_lastRelease.scanCode == key.nativeScanCode() &&
                           now - g_lastRelease.at < kRepeatGap;
  if (!closeBehind)
    g_lastRelease = {};
  return key.isAutoRepeat() || closeBehind;
}

bool IsKeyEvent(const QEvent& event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

}  // namespace

bool IsUserInput(const QObject& watched, const QEvent& event) {
  if (watched.isWindowType()) {
    if (IsKeyEvent(event))
      g_keyHandedBack = event.spontaneous()
                            ? HandedBackKey()
                            : HandedBackKey::Of(static_cast<const QKeyEvent&>(event));
    return false;
  }
  if (!watched.isWidgetType())
    return false;
  return event.spontaneous() || (IsKeyEvent(event) && g_keyHandedBack.Is(event));
}

std::optional<CaptureInput> ReadCaptureInput(const QObject& watched, const QEvent& event,
                                             const QWidget& page, ScreenPoint lastCursor,
                                             std::span<QPushButton* const> slotButtons) {
  const bool userInput = IsUserInput(watched, event);
  if (!watched.isWidgetType())
    return std::nullopt;
  if (event.type() == QEvent::ShortcutOverride) {
    CaptureInput input;
    input.beforeShortcuts = true;
    return input;
  }
  if (!userInput)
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
      const bool repeat = IsRepeat(key);
      // The platform's own words for the key: Windows reports the virtual key, X11 and Wayland
      // the physical key, which is translated by its position.
      const NativeKey native{key.nativeScanCode(), key.nativeVirtualKey()};
      if (press || !repeat) {
        input.keyDown = press;
        input.modifier = ModifierOfNative(native);
      }
      if (press) {
        input.message.kind = IsSystemKey(key) ? CaptureKind::SystemKeyDown : CaptureKind::KeyDown;
        input.message.virtualKey = VirtualKeyOfNative(native);
        input.message.repeat = repeat;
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
      if (event.type() != QEvent::MouseMove)
        g_lastRelease = {};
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

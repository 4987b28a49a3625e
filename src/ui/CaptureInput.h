// One Qt input event as the key capture takes it, read in one step: the capture's message with
// its kind, screen point and virtual key (from the event's native codes), and what the event says
// about held keys and buttons for the modifier state and the window-fed button source.
#pragma once

#include <optional>
#include <span>

#include "editing/KeyCapture.h"
#include "editing/KeyTranslation.h"

class QEvent;
class QObject;
class QPushButton;
class QWidget;

namespace quenvar {

struct CaptureInput {
  // A key press on its way to the window's shortcuts (undo, redo) before it is delivered: while
  // the keys belong to the capture it is taken, and comes as a key instead. Nothing else is set.
  bool beforeShortcuts = false;
  CaptureMessage message;  // what PreTranslate is given
  bool forPage = false;    // bound for the page or one of its controls: PreTranslate sees it
  bool pointer = false;    // a mouse event: message.cursor is where the pointer is now
  // A key went down (true) or up (false); none for other events and for the release that ends
  // each auto-repeated press. `modifier` is its side when it is Shift, Ctrl or Alt.
  std::optional<bool> keyDown;
  ModifierSide modifier = ModifierSide::None;
  // A mouse button went down or up: 0 left, 1 right, 2 middle, 3 back, 4 forward; -1 for none
  // (other events and other buttons).
  int button = -1;
  bool buttonDown = false;
};

// Whether `event`, delivered to the widget `watched`, is the user's own input: an event from the
// platform (spontaneous), or a key press or release that Qt's accessibility bridge held back
// while a client of the desktop's accessibility bus (a screen reader) had a look at it and then
// handed back to its window. That hand-back is posted, so it is no longer spontaneous, yet it is
// the user's key, repeats flagged as before; keys and copies that the program sends on are not.
// False for deliveries to anything but a widget. Must see every event an application-wide filter
// sees, window deliveries included: the hand-back is known by its delivery to the window.
bool IsUserInput(const QObject& watched, const QEvent& event);

// The capture's view of `event`, delivered to `watched`; none for events the capture takes no
// notice of. An application-wide filter sees an input event once for its window and again for
// every widget it propagates to: only the user's input (IsUserInput) counts, and of a mouse
// event only the first widget delivery (the copies made for its parents are the program's). The
// shortcuts' look at a key press is read wherever it goes. A key press is a repeat when Qt says
// so, or when it follows the release of the same key too closely for a person's finger (the
// keyboard's repeat that Qt failed to flag).
// Keys and buttons are read wherever they go in the program (the modifier state and the button
// source follow them); the message is for the capture only when `watched` is `page` or inside
// it. A key event's cursor is `lastCursor`, where the pointer was at the last mouse event.
// `slotButtons` are the assignment buttons by slot: Space or Enter sent to one of them (it has
// the keyboard focus) names its slot in the message.
std::optional<CaptureInput> ReadCaptureInput(const QObject& watched, const QEvent& event,
                                             const QWidget& page, ScreenPoint lastCursor,
                                             std::span<QPushButton* const> slotButtons = {});

}  // namespace quenvar

// The legends of the keyboard an X server uses: its core keyboard's keymap and the layout in
// effect (xkbcommon-x11), so a layout switched by the desktop shows at once.
#pragma once

#include <cstdint>
#include <optional>

#include "legends/KeyLegends.h"

struct xcb_connection_t;

namespace quenvar {

// None when the server has no XKB extension or no core keyboard, or this build has no
// xkbcommon-x11.
std::optional<LegendTable> LegendsOfX11Keyboard(xcb_connection_t* connection);

// The first event number of the XKB extension on `connection` (to recognise its keyboard
// notifications among the connection's events); none without the extension.
std::optional<std::uint8_t> XkbFirstEvent(xcb_connection_t* connection);

// Whether an event of the connection says the keymap or the layout in effect changed: a new
// keyboard, a new map, or a state change of the group. `event` is an xcb_generic_event_t.
bool IsKeyboardLayoutEvent(const void* event, std::uint8_t xkbFirstEvent);

}  // namespace quenvar

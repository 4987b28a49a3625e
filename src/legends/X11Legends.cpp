/*
 * Reads the key names of the keyboard an X server uses and recognises the events after which they
 * must be read again. XkbFirstEvent sets up the XKB extension and yields its event number, which
 * the caller hands back to IsKeyboardLayoutEvent. LegendsOfX11Keyboard fetches the core keyboard's
 * keymap and current layout and leaves the naming to LegendsFromKeymap.
 */
#include "legends/X11Legends.h"

#include <memory>

#include <xcb/xcb.h>
// xcb/xkb.h names a member `explicit`, a C++ keyword: it is read as C, under another name.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

namespace quenvar {
namespace {

struct Deleter {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

}  // namespace

std::optional<std::uint8_t> XkbFirstEvent(xcb_connection_t* connection) {
  std::uint8_t firstEvent = 0;
  if (connection == nullptr ||
      !xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
    return std::nullopt;
  }
  return firstEvent;
}

std::optional<LegendTable> LegendsOfX11Keyboard(xcb_connection_t* connection) {
  // Called for its effect, not its number: the xkb_x11 calls below need the extension set up on
  // this connection first.
  if (!XkbFirstEvent(connection))
    return std::nullopt;
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0)
    return std::nullopt;
  std::unique_ptr<xkb_context, Deleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context)
    return std::nullopt;
  xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
  std::unique_ptr<xkb_keymap, Deleter> keymap(xkb_x11_keymap_new_from_device(
      context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap)
    return std::nullopt;
  std::unique_ptr<xkb_state, Deleter> state(
      xkb_x11_state_new_from_device(keymap.get(), connection, device));
  // A keymap without a readable state still gives legends, those of layout 0. The effective layout
  // combines the base, latched and locked groups.
  const xkb_layout_index_t layout =
      state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
  return LegendsFromKeymap(keymap.get(), layout);
}

bool IsKeyboardLayoutEvent(const void* event, std::uint8_t xkbFirstEvent) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  // The top bit only marks an event sent by another client, so it is masked off before comparing.
  if ((generic->response_type & 0x7F) != xkbFirstEvent)
    return false;
  // Every XKB event carries its own type in the byte after the response type.
  const auto xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
  if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
    return true;
  if (xkbType == XCB_XKB_STATE_NOTIFY) {
    // Modifier presses arrive as state notifications too; only a changed group can change the
    // names.
    const auto* state = static_cast<const xcb_xkb_state_notify_event_t*>(event);
    return (state->changed & (XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_BASE |
                              XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK)) != 0;
  }
  return false;
}

}  // namespace quenvar

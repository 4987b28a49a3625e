// Key names that follow a keyboard layout, for display only. The key code table's names stay the
// data (files, the clipboard's JSON, quenvar-cli's default output); a legend is what the key at
// that position prints in a given layout, so a person finds the key they have to press.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

struct xkb_keymap;

namespace quenvar {

// Which names the key buttons show.
enum class LegendChoice {
  AsKeyboard,  // the layout of the keyboard in front of the user
  Japanese,    // a JIS keyboard (xkb layout "jp")
  English,     // a US keyboard (xkb layout "us")
  Design,      // the adaptor's own names, as the key code table has them
};

// Names of our own for keys that print no character. A template holds %1 where the character
// goes (a dead key's accent).
inline constexpr std::string_view kHenkanLegend = QUENVAR_TR_NOOP("Quenvar", "変換");
inline constexpr std::string_view kMuhenkanLegend = QUENVAR_TR_NOOP("Quenvar", "無変換");
inline constexpr std::string_view kKanaLegend = QUENVAR_TR_NOOP("Quenvar", "かな");
inline constexpr std::string_view kHankakuZenkakuLegend = QUENVAR_TR_NOOP("Quenvar", "半角/全角");
inline constexpr std::string_view kEisuLegend = QUENVAR_TR_NOOP("Quenvar", "英数");
inline constexpr std::string_view kDeadKeyLegend = QUENVAR_TR_NOOP("Quenvar", "デッド %1");

// What one key shows: its characters ("Q", "@ `", "; +"), or a name of our own (`name`, with
// `characters` in its %1).
struct KeyLegend {
  std::string characters;  // UTF-8
  std::string_view name;   // empty, or one of the k...Legend texts above
  bool operator==(const KeyLegend&) const = default;
};

// The legend as plain text in the source language: `characters`, or `name` with %1 filled in.
std::string LegendText(const KeyLegend& legend);

// The legends of one layout, by key code. Codes without one (modifiers, arrows, F-keys, the
// keypad, mouse buttons, keys the layout leaves empty) keep the key code table's name.
class LegendTable {
 public:
  const KeyLegend* Find(Byte code) const;
  void Set(Byte code, KeyLegend legend) { m_legends[code] = std::move(legend); }
  bool operator==(const LegendTable&) const = default;

 private:
  std::array<std::optional<KeyLegend>, 256> m_legends{};
};

// The kernel's position of the key that sends key code (HID usage) `code`: the evdev key code of
// the kernel's HID keyboard table. None for codes that are no key of a keyboard.
std::optional<std::uint16_t> EvdevCodeOfKeyCode(Byte code);

// The legends of layout `layout` of `keymap` (xkbcommon). Only the keys that print characters
// and the Japanese keys get one; levels 1 and 2 are shown, AltGr levels are not.
LegendTable LegendsFromKeymap(xkb_keymap* keymap, std::uint32_t layout);

// The legends of an xkb layout by name ("us", "jp", "de"; `variant` may be empty), compiled from
// the installed xkb data. None when the layout is unknown there or this build has no xkbcommon.
std::optional<LegendTable> LegendsFromLayoutName(std::string_view layout,
                                                 std::string_view variant = {});

// The layout and variant that the system names where no display says (Wayland, no display):
// XKB_DEFAULT_LAYOUT and XKB_DEFAULT_VARIANT, else the system keyboard configuration
// (/etc/default/keyboard, which `localectl` writes on Debian). None when neither names one.
struct LayoutName {
  std::string layout;
  std::string variant;
};
std::optional<LayoutName> SystemLayoutName(
    const char* keyboardConfigPath = "/etc/default/keyboard");

}  // namespace quenvar

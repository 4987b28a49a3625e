#include "legends/KeyLegends.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#if QUENVAR_WITH_XKB
#include <xkbcommon/xkbcommon.h>
#endif

namespace quenvar {
namespace {

// The kernel's HID keyboard table (usage → evdev key code) for the usages 0x00..0x8F, as
// drivers/hid/hid-input.c has it; 0 where the kernel has no key.
// clang-format off
constexpr std::uint8_t kEvdevOfUsage[0x90] = {
      0,  0,  0,  0, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38,
     50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  2,  3,
      4,  5,  6,  7,  8,  9, 10, 11, 28,  1, 14, 15, 57, 12, 13, 26,
     27, 43, 43, 39, 40, 41, 51, 52, 53, 58, 59, 60, 61, 62, 63, 64,
     65, 66, 67, 68, 87, 88, 99, 70,119,110,102,104,111,107,109,106,
    105,108,103, 69, 98, 55, 74, 78, 96, 79, 80, 81, 75, 76, 77, 71,
     72, 73, 82, 83, 86,127,116,117,183,184,185,186,187,188,189,190,
    191,192,193,194,134,138,130,132,128,129,131,137,133,135,136,113,
    115,114,  0,  0,  0,121,  0, 89, 93,124, 92, 94, 95,  0,  0,  0,
};
// The modifiers 0xE0..0xE7: left Ctrl, Shift, Alt, Meta, then the right ones.
constexpr std::uint8_t kEvdevOfModifier[8] = {29, 42, 56, 125, 97, 54, 100, 126};
// clang-format on
static_assert(kEvdevOfUsage[0x04] == 30 && kEvdevOfUsage[0x35] == 41 && kEvdevOfUsage[0x89] == 124);

constexpr std::uint16_t kEvdevYen = 124;

// The codes whose name follows the layout: the keys that print characters (letters, digits,
// punctuation) and the Japanese keys. 0x32 (the ISO key beside Enter, the same position as 0x31)
// and 0x64 (the adaptor's "Macro") keep the table's names; so do Enter, Esc, Backspace, Tab and
// Space, which print the same everywhere.
constexpr bool FollowsLayout(Byte code) {
  return (code >= 0x04 && code <= 0x27) || (code >= 0x2D && code <= 0x31) ||
         (code >= 0x33 && code <= 0x38) || (code >= 0x87 && code <= 0x8B);
}

#if QUENVAR_WITH_XKB
struct ContextDeleter {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

xkb_keysym_t SymAt(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout,
                   xkb_level_index_t level) {
  const xkb_keysym_t* syms = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &syms);
  return count == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

// The character a keysym types, when it types one that can be shown.
std::string Printable(xkb_keysym_t sym) {
  char buffer[16] = {};
  if (sym == XKB_KEY_NoSymbol || xkb_keysym_to_utf8(sym, buffer, sizeof buffer) <= 1)
    return {};
  const auto first = static_cast<unsigned char>(buffer[0]);
  if (first < 0x20 || first == 0x7F)
    return {};
  return buffer;
}

// The accent a dead key puts on the next letter, as a character that stands alone.
std::string DeadKeyAccent(xkb_keysym_t sym) {
  struct Accent {
    xkb_keysym_t sym;
    const char* text;
  };
  constexpr Accent kAccents[] = {
      {XKB_KEY_dead_grave, "`"},      {XKB_KEY_dead_acute, "´"},
      {XKB_KEY_dead_circumflex, "^"}, {XKB_KEY_dead_tilde, "~"},
      {XKB_KEY_dead_macron, "¯"},     {XKB_KEY_dead_breve, "˘"},
      {XKB_KEY_dead_abovedot, "˙"},   {XKB_KEY_dead_diaeresis, "¨"},
      {XKB_KEY_dead_abovering, "˚"},  {XKB_KEY_dead_doubleacute, "˝"},
      {XKB_KEY_dead_caron, "ˇ"},      {XKB_KEY_dead_cedilla, "¸"},
      {XKB_KEY_dead_ogonek, "˛"},
  };
  for (const auto& accent : kAccents)
    if (accent.sym == sym)
      return accent.text;
  char name[64] = {};
  xkb_keysym_get_name(sym, name, sizeof name);
  const std::string_view full = name;
  return std::string(full.starts_with("dead_") ? full.substr(5) : full);
}

bool IsDeadKey(xkb_keysym_t sym) {
  return sym >= XKB_KEY_dead_grave && sym <= 0xFE8F;
}

std::string_view NameOfJapaneseKey(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_Henkan_Mode:
      return kHenkanLegend;
    case XKB_KEY_Muhenkan:
      return kMuhenkanLegend;
    case XKB_KEY_Hiragana_Katakana:
    case XKB_KEY_Hiragana:
    case XKB_KEY_Katakana:
    case XKB_KEY_Kana_Shift:
      return kKanaLegend;
    case XKB_KEY_Zenkaku_Hankaku:
    case XKB_KEY_Zenkaku:
    case XKB_KEY_Hankaku:
      return kHankakuZenkakuLegend;
    case XKB_KEY_Eisu_toggle:
    case XKB_KEY_Eisu_Shift:
      return kEisuLegend;
    default:
      return {};
  }
}

std::optional<KeyLegend> LegendOfKey(xkb_keymap* keymap, std::uint16_t evdevCode,
                                     xkb_layout_index_t layout) {
  const xkb_keycode_t key = evdevCode + 8u;
  if (layout >= xkb_keymap_num_layouts_for_key(keymap, key))
    layout = 0;
  const xkb_keysym_t first = SymAt(keymap, key, layout, 0);
  const xkb_keysym_t second = SymAt(keymap, key, layout, 1);
  if (const auto name = NameOfJapaneseKey(first); !name.empty())
    return KeyLegend{{}, name};
  if (IsDeadKey(first))
    return KeyLegend{DeadKeyAccent(first), kDeadKeyLegend};
  std::string shown = Printable(first);
  if (shown.empty())
    return std::nullopt;
  // The Japanese layouts give the Yen key the backslash of the Ro key; its cap says ¥.
  if (evdevCode == kEvdevYen && first == XKB_KEY_backslash)
    shown = "¥";
  // A letter whose shifted level is its capital shows the capital alone, as keycaps print it.
  if (const xkb_keysym_t upper = xkb_keysym_to_upper(first); upper != first && upper == second)
    if (auto capital = Printable(upper); !capital.empty())
      return KeyLegend{std::move(capital), {}};
  const std::string shifted = IsDeadKey(second) ? DeadKeyAccent(second) : Printable(second);
  if (!shifted.empty() && shifted != shown)
    shown += " " + shifted;
  return KeyLegend{shown, {}};
}
#endif

}  // namespace

std::string LegendText(const KeyLegend& legend) {
  if (legend.name.empty())
    return legend.characters;
  std::string text(legend.name);
  if (const auto at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, legend.characters);
  return text;
}

const KeyLegend* LegendTable::Find(Byte code) const {
  const auto& legend = m_legends[code];
  return legend ? &*legend : nullptr;
}

std::optional<std::uint16_t> EvdevCodeOfKeyCode(Byte code) {
  std::uint16_t evdev = 0;
  if (code < std::size(kEvdevOfUsage))
    evdev = kEvdevOfUsage[code];
  else if (code >= 0xE0 && code <= 0xE7)
    evdev = kEvdevOfModifier[code - 0xE0];
  if (evdev == 0)
    return std::nullopt;
  return evdev;
}

LegendTable LegendsFromKeymap([[maybe_unused]] xkb_keymap* keymap,
                              [[maybe_unused]] std::uint32_t layout) {
  LegendTable table;
#if QUENVAR_WITH_XKB
  for (unsigned code = 0; code < 256; ++code) {
    const auto byte = static_cast<Byte>(code);
    if (!FollowsLayout(byte))
      continue;
    if (const auto evdev = EvdevCodeOfKeyCode(byte))
      if (auto legend = LegendOfKey(keymap, *evdev, layout))
        table.Set(byte, std::move(*legend));
  }
#endif
  return table;
}

std::optional<LegendTable> LegendsFromLayoutName([[maybe_unused]] std::string_view layout,
                                                 [[maybe_unused]] std::string_view variant) {
#if QUENVAR_WITH_XKB
  // The environment's XKB_DEFAULT_* must not change what a named layout means.
  std::unique_ptr<xkb_context, ContextDeleter> context(
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  if (!context)
    return std::nullopt;
  xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
  const std::string layoutText(layout);
  const std::string variantText(variant);
  const xkb_rule_names names{"evdev", "pc105", layoutText.c_str(), variantText.c_str(), ""};
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap)
    return std::nullopt;
  return LegendsFromKeymap(keymap.get(), 0);
#else
  return std::nullopt;
#endif
}

namespace {

// The first entry of a comma-separated list ("jp,us" → "jp").
std::string FirstOf(std::string_view list) {
  return std::string(list.substr(0, list.find(',')));
}

// The value of KEY="value" (or KEY=value) in a shell-style configuration file.
std::string ConfigValue(const std::string& text, std::string_view key) {
  std::size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    const bool lineStart = at == 0 || text[at - 1] == '\n';
    const std::size_t valueAt = at + key.size();
    if (lineStart && valueAt < text.size() && text[valueAt] == '=') {
      std::string value = text.substr(valueAt + 1, text.find('\n', valueAt) - valueAt - 1);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
    at = valueAt;
  }
  return {};
}

}  // namespace

std::optional<LayoutName> SystemLayoutName(const char* keyboardConfigPath) {
  if (const char* layout = std::getenv("XKB_DEFAULT_LAYOUT"); layout && *layout) {
    const char* variant = std::getenv("XKB_DEFAULT_VARIANT");
    return LayoutName{FirstOf(layout), variant ? FirstOf(variant) : std::string()};
  }
  std::ifstream file(keyboardConfigPath);
  if (!file)
    return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string layout = FirstOf(ConfigValue(text, "XKBLAYOUT"));
  if (layout.empty())
    return std::nullopt;
  return LayoutName{layout, FirstOf(ConfigValue(text, "XKBVARIANT"))};
}

}  // namespace quenvar

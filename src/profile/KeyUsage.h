// The tooltip of an assignment button: the key's name and where else in the mode the key is used.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

// Between the key's name and the list of profiles, and between two slots of one profile.
inline constexpr std::string_view kKeyUsageDash = " — ";
inline constexpr std::string_view kKeyUsageSlotJoin = "・";

// The texts of the 37 slots of one profile, UTF-8. The text of a slot is:
// - the key's name as the button shows it ("0x66"-style hexadecimal for a code without a name);
// - then, when other profiles of the block hold the same key code in any slot, " — " and those
//   profiles in tab order, each as "Fn: " and the labels of its slots in that mode that hold the
//   code, joined by "・"; a slot whose label is blank in the mode shows as "#" and its number.
//   "Q — F3: ○-1, F7: △"; "Q" alone when no other profile uses Q.
// An empty slot (no key, 0x03) gives an empty text: there is no key to tell about, and every
// profile has empty slots. Other slots of the same profile are not listed.
//
// A page asks for all 37 on every redraw, so Compute makes one pass over the other eleven records
// for all slots together and writes the texts into a buffer of its own: it never allocates.
class KeyUsageTexts {
 public:
  // Widths of the pieces a text is made of, in bytes: each is copied whole, so that a copy is a
  // few wide moves instead of a call. The longest key name is 12 bytes ("スペース"), the longest
  // tab heading 10 (" — F12: "), the longest label with its join 21 ("・タッチパッド").
  static constexpr std::size_t kNameWidth = 16;
  static constexpr std::size_t kHeadingWidth = 16;
  static constexpr std::size_t kLabelWidth = 32;
  // Every slot of the other eleven profiles can add one heading and one label to one text.
  static constexpr std::size_t kBufferSize =
      std::size_t{kSlotCount} * kNameWidth +
      std::size_t{kProfileCount - 1} * kSlotCount * (kHeadingWidth + kLabelWidth);

  // Computes the texts of profile `tab` (0..11) of the mode block `block`, labelled as in `mode`.
  // A tab out of range gives empty texts.
  void Compute(std::span<const Byte, kBlockSize> block, int mode, int tab);
  // The text of `slot` after the last Compute, valid until the next; empty for a slot out of
  // range.
  std::string_view Text(int slot) const;

 private:
  std::array<std::string_view, kSlotCount> m_texts{};
  std::array<char, kBufferSize> m_buffer{};
};

// The text of one slot, as above: for a tooltip computed when it is about to be shown.
std::string KeyUsageText(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot);

}  // namespace quenvar

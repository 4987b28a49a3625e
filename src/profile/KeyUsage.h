// The tooltip of an assignment button: the key's name and where else in the mode the key is used.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"

namespace quenvar {

// Between the key's name and the list of profiles, and between two slots of one profile.
inline constexpr std::string_view kKeyUsageDash = " — ";
inline constexpr std::string_view kKeyUsageSlotJoin = "・";

// The text for the slot `slot` of profile `tab` in the mode block `block` of mode `mode`, UTF-8:
// - the key's name as the button shows it ("0x66"-style hexadecimal for a code without a name);
// - then, when other profiles of the block hold the same key code in any slot, " — " and those
//   profiles in tab order, each as "Fn: " and the labels of its slots in that mode that hold the
//   code, joined by "・"; a slot whose label is blank in the mode shows as "#" and its number.
//   "Q — F3: ○-1, F7: △"; "Q" alone when no other profile uses Q.
// An empty slot (no key, 0x03) gives an empty text: there is no key to tell about, and every
// profile has empty slots. Other slots of the same profile are not listed.
// Cost: one pass over the other eleven records, no allocation beyond the text itself.
std::string KeyUsageText(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot);

}  // namespace quenvar

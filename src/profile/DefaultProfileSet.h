// The factory image: what a new adaptor holds, what the editor starts from, what Default and
// Reset restore.
#pragma once

#include <array>

#include "profile/ProfileSet.h"

namespace quenvar {

// The factory record of modes 0, 2 and 3, byte for byte.
inline constexpr std::array<Byte, kRecordSize> kFactoryRecord = {
    0x1F, 0x00, 0x20, 0x00, 0x1E, 0x00, 0x21, 0x00, 0x28, 0x00, 0x17, 0x00, 0xE1, 0x00, 0x39, 0x00,
    0x19, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x03, 0x00, 0x2C, 0x00, 0x09, 0x00, 0x15, 0x00, 0x2B, 0x00,
    0xE9, 0x00, 0xE8, 0x00, 0x1A, 0x00, 0x16, 0x00, 0x04, 0x00, 0x07, 0x00, 0x22, 0x00, 0x23, 0x00,
    0x24, 0x00, 0x25, 0x00, 0xE0, 0x00, 0x52, 0x00, 0x51, 0x00, 0x50, 0x00, 0x4F, 0x00, 0x14, 0x00,
    0x08, 0x00, 0x0C, 0x00, 0x12, 0x00, 0x0E, 0x00, 0x0F, 0x00, 0x19, 0xC6,
};

// Mode 1 ("PS4") differs in two slots: slot 5 holds "U" instead of "T", and slot 11 (the touch
// pad, labelled only in mode 1) holds "T" instead of no key.
inline constexpr int kMode1ChangedSlot5 = 5;
inline constexpr Byte kMode1Slot5Key = 0x18;  // "U"
inline constexpr int kMode1ChangedSlot11 = 11;
inline constexpr Byte kMode1Slot11Key = 0x17;  // "T"

constexpr ProfileSet MakeDefaultProfileSet() {
  ProfileSet set;
  for (int mode = 0; mode < kModeCount; ++mode) {
    for (int tab = 0; tab < kProfileCount; ++tab) {
      const ProfileRecord record = set.Record(mode, tab);
      for (std::size_t i = 0; i < kRecordSize; ++i)
        record.bytes()[i] = kFactoryRecord[i];
      if (mode == 1) {
        record.setKeyCode(kMode1ChangedSlot5, kMode1Slot5Key);
        record.setKeyCode(kMode1ChangedSlot11, kMode1Slot11Key);
      }
    }
    // Bytes 912..1023 of every block stay 0.
  }
  return set;
}

inline constexpr ProfileSet kDefaultProfileSet = MakeDefaultProfileSet();

// The factory image as a whole set, and the factory block of one mode.
inline const ProfileSet& DefaultProfileSet() {
  return kDefaultProfileSet;
}
inline ModeBlock DefaultModeBlock(int mode) {
  return kDefaultProfileSet.Block(mode);
}

static_assert(kDefaultProfileSet.bytes[0] == 0x1F, "the file's validity mark");
static_assert(kDefaultProfileSet.bytes[1034] == 0x18 && kDefaultProfileSet.bytes[1046] == 0x17);

}  // namespace quenvar

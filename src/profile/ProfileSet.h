// The byte image that the editor edits, a profile file holds and the adaptor keeps in flash.
//
// Every field is one unsigned byte, so there is no byte order to care about. The same bytes are
// used in the editor, the file and the adaptor without conversion. Fields are read and written
// byte by byte through offsets; no packed structs or bit-fields, whose layout is the compiler's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quenvar {

using Byte = std::uint8_t;

inline constexpr int kModeCount = 4;      // 0 "PS3", 1 "PS4", 2 and 3 without a selector item
inline constexpr int kProfileCount = 12;  // F1..F12, tab index 0..11
inline constexpr int kSlotCount = 37;     // controller inputs of one profile
inline constexpr int kNoSlot = -1;        // no slot: none armed or hovered, a record-wide finding

inline constexpr std::size_t kSlotAssignmentSize = 2;  // key code, turbo
inline constexpr std::size_t kRecordSize = 76;         // 37 slot pairs, dead zone, options
inline constexpr std::size_t kRecordsSize =
    kRecordSize * kProfileCount;                 // 912: the checksummed part
inline constexpr std::size_t kBlockSize = 1024;  // twelve records and 112 opaque bytes
inline constexpr std::size_t kSetSize = kBlockSize * kModeCount;  // 4096: a whole profile file

// How the command line, the JSON texts and the backups' names call a mode: "PS3", "PS4",
// "mode 2", "mode 3".
inline std::string ModeName(int mode) {
  switch (mode) {
    case 0:
      return "PS3";
    case 1:
      return "PS4";
    default:
      return "mode " + std::to_string(mode);
  }
}

// Offsets inside a record.
inline constexpr std::size_t kDeadZoneByte = 74;  // 5 x level for levels 1..9
inline constexpr std::size_t kOptionsByte =
    75;  // bit 7 right stick, bit 6 invert Y, bits 0-3 sensitivity

// Bits of the options byte. Bits 4 and 5 belong to nothing and are never changed.
inline constexpr Byte kRightStickBit = 0x80;
inline constexpr Byte kInvertYBit = 0x40;
inline constexpr Byte kSensitivityMask = 0x0F;
inline constexpr Byte kUnusedOptionBits = 0x30;  // bits 4 and 5: kept, never set

inline constexpr Byte kNoKey = 0x03;  // key code of a slot without a key

static_assert(kSlotCount * kSlotAssignmentSize == kDeadZoneByte);
static_assert(kOptionsByte + 1 == kRecordSize);
static_assert(kRecordsSize == 912);
static_assert(kRecordsSize <= kBlockSize);
static_assert(kSetSize == 4096);

// Offset of the record of profile `tab` inside a mode block.
constexpr std::size_t RecordOffset(int tab) {
  return static_cast<std::size_t>(tab) * kRecordSize;
}
// Offset of the mode block `mode` inside the set.
constexpr std::size_t BlockOffset(int mode) {
  return static_cast<std::size_t>(mode) * kBlockSize;
}
// Offsets of a slot's two bytes inside a record.
constexpr std::size_t KeyCodeOffset(int slot) {
  return static_cast<std::size_t>(slot) * 2;
}
constexpr std::size_t TurboOffset(int slot) {
  return static_cast<std::size_t>(slot) * 2 + 1;
}

// Rapid-fire setting of a slot. A file or the adaptor may bring values of 3 and more; they stay
// in the byte as they are.
enum class TurboMode : Byte { None = 0, Hold = 1, Rapid = 2 };

struct SlotAssignment {
  Byte keyCode = kNoKey;
  Byte turbo = 0;
  friend constexpr bool operator==(const SlotAssignment&, const SlotAssignment&) = default;
};

// Readings of the dead-zone and sensitivity bytes: a level 1..9, or none.
// A dead-zone byte reads as its whole fives, at most 9: 0..4 none, 5..9 level 1, 45.. level 9.
constexpr std::optional<int> DeadZoneLevel(Byte deadZone) {
  const int level = deadZone / 5 > 9 ? 9 : deadZone / 5;
  if (level == 0)
    return std::nullopt;
  return level;
}
// Bits 0..3 of the options byte; 0 and 10..15 read as none.
constexpr std::optional<int> SensitivityLevel(Byte options) {
  const int level = options & kSensitivityMask;
  if (level < 1 || level > 9)
    return std::nullopt;
  return level;
}

// A view of one 76-byte record inside a block or set. `ByteT` is `Byte` for a writable view
// and `const Byte` for a read-only one. The view does not own the bytes.
template <typename ByteT>
class BasicProfileRecord {
 public:
  explicit constexpr BasicProfileRecord(std::span<ByteT, kRecordSize> bytes) : m_bytes(bytes) {}

  constexpr std::span<ByteT, kRecordSize> bytes() const { return m_bytes; }

  constexpr Byte keyCode(int slot) const { return m_bytes[KeyCodeOffset(slot)]; }
  constexpr Byte turbo(int slot) const { return m_bytes[TurboOffset(slot)]; }
  constexpr SlotAssignment slot(int slot) const { return {keyCode(slot), turbo(slot)}; }
  constexpr Byte deadZone() const { return m_bytes[kDeadZoneByte]; }
  constexpr Byte options() const { return m_bytes[kOptionsByte]; }
  constexpr bool rightStick() const { return (options() & kRightStickBit) != 0; }
  constexpr bool invertY() const { return (options() & kInvertYBit) != 0; }
  constexpr Byte sensitivity() const { return options() & kSensitivityMask; }

  // Writers change only their own byte or bits.
  constexpr void setKeyCode(int slot, Byte code) const { m_bytes[KeyCodeOffset(slot)] = code; }
  constexpr void setTurbo(int slot, Byte turbo) const { m_bytes[TurboOffset(slot)] = turbo; }
  constexpr void setSlot(int slot, SlotAssignment a) const {
    setKeyCode(slot, a.keyCode);
    setTurbo(slot, a.turbo);
  }
  constexpr void setDeadZone(Byte value) const { m_bytes[kDeadZoneByte] = value; }
  constexpr void setOptions(Byte value) const { m_bytes[kOptionsByte] = value; }
  constexpr void setRightStick(bool on) const { SetBits(kRightStickBit, on); }
  constexpr void setInvertY(bool on) const { SetBits(kInvertYBit, on); }
  // Replaces bits 0..3 with the low four bits of `level`; bits 4..7 are kept.
  constexpr void setSensitivity(Byte level) const {
    setOptions(static_cast<Byte>((options() & ~kSensitivityMask) | (level & kSensitivityMask)));
  }

 private:
  constexpr void SetBits(Byte mask, bool on) const {
    setOptions(static_cast<Byte>(on ? (options() | mask) : (options() & ~mask)));
  }
  std::span<ByteT, kRecordSize> m_bytes;
};

using ProfileRecord = BasicProfileRecord<Byte>;
using ConstProfileRecord = BasicProfileRecord<const Byte>;

// One console mode's 1024 bytes: twelve records, then 112 bytes that nothing interprets and that
// travel unchanged between files, the editor and the adaptor.
struct ModeBlock {
  std::array<Byte, kBlockSize> bytes{};

  constexpr ProfileRecord Record(int tab) {
    return ProfileRecord(
        std::span<Byte, kBlockSize>(bytes).subspan(RecordOffset(tab)).first<kRecordSize>());
  }
  constexpr ConstProfileRecord Record(int tab) const {
    return ConstProfileRecord(
        std::span<const Byte, kBlockSize>(bytes).subspan(RecordOffset(tab)).first<kRecordSize>());
  }
  friend constexpr bool operator==(const ModeBlock&, const ModeBlock&) = default;
};
static_assert(sizeof(ModeBlock) == kBlockSize);

// The four mode blocks; block m starts at byte m x 1024.
struct ProfileSet {
  std::array<Byte, kSetSize> bytes{};

  constexpr std::span<Byte, kBlockSize> BlockBytes(int mode) {
    return std::span<Byte, kSetSize>(bytes).subspan(BlockOffset(mode)).first<kBlockSize>();
  }
  constexpr std::span<const Byte, kBlockSize> BlockBytes(int mode) const {
    return std::span<const Byte, kSetSize>(bytes).subspan(BlockOffset(mode)).first<kBlockSize>();
  }
  constexpr ModeBlock Block(int mode) const {
    ModeBlock block;
    const auto src = BlockBytes(mode);
    for (std::size_t i = 0; i < kBlockSize; ++i)
      block.bytes[i] = src[i];
    return block;
  }
  constexpr void SetBlock(int mode, const ModeBlock& block) {
    const auto dst = BlockBytes(mode);
    for (std::size_t i = 0; i < kBlockSize; ++i)
      dst[i] = block.bytes[i];
  }
  constexpr ProfileRecord Record(int mode, int tab) {
    return ProfileRecord(BlockBytes(mode).subspan(RecordOffset(tab)).first<kRecordSize>());
  }
  constexpr ConstProfileRecord Record(int mode, int tab) const {
    return ConstProfileRecord(BlockBytes(mode).subspan(RecordOffset(tab)).first<kRecordSize>());
  }
  friend constexpr bool operator==(const ProfileSet&, const ProfileSet&) = default;
};
static_assert(sizeof(ProfileSet) == kSetSize);

}  // namespace quenvar

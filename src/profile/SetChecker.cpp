#include "profile/SetChecker.h"

#include <array>
#include <fstream>

#include "profile/KeyCodeTable.h"

namespace quenvar {
namespace {

constexpr int kFirstByteMode = 0;  // byte 0 of the set is slot 0 of F1 in mode 0
constexpr int kFirstByteTab = 0;
constexpr int kFirstByteSlot = 0;
constexpr Byte kHighestTurbo = static_cast<Byte>(TurboMode::Rapid);

constexpr std::size_t kByteValues = 256;

// Which of the 256 codes have a row, built once from the key code table: the checker looks up
// every slot of every profile.
const std::array<bool, kByteValues>& RowTable() {
  static const std::array<bool, kByteValues> table = [] {
    std::array<bool, kByteValues> rows{};
    for (const KeyCodeRow& row : KeyCodeTable())
      rows[row.keyCode & 0xFF] = true;
    return rows;
  }();
  return table;
}

void CheckRecord(const ConstProfileRecord& record, int mode, int tab,
                 std::vector<SetFinding>& findings) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Byte code = record.keyCode(slot);
    if (code != kNoKey) {
      for (int earlier = 0; earlier < slot; ++earlier) {
        if (record.keyCode(earlier) == code) {
          findings.push_back({FindingKind::DuplicateKey, mode, tab, slot, code, earlier});
          break;
        }
      }
    }
    if (!HasKeyCodeRow(code))
      findings.push_back({FindingKind::UnknownKeyCode, mode, tab, slot, code, kNoSlot});
    if (record.turbo(slot) > kHighestTurbo) {
      findings.push_back(
          {FindingKind::TurboOutOfRange, mode, tab, slot, record.turbo(slot), kNoSlot});
    }
  }
  if (!DeadZoneLevel(record.deadZone())) {
    findings.push_back(
        {FindingKind::DeadZoneNoLevel, mode, tab, kNoSlot, record.deadZone(), kNoSlot});
  }
  if (!SensitivityLevel(record.options())) {
    findings.push_back(
        {FindingKind::SensitivityNoLevel, mode, tab, kNoSlot, record.options(), kNoSlot});
  }
  if ((record.options() & kUnusedOptionBits) != 0) {
    findings.push_back(
        {FindingKind::UnusedOptionBits, mode, tab, kNoSlot, record.options(), kNoSlot});
  }
}

}  // namespace

bool HasKeyCodeRow(Byte code) {
  return RowTable()[code];
}

std::vector<SetFinding> CheckProfileSet(const ProfileSet& set, std::optional<int> onlyMode) {
  std::vector<SetFinding> findings;
  if (set.bytes[0] < kMinFirstByte) {
    findings.push_back({FindingKind::FirstByte, kFirstByteMode, kFirstByteTab, kFirstByteSlot,
                        set.bytes[0], kNoSlot});
  }
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (onlyMode && *onlyMode != mode)
      continue;
    for (int tab = 0; tab < kProfileCount; ++tab)
      CheckRecord(set.Record(mode, tab), mode, tab, findings);
  }
  return findings;
}

FileResult LoadSetForCheck(const std::filesystem::path& path, ProfileSet& out) {
  const FileResult loaded = LoadProfileFile(path, out, LoadAccess::ReadOnly);
  if (loaded.status != FileStatus::WrongFormat)
    return loaded;
  // The loader refuses a short file and a low first byte alike. It has just opened and read
  // this path as a regular file, so read its first 4096 bytes again and tell the two apart.
  std::ifstream in(path, std::ios::binary);
  ProfileSet bytes;
  in.read(reinterpret_cast<char*>(bytes.bytes.data()), static_cast<std::streamsize>(kSetSize));
  if (in.gcount() != static_cast<std::streamsize>(kSetSize))
    return loaded;
  out = bytes;
  return {};
}

}  // namespace quenvar

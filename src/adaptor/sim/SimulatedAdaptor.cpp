/*
 * Plays the adaptor's side of the report exchange against a flash image held in memory. Each send
 * or fetch is first counted, which may pull the adaptor out, then takes its time, is checked
 * against the handle and ends up in the transcript. A send accepted by Receive either fills the
 * staging block or runs a command, and a command's answer waits in m_reply for GetInputReport to
 * copy out. Storing a block takes an erase, a full block of data reports and a write, in that
 * order.
 */
#include "adaptor/sim/SimulatedAdaptor.h"

#include <iterator>
#include <utility>

#include "profile/DefaultProfileSet.h"

namespace quenvar {

namespace {

// The device's own map of its flash: where each mode's area starts.
struct FlashArea {
  int mode;
  std::uint32_t base;
};
// The bases are not evenly spaced: mode 0 to mode 1 is 0x800, the later steps are 0x400. An
// address therefore has to be looked up here and cannot be computed from the mode.
constexpr FlashArea kFlashAreas[] = {
    {0, 0x08007800},
    {1, 0x08008000},
    {2, 0x08008400},
    {3, 0x08008800},
};
static_assert(std::size(kFlashAreas) == kModeCount);

// Frame and fields as the device sees them.
constexpr std::size_t kFrameStartAt = 1;
constexpr std::size_t kCodeAt = 2;
constexpr std::size_t kMarkAt = 3;
constexpr std::size_t kComplementAt = 4;
constexpr std::size_t kParameterAt = 5;  // bytes 5..8
constexpr std::size_t kDataAt = 1;       // bytes 1..8 of a data report
constexpr std::size_t kDataBytes = 8;
constexpr std::size_t kBlockReports = kBlockSize / kDataBytes;
constexpr std::size_t kSumAt = 5;       // checksum reply bytes 5..8
constexpr std::size_t kBusyAt = 9;      // checksum reply busy flag
constexpr std::size_t kVersionAt = 7;   // version reply bytes 7, 8
constexpr std::size_t kReadDataAt = 5;  // read reply bytes 5..20
constexpr std::size_t kReadBytes = 16;
constexpr Byte kVersion[2] = {0x00, 0x0E};

constexpr Byte kCmdVersion = 0xE1;
constexpr Byte kCmdKeepAlive = 0xE2;
constexpr Byte kCmdErase = 0xE3;
constexpr Byte kCmdWrite = 0xE4;
constexpr Byte kCmdChecksum = 0xE5;
constexpr Byte kCmdRead = 0xE6;

constexpr char kDeniedText[] = "Permission denied";
constexpr char kAbsentText[] = "No such device";
constexpr char kDeniedPathPrefix[] = "sim:denied-";
constexpr char kForeignPathPrefix[] = "sim:keyboard-";
constexpr char kOutputPathText[] = "simulated";

// The parameter is little-endian: bytes 00 84 00 08 give 0x08008400, the base of mode 2.
std::uint32_t Parameter(std::span<const Byte, kOutReportSize> report) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(report[kParameterAt + i]) << (8 * i);
  }
  return value;
}

// Only the exact start of an area matches. 0x08008410 lies inside mode 2's area but gives nullopt,
// so a write there stores nothing and the checksum after it sums nothing.
std::optional<int> AreaAt(std::uint32_t address) {
  for (const FlashArea& area : kFlashAreas) {
    if (address == area.base)
      return area.mode;
  }
  return std::nullopt;
}

}  // namespace

SimulatedAdaptor::SimulatedAdaptor() : m_flash(DefaultProfileSet()) {}

SimulatedAdaptor::SimulatedAdaptor(Clock& clock)
    : m_flash(DefaultProfileSet()), m_clock(&clock), m_clockGiven(true) {}

void SimulatedAdaptor::UseHostClock(Clock& clock) {
  if (!m_clockGiven)
    m_clock = &clock;
}

std::string SimulatedAdaptor::OutputPath() const {
  return m_open ? kOutputPathText : "";
}

std::vector<std::string> SimulatedAdaptor::ListAdaptors() {
  std::vector<std::string> paths;
  for (int i = 0; i < m_deniedAhead; ++i)
    paths.push_back(kDeniedPathPrefix + std::to_string(i));
  // A keyboard-like interface belongs to a plugged-in adaptor.
  for (int i = 0; m_present && i < m_foreignAhead; ++i)
    paths.push_back(kForeignPathPrefix + std::to_string(i));
  // The adaptor's own path comes last, so a caller that simply takes the first path gets a denied
  // or foreign one whenever such are set.
  if (m_present)
    paths.emplace_back(kSimulatedAdaptorPath);
  return paths;
}

bool SimulatedAdaptor::Open(const std::string& path) {
  // The old handle and its lock go first, so a failed Open leaves nothing open.
  Close();
  m_lastOpenError.clear();
  m_lastOpenDenied = false;
  m_lastDeniedNode = {};
  // Denial is tested before presence: with openDenied set, the adaptor's own path reports a
  // permission error even while unplugged.
  if (path.starts_with(kDeniedPathPrefix) ||
      (path == kSimulatedAdaptorPath && m_faults.openDenied)) {
    m_lastOpenError = kDeniedText;
    m_lastOpenDenied = true;
    m_lastDeniedNode = m_faults.deniedNode == DeviceNodeKind::Usb
                           ? DeviceNode{DeviceNodeKind::Usb, kSimulatedUsbNode}
                           : DeviceNode{DeviceNodeKind::Hidraw, kSimulatedHidrawNode};
    return false;
  }
  const bool foreign = path.starts_with(kForeignPathPrefix);
  if ((path != kSimulatedAdaptorPath && !foreign) || !m_present) {
    m_lastOpenError = kAbsentText;
    return false;
  }
  m_open = true;
  m_openPath = path;
  // Ties the handle to this plug-in. Opened at generation 0, it is dead once Unplug makes that 1,
  // and Plug does not bring it back; only another Open does.
  m_openGeneration = m_generation;
  return true;
}

void SimulatedAdaptor::Close() {
  m_open = false;
  m_openPath.clear();
  m_locked = false;
}

bool SimulatedAdaptor::TryLock() {
  if (!m_open)
    return false;
  // The other holder's time is exclusive: at exactly m_heldElsewhereUntil the lock is free again.
  if (TheClock().Now() < m_heldElsewhereUntil)
    return false;
  m_locked = true;
  return true;
}

std::string SimulatedAdaptor::LockHolder() const {
  return m_open && TheClock().Now() < m_heldElsewhereUntil ? m_elsewhereHolder : std::string();
}

void SimulatedAdaptor::HoldElsewhere(std::chrono::milliseconds until, std::string holder) {
  m_heldElsewhereUntil = until;
  m_elsewhereHolder = std::move(holder);
}

bool SimulatedAdaptor::ForeignOpen() const {
  return m_openPath.starts_with(kForeignPathPrefix);
}

void SimulatedAdaptor::TakeReportTime() {
  // The report was already counted, so with slowFromReport 3 the third report is the first slow
  // one. kNoFault is 0 and needs its own test, since every count is at least 0.
  if (m_faults.slowFromReport != kNoFault && m_reports >= m_faults.slowFromReport)
    TheClock().SleepFor(m_faults.reportTime);
}

void SimulatedAdaptor::LoseErasedAreas() {
  m_erasing = false;  // what was kept in RAM is gone; the flash stays as the erase left it
}

void SimulatedAdaptor::Plug() {
  m_present = true;
}

void SimulatedAdaptor::Unplug() {
  // Without this return a second Unplug in a row would count another generation.
  if (!m_present)
    return;
  m_present = false;
  ++m_generation;  // the open handle, if any, is dead from now on
  ForgetTransfer();
  LoseErasedAreas();
  m_reply.fill(0);
}

void SimulatedAdaptor::SetFlashImage(std::span<const Byte, kFlashImageSize> image) {
  for (std::size_t i = 0; i < kFlashImageSize; ++i)
    m_flash.bytes[i] = image[i];
}

void SimulatedAdaptor::ResetTranscript() {
  m_transcript.clear();
  m_reports = 0;
  m_sends = 0;
  m_fetches = 0;
}

bool SimulatedAdaptor::CountReport() {
  ++m_reports;
  if (!m_locked)
    ++m_unlockedReports;
  // The unplug comes before the report is handled, so the report that triggers it fails too.
  if (m_faults.unplugAtReport == m_reports) {
    Unplug();
    return true;
  }
  return false;
}

bool SimulatedAdaptor::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  CountReport();
  ++m_sends;
  TakeReportTime();
  bool ok = HandleAlive();
  if (ok && ForeignOpen()) {
    // A keyboard-like interface takes any output report (as its lights) and does nothing.
    Note(ReportDirection::Out, report, ok);
    return ok;
  }
  // Receive stands last so that a failed send or a wrong report id never reaches the staging block
  // or the flash. A dead handle skips this branch, leaving the adaptor's state alone.
  if (ok && (m_faults.failSend == m_sends || report[0] != 0 || !Receive(report))) {
    ForgetTransfer();  // refused: the adaptor starts over
    LoseErasedAreas();
    ok = false;
  }
  Note(ReportDirection::Out, report, ok);
  return ok;
}

bool SimulatedAdaptor::GetInputReport(std::span<std::uint8_t, kInReportSize> report) {
  CountReport();
  ++m_fetches;
  TakeReportTime();
  // A keyboard-like interface has no 28-byte input report: the request comes back short.
  bool ok = HandleAlive() && report[0] == 0 && !ForeignOpen();
  // Unlike a failed send, a failed fetch drops neither the transfer nor the reply, so the next
  // fetch can still get it.
  if (ok && m_faults.failFetch == m_fetches)
    ok = false;
  if (ok) {
    for (std::size_t i = 0; i < kInReportSize; ++i)
      report[i] = m_reply[i];
  }
  Note(ReportDirection::In, report, ok);
  return ok;
}

void SimulatedAdaptor::ForgetTransfer() {
  m_intake = Intake::Idle;
  m_staged = 0;
  m_busy = false;
}

bool SimulatedAdaptor::Receive(std::span<const Byte, kOutReportSize> report) {
  if (m_intake == Intake::TakingBlock) {
    for (std::size_t i = 0; i < kDataBytes; ++i) {
      // Report 0 fills bytes 0..7 and report 127 fills 1016..1023. The index stays in range
      // because the intake leaves TakingBlock at the 128th.
      m_staging.bytes[m_staged * kDataBytes + i] = report[kDataAt + i];
    }
    if (++m_staged == kBlockReports)
      m_intake = Intake::BlockTaken;
    return true;
  }
  const Byte code = report[kCodeAt];
  // An erase, for example, is framed A5 E3 5A 1C, as 0xFF - 0xE3 is 0x1C.
  const bool framed = report[kFrameStartAt] == 0xA5 && report[kMarkAt] == 0x5A &&
                      report[kComplementAt] == static_cast<Byte>(0xFF - code);
  if (!framed)
    return false;  // a data report outside an erase -> write sequence: refused
  RunCommand(code, report);
  return true;
}

// Only version, checksum and read commands touch m_reply. After a keep-alive, erase or write, a
// fetch still returns the previous answer.
void SimulatedAdaptor::RunCommand(Byte code, std::span<const Byte, kOutReportSize> report) {
  switch (code) {
    case kCmdVersion:
      m_reply.fill(0);
      m_reply[kVersionAt] = m_faults.wrongVersion ? kVersion[1] : kVersion[0];
      m_reply[kVersionAt + 1] = m_faults.wrongVersion ? kVersion[0] : kVersion[1];
      break;
    case kCmdKeepAlive:
      break;
    case kCmdErase:
      m_staging.bytes.fill(kErasedByte);
      m_staged = 0;
      m_intake = Intake::TakingBlock;
      // A second erase may follow a complete block before any write. The flash is already blank by
      // then, and copying it again would overwrite the only copy of the other areas.
      if (!m_erasing)
        m_keptAreas = m_flash;
      m_erasing = true;
      m_flash.bytes.fill(kErasedByte);
      break;
    case kCmdWrite: {
      m_writtenArea = AreaAt(Parameter(report));
      if (m_erasing) {
        // All 128 data reports came (anything else broke the transfer and lost the RAM): the
        // areas not written come back from RAM.
        m_flash = m_keptAreas;
        m_erasing = false;
      }
      if (m_writtenArea && m_intake == Intake::BlockTaken) {
        ModeBlock stored = m_staging;
        // A flash fault the sum cannot see: two neighbouring record bytes change places.
        if (m_faults.swapStoredBytes)
          std::swap(stored.bytes[kSwappedByte], stored.bytes[kSwappedByte + 1]);
        // This must follow the restore from m_keptAreas above, which would otherwise put the old
        // block back over the new one.
        m_flash.SetBlock(*m_writtenArea, stored);
      }
      m_intake = Intake::Idle;
      m_busy = true;
      m_writeTime = TheClock().Now();
      break;
    }
    case kCmdChecksum: {
      // Byte 5 (the tab) and bytes 6..8 are not looked at by the device.
      m_reply.fill(0);
      // With a busy time of 250 ms, a checksum command 249 ms after the write still gets busy, and
      // one at 250 ms gets the sum.
      if (m_busy && TheClock().Now() - m_writeTime >= m_busyTime)
        m_busy = false;
      if (m_faults.busyForever || m_busy) {
        m_reply[kBusyAt] = 1;
        break;
      }
      std::uint32_t sum = 0;
      if (m_writtenArea) {
        const auto area = m_flash.BlockBytes(*m_writtenArea);
        for (std::size_t i = 0; i < kRecordsSize; ++i)
          sum += area[i];
      }
      if (m_faults.wrongChecksum)
        ++sum;
      // Little-endian again: an erased area sums to 912 x 255 = 232560, or 0x00038C70, sent as 70
      // 8C 03 00.
      for (std::size_t i = 0; i < 4; ++i)
        m_reply[kSumAt + i] = static_cast<Byte>(sum >> (8 * i));
      break;
    }
    case kCmdRead: {
      m_reply.fill(0);
      const std::uint32_t address = Parameter(report);
      for (std::size_t i = 0; i < kReadBytes; ++i) {
        // Each byte is looked up on its own, so a read may run over an area's end: from 0x08008BF8
        // it gives 8 bytes of mode 3 and then 8 of 0xFF.
        m_reply[kReadDataAt + i] = FlashByte(address + static_cast<std::uint32_t>(i));
      }
      break;
    }
    default:
      break;  // unknown codes are ignored
  }
}

Byte SimulatedAdaptor::FlashByte(std::uint32_t address) const {
  for (const FlashArea& area : kFlashAreas) {
    // The areas leave a gap: mode 0 ends at 0x08007BFF, so 0x08007C00 to 0x08007FFF match nothing.
    if (address >= area.base && address - area.base < kBlockSize) {
      return m_flash.BlockBytes(area.mode)[address - area.base];
    }
  }
  return kErasedByte;
}

void SimulatedAdaptor::Note(ReportDirection direction, std::span<const Byte> bytes, bool ok) {
  SimReport entry;
  entry.direction = direction;
  entry.ok = ok;
  entry.foreign = ForeignOpen();
  // An output report is shorter than the entry's array; the bytes after it stay zero.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    entry.bytes[i] = bytes[i];
  m_transcript.push_back(entry);
}

}  // namespace quenvar

// A model of the adaptor behind the HidTransport interface, for tests, the benchmark and the demo.
//
// It keeps what the device keeps: four 1024-byte flash areas (loaded with the factory blocks),
// a staging buffer for a block being written, the time of the last write command and the reply
// it would give to the next input-report request. It answers the six commands like the device,
// and fails on command through a FaultSchedule. Every report is noted in a transcript.
//
// How the model takes the reports it is sent:
// - An output report whose report id is not 0 is refused.
// - A report framed as A5, code, 5A, 0xFF - code is a command; any other report is data.
// - After an erase the next 128 reports are data whatever they hold (a block may contain bytes
//   that look like a frame); they fill the staging buffer 8 bytes at a time. A data report
//   outside those 128 (before any erase, or a 129th) is refused.
// - The erase clears the flash at once: the pessimistic reading of the device. The erase names
//   no area, so every area reads erased (0xFF) from then on; the adaptor keeps the other areas
//   in RAM and puts them back when the write command comes. A transfer broken before the write
//   command (a refused report, an unplug) loses that RAM: the flash stays erased until written.
// - The write command copies the staging buffer to the addressed area only when an erase and
//   all 128 data reports came before it; otherwise it stores nothing. Either way the adaptor
//   then answers busy to checksum commands for the busy time (kDefaultBusyTime, on its clock),
//   then reports the sum of bytes 0..911 of the addressed area.
// - A send that fails is a report the adaptor refused: it drops a block it was taking and any
//   busy time, and waits for a new command. Unplugging loses the same state, and the handle
//   that was open stays dead after the adaptor is plugged in again.
// - Reads of addresses outside the four areas answer 0xFF, as erased flash does.
//
// Time: the model's clock is the one given at construction, else the host's (the link's, see
// HidTransport::UseHostClock), else the system's. Reports take no time unless a fault says so.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"
#include "profile/ProfileSet.h"

namespace quenvar {

inline constexpr char kSimulatedAdaptorPath[] = "sim:quenvar";
// The device nodes a refused open names, as a real adaptor's would read.
inline constexpr char kSimulatedHidrawNode[] = "/dev/hidraw3";
inline constexpr char kSimulatedUsbNode[] = "/dev/bus/usb/003/002";
// How long the adaptor answers busy after a write command, unless set otherwise.
inline constexpr std::chrono::milliseconds kDefaultBusyTime{250};
inline constexpr std::size_t kFlashImageSize = kSetSize;  // the four areas, mode 0 first
inline constexpr Byte kErasedByte = 0xFF;
// The first of the two block bytes that FaultSchedule::swapStoredBytes swaps: a key code and its
// turbo byte, which a block sum cannot tell apart.
inline constexpr std::size_t kSwappedByte = 2;

// Faults to play. Report numbers count from 1 since the last ResetTranscript (or construction);
// sends and fetches are numbered on their own and together. kNoFault: no such fault.
inline constexpr std::size_t kNoFault = 0;
struct FaultSchedule {
  std::size_t failSend = kNoFault;        // this send fails (once); the adaptor stays
  std::size_t failFetch = kNoFault;       // this fetch fails (once); the adaptor stays
  std::size_t unplugAtReport = kNoFault;  // the adaptor is pulled out at this report
  bool wrongVersion = false;              // the version reply has bytes 7 and 8 swapped (0E 00)
  bool wrongChecksum = false;             // the checksum reply is one more than the area's sum
  bool busyForever = false;               // every checksum reply says busy
  bool swapStoredBytes = false;           // the write stores bytes kSwappedByte and +1 swapped
  bool openDenied = false;                // listed, but Open fails with "Permission denied"
  DeviceNodeKind deniedNode = DeviceNodeKind::Hidraw;  // the node so refused
  std::size_t slowFromReport = kNoFault;  // from this report on, each one takes reportTime
  std::chrono::milliseconds reportTime{0};

  // Chainable copies with one fault more: FaultSchedule().SendFails(3).WrongChecksum().
  FaultSchedule SendFails(std::size_t send) const { return With(&FaultSchedule::failSend, send); }
  FaultSchedule FetchFails(std::size_t fetch) const {
    return With(&FaultSchedule::failFetch, fetch);
  }
  FaultSchedule UnplugAt(std::size_t report) const {
    return With(&FaultSchedule::unplugAtReport, report);
  }
  FaultSchedule WrongVersion() const { return With(&FaultSchedule::wrongVersion, true); }
  FaultSchedule WrongChecksum() const { return With(&FaultSchedule::wrongChecksum, true); }
  FaultSchedule BusyForever() const { return With(&FaultSchedule::busyForever, true); }
  FaultSchedule SwapStoredBytes() const { return With(&FaultSchedule::swapStoredBytes, true); }
  FaultSchedule OpenDenied() const { return With(&FaultSchedule::openDenied, true); }
  // Refused as OpenDenied, on the USB device node that libusb would open.
  FaultSchedule UsbNodeDenied() const {
    return OpenDenied().With(&FaultSchedule::deniedNode, DeviceNodeKind::Usb);
  }
  // A half-hung adaptor: from report `report` on, every report takes `each` on the clock.
  FaultSchedule SlowFrom(std::size_t report, std::chrono::milliseconds each) const {
    return With(&FaultSchedule::slowFromReport, report).With(&FaultSchedule::reportTime, each);
  }

 private:
  template <typename Field, typename Value>
  FaultSchedule With(Field FaultSchedule::*field, Value value) const {
    FaultSchedule copy = *this;
    copy.*field = value;
    return copy;
  }
};

enum class ReportDirection { Out, In };

// One report as it went over the wire. A failed fetch shows the host's buffer as it was left.
struct SimReport {
  ReportDirection direction = ReportDirection::Out;
  std::array<Byte, kInReportSize> bytes{};  // an output report uses the first 9
  bool ok = false;
  bool foreign = false;  // it went to a keyboard-like interface, not the adaptor's own

  std::span<const Byte> Bytes() const {
    return std::span<const Byte>(bytes).first(direction == ReportDirection::Out ? kOutReportSize
                                                                                : kInReportSize);
  }
};

// HoldElsewhere's time for a lock that is never let go.
inline constexpr std::chrono::milliseconds kHeldForGood = std::chrono::milliseconds::max();

class SimulatedAdaptor final : public HidTransport {
 public:
  // Plugged in, flash at the factory blocks, no faults; on the host's clock.
  SimulatedAdaptor();
  // The same on `clock`, which must outlive the model.
  explicit SimulatedAdaptor(Clock& clock);

  // HidTransport.
  std::vector<std::string> ListAdaptors() override;
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override;
  std::string LastOpenError() const override { return m_lastOpenError; }
  bool LastOpenDeniedPermission() const override { return m_lastOpenDenied; }
  // The simulated adaptor's nodes: kSimulatedHidrawNode, kSimulatedUsbNode.
  DeviceNode LastDeniedNode() const override { return m_lastDeniedNode; }
  std::string OutputPath() const override;
  void UseHostClock(Clock& clock) override;
  // The lock another program may hold (HoldElsewhere); the host's is let go on Close.
  bool TryLock() override;
  void Unlock() override { m_locked = false; }
  std::string LockHolder() const override;

  // Another program holds the adaptor's lock until `until` on the model's clock (for good with
  // kHeldForGood), named `holder` ("" when the system would not tell).
  void HoldElsewhere(std::chrono::milliseconds until, std::string holder);
  // True while the host holds the lock.
  bool Locked() const { return m_locked; }
  // Reports that came while the host did not hold the lock: a program that does so can land
  // among another's data reports.
  std::size_t UnlockedReports() const { return m_unlockedReports; }

  // Plugging in and out at run time.
  void Plug();
  void Unplug();
  bool IsPresent() const { return m_present; }
  // True while the host holds a handle on the adaptor (a dead one after an unplug included).
  bool IsOpen() const { return m_open; }
  // Interfaces with the adaptor's ids listed ahead of it that refuse to open (another adaptor
  // whose node is not ours); FindAdaptor must pass them over.
  void SetDeniedInterfacesAhead(int count) { m_deniedAhead = count; }
  // Interfaces with the adaptor's ids listed ahead of it that open but are not the adaptor's
  // own (keyboard-like): they take output reports and give no 28-byte input report.
  void SetForeignInterfacesAhead(int count) { m_foreignAhead = count; }
  // The path of the interface the host holds open ("" when none).
  const std::string& OpenPath() const { return m_openPath; }

  void SetFaults(const FaultSchedule& faults) { m_faults = faults; }
  const FaultSchedule& Faults() const { return m_faults; }
  void SetBusyTime(std::chrono::milliseconds busyTime) { m_busyTime = busyTime; }

  // The four flash areas as one 4096-byte image, mode 0's area first (the layout of a profile
  // file), so that a caller can keep the flash between runs.
  std::array<Byte, kFlashImageSize> FlashImage() const { return m_flash.bytes; }
  void SetFlashImage(std::span<const Byte, kFlashImageSize> image);
  ModeBlock Area(int mode) const { return m_flash.Block(mode); }
  void SetArea(int mode, const ModeBlock& block) { m_flash.SetBlock(mode, block); }

  const std::vector<SimReport>& Transcript() const { return m_transcript; }
  // Empties the transcript and restarts report numbering (of the transcript and of the faults).
  void ResetTranscript();
  std::size_t ReportCount() const { return m_reports; }

 private:
  enum class Intake { Idle, TakingBlock, BlockTaken };

  bool HandleAlive() const { return m_open && m_present && m_openGeneration == m_generation; }
  bool ForeignOpen() const;
  Clock& TheClock() { return m_clock != nullptr ? *m_clock : m_systemClock; }
  const Clock& TheClock() const {
    return m_clock != nullptr ? static_cast<const Clock&>(*m_clock) : m_systemClock;
  }
  // Lets the time a report takes pass, by the fault schedule.
  void TakeReportTime();
  // Leaves the flash erased for good: a transfer broke between the erase and the write.
  void LoseErasedAreas();
  // Counts a report; true when the unplug fault strikes at it.
  bool CountReport();
  void ForgetTransfer();
  // False: the report was refused.
  bool Receive(std::span<const Byte, kOutReportSize> report);
  void RunCommand(Byte code, std::span<const Byte, kOutReportSize> report);
  Byte FlashByte(std::uint32_t address) const;
  void Note(ReportDirection direction, std::span<const Byte> bytes, bool ok);

  ProfileSet m_flash;  // same layout as a profile file: area of mode m at m x 1024
  FaultSchedule m_faults;
  std::chrono::milliseconds m_busyTime = kDefaultBusyTime;
  int m_deniedAhead = 0;
  int m_foreignAhead = 0;
  Clock* m_clock = nullptr;
  bool m_clockGiven = false;  // set at construction: the host's clock is not taken
  SystemClock m_systemClock;

  bool m_present = true;
  bool m_open = false;
  std::string m_openPath;
  unsigned m_generation = 0;      // counts plug-ins: a handle lives only in its own
  unsigned m_openGeneration = 0;  // generation of the open handle
  std::string m_lastOpenError;
  bool m_lastOpenDenied = false;
  DeviceNode m_lastDeniedNode;

  // Device RAM, lost on unplug.
  Intake m_intake = Intake::Idle;
  ModeBlock m_staging;
  std::size_t m_staged = 0;
  std::optional<int> m_writtenArea;  // area of the last write command, for the checksum
  bool m_busy = false;               // a write command came; busy until m_busyTime after it
  std::chrono::milliseconds m_writeTime{0};
  ProfileSet m_keptAreas;  // the flash as it was before an erase, kept in RAM
  bool m_erasing = false;  // erased since the last write command: m_keptAreas holds the flash
  std::array<Byte, kInReportSize> m_reply{};

  std::vector<SimReport> m_transcript;
  std::size_t m_reports = 0;
  std::size_t m_sends = 0;
  std::size_t m_fetches = 0;

  bool m_locked = false;
  std::chrono::milliseconds m_heldElsewhereUntil{0};
  std::string m_elsewhereHolder;
  std::size_t m_unlockedReports = 0;
};

}  // namespace quenvar

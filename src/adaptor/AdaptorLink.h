// The link to the adaptor: finding it, moving single reports, and the command protocol built on
// them (version check, keep-alive, reading and writing one mode's block with verification).
//
// The link keeps no state of its own beyond the open device and the two report buffers, and
// what a previous report left in the output buffer is part of what the next one sends: a command
// writes only its frame and the parameter bytes it names.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// Timing and bounds.
inline constexpr std::chrono::milliseconds kPollPeriod{900};        // the main window's search
inline constexpr std::chrono::milliseconds kBusyPollInterval{200};  // before each checksum
// The adaptor answers busy while it writes its flash. The write is given up as not verified
// after this many busy answers, or once this much time has gone since the write command, the
// transfers' own time included: a half-hung adaptor can hold each transfer for the kernel's 5 s
// control time-out, and the window is frozen while the poll runs.
inline constexpr int kMaxBusyPolls = 50;
inline constexpr std::chrono::milliseconds kBusyPollTimeLimit{10'000};
// A keep-alive that takes longer than this is taken as not sent: the adaptor is closed and
// searched for again, so that a hung adaptor cannot hold every poll tick for seconds.
inline constexpr std::chrono::milliseconds kKeepAliveTimeLimit{1'000};
// However slowly an adaptor answers, a whole Read, Write or Reset ends within this time, with
// the failure of the step it had reached. No report is started once less than kLongestReport
// is left: one report can take that long (the kernel's USB control time-out) whatever we ask.
inline constexpr std::chrono::milliseconds kOperationTimeLimit{30'000};
inline constexpr std::chrono::milliseconds kLongestReport{5'000};
static_assert(kLongestReport < kOperationTimeLimit);
// Another program may hold the adaptor (HidTransport::TryLock). An operation waits this long
// for it to let go, trying again every kAdaptorLockRetry, and fails before it has sent anything
// when it does not; the poll does not wait. The wait is not part of kOperationTimeLimit.
inline constexpr std::chrono::milliseconds kAdaptorLockWait{5'000};
inline constexpr std::chrono::milliseconds kAdaptorLockRetry{50};
inline constexpr std::chrono::milliseconds kNoLockWait{0};

// Output report, command form: A5, code, 5A, complement of the code, four parameter bytes.
inline constexpr std::size_t kReportIdByte = 0;     // 0 in every report, both directions
inline constexpr std::size_t kFrameStartByte = 1;   // 0xA5
inline constexpr std::size_t kCommandCodeByte = 2;  // an AdaptorCommand
inline constexpr std::size_t kFrameMarkByte = 3;    // 0x5A
inline constexpr std::size_t kComplementByte = 4;   // 0xFF - code
inline constexpr std::size_t kParameterByte = 5;    // bytes 5..8: address LE, or the tab in byte 5
inline constexpr std::size_t kParameterSize = 4;
// Output report, data form: bytes 1..8 carry eight block bytes and no frame.
inline constexpr std::size_t kDataByte = 1;
inline constexpr std::size_t kDataSize = 8;
inline constexpr Byte kFrameStart = 0xA5;
inline constexpr Byte kFrameMark = 0x5A;
inline constexpr Byte kReportId = 0x00;

// Input report fields.
inline constexpr std::size_t kChecksumReplyByte = 5;  // bytes 5..8: the adaptor's sum, LE
inline constexpr std::size_t kReadReplyByte = 5;      // bytes 5..20: 16 bytes of flash
inline constexpr std::size_t kVersionLowByte = 7;     // must be kVersionLow
inline constexpr std::size_t kVersionHighByte = 8;    // must be kVersionHigh
inline constexpr std::size_t kBusyByte = 9;           // non-zero while the flash write runs
inline constexpr Byte kVersionLow = 0x00;
inline constexpr Byte kVersionHigh = 0x0E;

// Block transfers.
inline constexpr std::size_t kReadPieceSize = 16;
inline constexpr std::size_t kReadPieces = kBlockSize / kReadPieceSize;  // 64 read commands
inline constexpr std::size_t kDataReports = kBlockSize / kDataSize;      // 128 data reports

static_assert(kParameterByte + kParameterSize == kOutReportSize);
static_assert(kDataByte + kDataSize == kOutReportSize);
static_assert(kReadReplyByte + kReadPieceSize <= kInReportSize);
static_assert(kBusyByte < kInReportSize);
static_assert(kReadPieces == 64 && kDataReports == 128);

enum class AdaptorCommand : Byte {
  Version = 0xE1,    // reply bytes 7, 8: the version
  KeepAlive = 0xE2,  // no reply
  Erase = 0xE3,      // starts taking a block: the next 128 reports are data
  Write = 0xE4,      // bytes 5..8: flash address of the block, LE
  Checksum = 0xE5,   // byte 5: the tab index; reply byte 9 busy, bytes 5..8 the sum
  Read = 0xE6,       // bytes 5..8: flash address of the 16 bytes wanted, LE
};

// How a transfer ended. Every failure has its message (DeviceOutcomeMessage); some share one.
enum class DeviceOutcome {
  Success,
  VersionNotSent,    // the version command was not sent
  ReadNotSent,       // a read command was not sent
  ReadReplyMissing,  // a read command's reply did not come: the block is incomplete
  EraseNotSent,      // the erase command was not sent
  DataNotSent,       // a data report was not sent
  WriteNotSent,      // the write command was not sent
  ChecksumNotSent,   // a checksum command was not sent
  VerifyFailed,      // the adaptor's sum differs from the block's
  InUse,             // another program held the adaptor for all of kAdaptorLockWait: nothing sent
  Cancelled,         // the user stopped it at a report boundary, before anything was erased
  StillBusy,         // the adaptor stayed busy for kMaxBusyPolls passes or kBusyPollTimeLimit
  // StillBusy stays last: the message table checks every value up to it at compile time.
};

// How a transfer ended, with the system's words for why it failed: the transport's reason for
// the report that did not go, the operation's time bound, or what the adaptor answered. The
// reason is empty on Success, and may be empty on a failure the transport gave no words for.
struct DeviceResult {
  DeviceOutcome outcome = DeviceOutcome::Success;
  std::string reason;

  bool ok() const { return outcome == DeviceOutcome::Success; }
  friend bool operator==(const DeviceResult& result, DeviceOutcome outcome) {
    return result.outcome == outcome;
  }
};

// What a search found.
enum class SearchResult {
  NotFound,    // nothing held: no adaptor listed, or none could be opened
  InUse,       // nothing held: another program held every adaptor that opened
  Unverified,  // held, but no listed interface answered the version request with 00 0E
  Verified,    // held: the first interface that answered the version request with 00 0E
};

using OutReportBytes = std::array<Byte, kOutReportSize>;
using InReportBytes = std::array<Byte, kInReportSize>;

// The user's message for a failure; empty for Success.
std::string_view DeviceOutcomeMessage(DeviceOutcome outcome);

// Writes the frame of `code` into bytes 1..4 of an output report; bytes 0 and 5..8 are left as
// they are.
void PutCommandFrame(OutReportBytes& report, AdaptorCommand code);
// True when a reply to the version command carries 00 0E in bytes 7 and 8.
bool IsAdaptorVersion(const InReportBytes& reply);

// The reports of one block read (the version command, then a read command and its reply per
// piece) and of one block write with a single busy answer (version, erase, data, write command,
// and a checksum command with its reply per pass).
inline constexpr std::size_t kReadStepReports = 1 + 2 * kReadPieces;
inline constexpr std::size_t kWriteStepReports = 1 + 1 + kDataReports + 1 + std::size_t{2} * 2;

// The steps of a device operation, as its progress names them.
enum class OperationStep {
  Reading,     // the current mode's block, for Read
  BackupRead,  // the four modes, for the backup (or to find what differs)
  Writing,     // erase, data, write command and checksum
  Verifying,   // the written block read back
};

// Told of each report an operation is about to move (the window's progress, a terminal's line).
class ReportListener {
 public:
  virtual ~ReportListener() = default;
  // A step begins: about `reports` reports follow; the user may stop it while `cancellable`;
  // `backup` names the backup kept before it (UTF-8), empty before one is.
  virtual void BeginStep(OperationStep step, std::size_t reports, bool cancellable,
                         const std::string& backup) = 0;
  // Before each report; false stops the operation there: nothing more is sent and the step
  // fails with DeviceOutcome::Cancelled.
  virtual bool BeforeReport() = 0;
};

class AdaptorLink {
 public:
  // Both must outlive the link. The link starts with no device held; the transport is given
  // the clock as its host's (HidTransport::UseHostClock).
  AdaptorLink(HidTransport& transport, Clock& clock);
  AdaptorLink(const AdaptorLink&) = delete;
  AdaptorLink& operator=(const AdaptorLink&) = delete;

  // True while a device is held.
  bool HasAdaptor() const { return m_deviceOpen; }

  // Searches the listed interfaces with the adaptor's ids in the platform's order: the adaptor
  // is the first that opens and answers the version request with 00 0E (an adaptor may show a
  // keyboard-like interface ahead of its own). When some opened but none answered so, the
  // first that opened is held and the result is Unverified. With one listed interface this is
  // one open and one version request. NotFound: none is held, and LastOpenError tells why a
  // listed interface could not be opened (empty when none was listed). With a device already
  // held it searches nothing and returns what the search that found it returned.
  // Each interface is taken alone (TakeAdaptor) for its version request, waiting up to
  // `lockWait` in all; InUse: nothing is held because another program held the adaptor all
  // that time (LastOpenError and AdaptorUser say which).
  SearchResult FindAdaptor(std::chrono::milliseconds lockWait = kAdaptorLockWait);

  // Report id 0, then the 9 bytes of the output buffer as one output report. False without a
  // device.
  bool SendReport();
  // Report id 0 into byte 0 of the input buffer, then one 28-byte input report into it. False
  // (and bytes 1..27 as the last successful fetch left them) when it did not come whole.
  bool FetchReport();
  // Closes the held device; holds none afterwards.
  void CloseAdaptor();

  // Writes the frame of `code` into bytes 1..4, leaves bytes 5..8 as they are, sends.
  bool SendCommand(AdaptorCommand code);
  // Writes `address` into bytes 5..8, little-endian, for the next command to carry.
  void PutParameterAddress(std::uint32_t address);
  // Version command and its reply: true when reply bytes 7 and 8 are 00 0E.
  bool CheckVersion();
  // Sends the keep-alive command; no reply is fetched. False also when the send took longer
  // than kKeepAliveTimeLimit.
  bool SendKeepAlive();

  // Reads the 1024 bytes of `mode`'s flash area, holding the adaptor alone (InUse when another
  // program held it). `block` changes only on Success, which needs
  // every one of the 64 read replies; any command not sent or reply not fetched ends the read at
  // once with ReadNotSent or ReadReplyMissing and that report's reason.
  DeviceResult ReadModeBlock(int mode, ModeBlock& block);
  // Holding the adaptor alone (InUse when another program held it): erases, sends `block` as
  // 128 data reports (from the erase to the write command a termination signal does not cut
  // them: HidTransport::HoldOffTermination), writes it to `mode`'s flash area, waits while the
  // adaptor is busy and compares its sum of bytes 0..911 with the block's.
  DeviceResult WriteModeBlock(int mode, int tab, const ModeBlock& block);

  // Sum of bytes 0..911 (the twelve records); at most 232,560, so it never wraps.
  static std::uint32_t BlockChecksum(const ModeBlock& block);
  // Flash address of a mode's block; any mode outside 0..3 gives mode 0's.
  static std::uint32_t ModeFlashAddress(int mode);

  // Why the last search held nothing although an adaptor was listed, in the platform's words;
  // empty after a search that found one or listed none.
  std::string LastOpenError() const { return m_lastOpenError; }
  // True when the last search failed because an adaptor's device node was not ours to open.
  bool LastFindDeniedPermission() const { return m_lastFindDenied; }
  // The node so denied, while LastFindDeniedPermission.
  const DeviceNode& LastDeniedNode() const { return m_lastDeniedNode; }

  // What went over the wire last: byte 0 the report id; what a report left in the output
  // buffer's bytes 1..8 goes out again with the next command that does not write them.
  const OutReportBytes& OutReport() const { return m_outReport; }
  const InReportBytes& InReport() const { return m_inReport; }

  // Why the report just sent or fetched did not go: the transport's reason, or the operation's
  // time bound; empty after one that went. Each report starts it afresh, so an operation takes
  // it into its result at once (DeviceResult).
  const std::string& LastReportFailure() const { return m_reportFailure; }

  // While set, the search sends kDataReports keep-alives to each interface it takes, before the
  // version request: they end a data phase an earlier write left the adaptor in (it takes the
  // reports after an erase as data whatever they are), and the adaptor ignores them otherwise.
  void EndDataPhaseAtConnect(bool wanted) { m_endDataPhaseFirst = wanted; }
  // The path of the held interface; empty while none is held.
  const std::string& HeldPath() const { return m_heldPath; }

  // The held device alone for this program (see AdaptorHold), waiting up to `wait` for another
  // program to let go of it. Holds nest: only the outermost takes and lets go of the lock, and
  // an inner one returns what the outer one found. True without a device: there is nothing to
  // wait for, and the reports fail as they would.
  bool TakeAdaptor(std::chrono::milliseconds wait);
  void LetGoAdaptor();
  // Who held the adaptor when the last take or search found it in use ("quenvar-cli (pid
  // 812)"); empty when the system does not tell.
  const std::string& AdaptorUser() const { return m_adaptorUser; }
  // Why the last take failed: that another program is using the adaptor, and which.
  const std::string& InUseReason() const { return m_inUseReason; }

  // Told of every report from now on, until set to nullptr; it must outlive that.
  void SetReportListener(ReportListener* listener) { m_listener = listener; }
  ReportListener* Listener() const { return m_listener; }
  // Tells the listener, if any, that a step begins (ReportListener::BeginStep).
  void BeginStep(OperationStep step, std::size_t reports, bool cancellable,
                 const std::string& backup = {}) {
    if (m_listener != nullptr)
      m_listener->BeginStep(step, reports, cancellable, backup);
  }

  // The time bound of one operation (see OperationDeadline). Arm returns false, and changes
  // nothing, when a bound is already running.
  bool ArmDeadline(std::chrono::milliseconds limit);
  void DisarmDeadline() { m_deadline.reset(); }

 private:
  // False (with the reason noted) once the running bound leaves no time for another report.
  bool WithinDeadline();
  // Tries the transport's lock until it is taken or `until` (on m_clock) has passed; notes the
  // holder and the reason when it was not taken.
  bool LockBefore(std::chrono::milliseconds until);
  // Opens `path`, trying again until `until` while another program holds it.
  bool OpenBefore(const std::string& path, std::chrono::milliseconds until);
  // After pass `pass` of a search found nothing to hold: whether to list again (sleeping first
  // where it waits for an interface in transit).
  bool ListAgain(int pass, bool listedButGone, std::chrono::milliseconds lockWait,
                 std::chrono::milliseconds until);
  // `outcome` with the reason of the report that ended the transfer.
  DeviceResult Failed(DeviceOutcome outcome) const {
    return {m_cancelled ? DeviceOutcome::Cancelled : outcome, m_reportFailure};
  }
  // False, with the reason noted, when the listener stops the operation before this report.
  bool ListenerLetsGo();

  HidTransport& m_transport;
  Clock& m_clock;
  bool m_deviceOpen = false;  // the transport holds the adaptor's device open for us
  SearchResult m_held = SearchResult::NotFound;  // how the held device was found
  OutReportBytes m_outReport{};
  InReportBytes m_inReport{};
  std::string m_lastOpenError;
  bool m_lastFindDenied = false;
  DeviceNode m_lastDeniedNode;
  std::string m_reportFailure;                          // the last report's, empty when it went
  std::optional<std::chrono::milliseconds> m_deadline;  // on m_clock; none while no bound runs
  int m_holds = 0;                                      // AdaptorHolds living
  bool m_locked = false;             // the outermost hold took the transport's lock
  bool m_holdTaken = true;           // what the outermost hold found
  bool m_endDataPhaseFirst = false;  // EndDataPhaseAtConnect
  std::string m_heldPath;
  std::string m_adaptorUser;
  std::string m_inUseReason;
  ReportListener* m_listener = nullptr;
  bool m_cancelled = false;  // the last report was not sent: the listener stopped it
};

// The adaptor alone for as long as it lives: every operation makes one before it sends
// anything, so that no other program's reports come between its own. Taken() false: another
// program held the adaptor for all of `wait`; nothing may be sent.
class AdaptorHold {
 public:
  explicit AdaptorHold(AdaptorLink& link, std::chrono::milliseconds wait = kAdaptorLockWait)
      : m_link(link), m_taken(link.TakeAdaptor(wait)) {}
  ~AdaptorHold() { m_link.LetGoAdaptor(); }
  AdaptorHold(const AdaptorHold&) = delete;
  AdaptorHold& operator=(const AdaptorHold&) = delete;
  bool Taken() const { return m_taken; }
  // InUse with its reason, for an operation that could not take the adaptor.
  DeviceResult InUse() const { return {DeviceOutcome::InUse, m_link.InUseReason()}; }

 private:
  AdaptorLink& m_link;
  bool m_taken;
};

// Bounds every report of one operation for as long as it lives, from its making to
// kOperationTimeLimit later; a bound already running (an outer operation's) is left as it is.
// ReadModeBlock and WriteModeBlock make one of their own, so every caller is bounded.
class OperationDeadline {
 public:
  explicit OperationDeadline(AdaptorLink& link,
                             std::chrono::milliseconds limit = kOperationTimeLimit)
      : m_link(link), m_armed(link.ArmDeadline(limit)) {}
  ~OperationDeadline() {
    if (m_armed)
      m_link.DisarmDeadline();
  }
  OperationDeadline(const OperationDeadline&) = delete;
  OperationDeadline& operator=(const OperationDeadline&) = delete;

 private:
  AdaptorLink& m_link;
  bool m_armed;
};

}  // namespace quenvar

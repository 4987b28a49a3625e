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
#include <string>
#include <string_view>

#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// Timing and bounds.
inline constexpr std::chrono::milliseconds kPollPeriod{900};        // the main window's search
inline constexpr std::chrono::milliseconds kBusyPollInterval{200};  // before each checksum
// The adaptor answers busy while it writes its flash; after this many busy answers (about ten
// seconds) the write is given up as not verified.
inline constexpr int kMaxBusyPolls = 50;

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
  CmdVersion = 0xE1,    // reply bytes 7, 8: the version
  CmdKeepAlive = 0xE2,  // no reply
  CmdErase = 0xE3,      // starts taking a block: the next 128 reports are data
  CmdWrite = 0xE4,      // bytes 5..8: flash address of the block, LE
  CmdChecksum = 0xE5,   // byte 5: the tab index; reply byte 9 busy, bytes 5..8 the sum
  CmdRead = 0xE6,       // bytes 5..8: flash address of the 16 bytes wanted, LE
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
  StillBusy,         // the adaptor stayed busy for kMaxBusyPolls checksum commands
};

// The user's message for a failure; empty for Success.
std::string_view DeviceOutcomeMessage(DeviceOutcome outcome);

class AdaptorLink {
 public:
  // Both must outlive the link. The link starts with no device held.
  AdaptorLink(HidTransport& transport, Clock& clock);
  AdaptorLink(const AdaptorLink&) = delete;
  AdaptorLink& operator=(const AdaptorLink&) = delete;

  // True while a device is held.
  bool HasAdaptor() const { return m_hDevice; }

  // Opens the first listed adaptor that can be opened and holds it. False: none is held, and
  // LastOpenError tells why a listed adaptor could not be opened (empty when none was listed).
  // With a device already held it returns true and searches nothing.
  bool FindAdaptor();

  // Report id 0, then the 9 bytes of m_outReport as one output report. False without a device.
  bool SendReport();
  // Report id 0 into m_inReport[0], then one 28-byte input report into m_inReport. False (and
  // bytes 1..27 as the last successful fetch left them) when it did not come whole.
  bool FetchReport();
  // Closes the held device; holds none afterwards.
  void CloseAdaptor();

  // Writes the frame of `code` into bytes 1..4, leaves bytes 5..8 as they are, sends.
  bool SendCommand(AdaptorCommand code);
  // Version command and its reply: true when reply bytes 7 and 8 are 00 0E.
  bool CheckVersion();
  // Sends the keep-alive command; no reply is fetched.
  bool SendKeepAlive();

  // Reads the 1024 bytes of `mode`'s flash area. `block` changes only on Success, which needs
  // every one of the 64 read replies; any command not sent or reply not fetched ends the read at
  // once with ReadNotSent or ReadReplyMissing.
  DeviceOutcome ReadModeBlock(int mode, ModeBlock& block);
  // Erases, sends `block` as 128 data reports, writes it to `mode`'s flash area, waits while the
  // adaptor is busy and compares its sum of bytes 0..911 with the block's.
  DeviceOutcome WriteModeBlock(int mode, int tab, const ModeBlock& block);

  // Sum of bytes 0..911 (the twelve records); at most 232,560, so it never wraps.
  static std::uint32_t BlockChecksum(const ModeBlock& block);
  // Flash address of a mode's block; any mode outside 0..3 gives mode 0's.
  static std::uint32_t ModeFlashAddress(int mode);

  // Why the last search held nothing although an adaptor was listed, in the platform's words;
  // empty after a search that found one or listed none.
  std::string LastOpenError() const { return m_lastOpenError; }
  // True when the last search failed because an adaptor's device node was not ours to open.
  bool LastFindDeniedPermission() const { return m_bLastFindDenied; }

  // Open to the window layer and tests: what is held and what went over the wire last.
  bool m_hDevice = false;                          // a device is open on the transport
  std::array<Byte, kOutReportSize> m_outReport{};  // byte 0 report id; 1..8 left for the next one
  std::array<Byte, kInReportSize> m_inReport{};    // byte 0 report id; 1..27 the last reply

 private:
  void PutParameterAddress(std::uint32_t address);

  HidTransport& m_transport;
  Clock& m_clock;
  std::string m_lastOpenError;
  bool m_bLastFindDenied = false;
};

}  // namespace quenvar

// The device operations and the poll over a transport whose every answer comes from the input:
// which adaptors are listed, whether each open, send and fetch succeeds, and what each reply
// holds. Contract: a Read that fails leaves the working block as it was, and one that succeeds
// holds exactly the 1024 bytes the adaptor sent; a Write (or Reset) claims success only when the
// adaptor's last, not busy, checksum reply equals the block's sum and the block read back after
// it is the block sent; no operation sends or fetches
// more reports than its protocol allows; nothing is sent without an open device.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/Clock.h"
#include "adaptor/DeviceOperations.h"
#include "adaptor/HidTransport.h"
#include "fuzz/FuzzSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/WriteMark.h"

using namespace quenvar;
using quenvar::fuzz::Check;
using quenvar::fuzz::FuzzReader;

namespace {

// Operations played from one input at most, so that every input ends quickly.
constexpr int kMaxOperations = 48;
// A send or fetch fails when its byte of the input holds this value.
constexpr std::uint8_t kFailByte = 0xFF;
// Adaptors listed by one search at most.
constexpr int kMaxListed = 3;

// Reports one operation may move at most, from the protocol: a read is a version command and
// 64 read commands with their replies; a write a version command, the erase, 128 data reports,
// the write command and at most kMaxBusyPolls checksum commands with their replies; a poll tick
// the version check of each listed interface until one answers, or a keep-alive.
constexpr int kReadSends = 1 + static_cast<int>(kReadPieces);
constexpr int kReadFetches = static_cast<int>(kReadPieces);
// A write is guarded: the four blocks are read for the backup before it, and the written one is
// read back after it.
constexpr int kWriteSends =
    kModeCount * kReadSends + 2 + static_cast<int>(kDataReports) + 1 + kMaxBusyPolls + kReadSends;
constexpr int kWriteFetches = kModeCount * kReadFetches + kMaxBusyPolls + kReadFetches;
constexpr int kTickSends = kMaxListed;
constexpr int kTickFetches = kMaxListed;

// What the link decoded from a sent report.
enum class Sent { Data, Version, KeepAlive, Erase, Write, Checksum, Read, Other };

Sent CommandOf(std::span<const std::uint8_t, kOutReportSize> report) {
  if (report[kFrameStartByte] != kFrameStart || report[kFrameMarkByte] != kFrameMark ||
      report[kComplementByte] != static_cast<std::uint8_t>(0xFF - report[kCommandCodeByte])) {
    return Sent::Other;
  }
  switch (static_cast<AdaptorCommand>(report[kCommandCodeByte])) {
    case AdaptorCommand::Version:
      return Sent::Version;
    case AdaptorCommand::KeepAlive:
      return Sent::KeepAlive;
    case AdaptorCommand::Erase:
      return Sent::Erase;
    case AdaptorCommand::Write:
      return Sent::Write;
    case AdaptorCommand::Checksum:
      return Sent::Checksum;
    case AdaptorCommand::Read:
      return Sent::Read;
  }
  return Sent::Other;
}

// An adaptor that does what the input says, and keeps what it needs to judge the link by.
class ScriptedTransport final : public HidTransport {
 public:
  explicit ScriptedTransport(FuzzReader& input) : m_input(input) {}

  std::vector<std::string> ListAdaptors() override {
    std::vector<std::string> paths;
    const int count = m_input.Below(kMaxListed + 1);
    for (int i = 0; i < count; ++i)
      paths.push_back("/dev/hidraw" + std::to_string(i));
    m_listed += count;
    return paths;
  }

  bool Open(const std::string&) override {
    ++m_opens;
    const std::uint8_t choice = m_input.Byte();
    m_open = (choice & 1) == 0;
    m_denied = !m_open && (choice & 2) != 0;
    m_openError = m_open ? "" : (m_denied ? "Permission denied" : "No such device");
    return m_open;
  }

  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override {
    Check(m_open, "a report was sent with no device open");
    Check(report[kReportIdByte] == kReportId, "an output report without report id 0");
    ++m_sends;
    if (m_input.Byte() == kFailByte)
      return false;
    if (m_dataLeft > 0) {
      // After an erase the adaptor takes reports as data whatever they hold.
      std::copy_n(report.begin() + kDataByte, kDataSize,
                  m_received.begin() + (kDataReports - m_dataLeft) * kDataSize);
      --m_dataLeft;
      m_last = Sent::Data;
      return true;
    }
    m_last = CommandOf(report);
    m_eraseSent = m_eraseSent || m_last == Sent::Erase;
    if (m_last == Sent::Erase)
      m_dataLeft = kDataReports;
    return true;
  }

  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override {
    Check(m_open, "a report was fetched with no device open");
    ++m_fetches;
    const std::uint8_t choice = m_input.Byte();
    if (choice == kFailByte)
      return false;
    std::array<std::uint8_t, kInReportSize> reply{};
    for (std::size_t i = 1; i < kInReportSize; ++i)
      reply[i] = static_cast<std::uint8_t>(choice ^ (i * 0x35));
    if (m_last == Sent::Checksum)
      m_checksumReplied = true;
    switch (m_last) {
      case Sent::Version:
        if ((choice & 1) == 0) {
          reply[kVersionLowByte] = kVersionLow;
          reply[kVersionHighByte] = kVersionHigh;
        }
        break;
      case Sent::Checksum: {
        reply[kBusyByte] = (choice & 3) == 1 ? 1 : 0;
        // Half of the answers are honest: the sum of the records the adaptor was given.
        std::uint32_t sum = 0;
        if ((choice & 4) != 0) {
          for (std::size_t i = 0; i < kRecordsSize; ++i)
            sum += m_received[i];
        } else {
          for (int i = 0; i < 4; ++i)
            sum |= static_cast<std::uint32_t>(m_input.Byte()) << (8 * i);
        }
        for (std::size_t i = 0; i < kParameterSize; ++i)
          reply[kChecksumReplyByte + i] = static_cast<std::uint8_t>(sum >> (8 * i));
        m_lastChecksumBusy = reply[kBusyByte] != 0;
        m_lastChecksumSum = sum;
        break;
      }
      default:
        break;
    }
    // Whatever the adaptor made of the command (after a broken-off write it may still take
    // commands as data), a read keeps what came: the pieces in the order they came.
    std::copy_n(reply.begin() + kReadReplyByte, kReadPieceSize,
                m_delivered.begin() + m_piecesDelivered % kReadPieces * kReadPieceSize);
    ++m_piecesDelivered;
    reply[kReportIdByte] = report[kReportIdByte];
    std::copy(reply.begin(), reply.end(), report.begin());
    return true;
  }

  void Close() override { m_open = false; }
  std::string LastOpenError() const override { return m_openError; }
  bool LastOpenDeniedPermission() const override { return m_denied; }
  std::string OutputPath() const override { return m_open ? "scripted" : ""; }

  // Starts the counts of a new operation.
  void BeginOperation() {
    m_sends = m_fetches = m_opens = m_listed = 0;
    m_piecesDelivered = 0;
    m_checksumReplied = false;
    m_eraseSent = false;
  }
  // True when the last 64 replies of this operation carried `block`, piece by piece in order:
  // a read-back of it.
  bool LastPiecesForm(const ModeBlock& block) const {
    if (m_piecesDelivered < kReadPieces)
      return false;
    for (std::size_t piece = 0; piece < kReadPieces; ++piece) {
      const std::size_t slot = (m_piecesDelivered - kReadPieces + piece) % kReadPieces;
      if (!std::equal(block.bytes.begin() + piece * kReadPieceSize,
                      block.bytes.begin() + (piece + 1) * kReadPieceSize,
                      m_delivered.begin() + slot * kReadPieceSize))
        return false;
    }
    return true;
  }

  int m_sends = 0;
  int m_fetches = 0;
  int m_opens = 0;
  int m_listed = 0;
  std::size_t m_piecesDelivered = 0;                   // replies fetched in this operation
  std::array<std::uint8_t, kBlockSize> m_delivered{};  // their bytes 5..20, in order
  bool m_checksumReplied = false;  // a reply to a checksum command came in this operation
  bool m_eraseSent = false;        // an erase command went out in this operation
  bool m_lastChecksumBusy = true;
  std::uint32_t m_lastChecksumSum = 0;

 private:
  FuzzReader& m_input;
  bool m_open = false;
  bool m_denied = false;
  std::string m_openError;
  Sent m_last = Sent::Other;
  std::size_t m_dataLeft = 0;
  std::array<std::uint8_t, kBlockSize> m_received{};  // the data reports since the last erase
};

// Time moves only by what the link asks to wait, so the time bounds are reached as the waits
// add up and never by the harness's own speed.
class NullClock final : public Clock {
 public:
  void SleepFor(std::chrono::milliseconds duration) override { m_now += duration; }
  std::chrono::milliseconds Now() const override { return m_now; }

 private:
  std::chrono::milliseconds m_now{0};
};

class QuietWindow final : public MainWindowPort {
 public:
  void ShowConnection(std::string_view, bool) override {}
  void SetPollTimerRunning(bool) override {}
  void SetWaitCursor(bool) override {}
  void ShowMessage(const DeviceMessage& message) override { m_lastMessage = MessageText(message); }

  std::string m_lastMessage;
};

// An editor reduced to what the operations use of it: the mode, the tab and the working block.
class PlainEditor final : public EditorPort {
 public:
  int Mode() const override { return m_mode; }
  int Tab() const override { return m_tab; }
  const ModeBlock& Working() const override { return m_working; }
  void ReplaceWorking(const ModeBlock& block) override {
    m_working = block;
    Commit();
  }
  void Commit() override { m_set.SetBlock(m_mode, m_working); }

  int m_mode = 0;
  int m_tab = 0;
  ModeBlock m_working = DefaultModeBlock(0);
  ProfileSet m_set = DefaultProfileSet();
};

void CheckCounts(const ScriptedTransport& t, int sends, int fetches, const char* what) {
  Check(t.m_sends <= sends && t.m_fetches <= fetches, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input({data, size});
  ScriptedTransport transport(input);
  NullClock clock;
  AdaptorLink link(transport, clock);
  QuietWindow window;
  PlainEditor editor;
  // The backups go to a folder of the harness's own, which keeps only the newest few; in memory
  // where the system has such a folder, since each one is synced to the disk.
  static BackupStore backups([] {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    return (std::filesystem::is_directory(memory, ec) ? memory
                                                      : std::filesystem::temp_directory_path()) /
           "quenvar-fuzz-backups";
  }());
  DeviceOperations operations(link, window, editor, backups);
  // Each input starts with no write cut off: a mark an earlier input left in the shared folder
  // is not this one's.
  WriteMark mark(backups.Folder());
  mark.Clear();

  for (int op = 0; op < kMaxOperations && !input.Empty(); ++op) {
    transport.BeginOperation();
    window.m_lastMessage.clear();
    const ModeBlock before = editor.m_working;
    switch (input.Below(6)) {
      case 0: {
        // A search that finds a cut-off write's mark first ends its data phase, on each
        // interface it tries.
        const int endsDataPhase = mark.Find() ? static_cast<int>(kDataReports) * kMaxListed : 0;
        operations.Poll();
        CheckCounts(transport, kTickSends + endsDataPhase, kTickFetches,
                    "a poll tick moved too many reports");
        // Each listed interface is opened once; when none answered, the first that opened is
        // opened again to be held.
        Check(transport.m_opens <= transport.m_listed + 1, "opened more adaptors than were listed");
        Check(operations.State() == ConnectionState::Searching || link.HasAdaptor(),
              "connected without holding a device");
        break;
      }
      case 1:
        operations.Read();
        CheckCounts(transport, kReadSends, kReadFetches, "a read moved too many reports");
        if (window.m_lastMessage == kReadDoneText) {
          Check(transport.m_piecesDelivered == kReadPieces, "a read succeeded without 64 replies");
          Check(editor.m_working.bytes == transport.m_delivered,
                "a read's block is not what the adaptor sent");
        } else {
          Check(editor.m_working.bytes == before.bytes, "a failed read changed the working block");
        }
        break;
      case 2:
      case 3: {
        const bool reset = input.Bit();
        if (reset)
          operations.Reset();
        else
          operations.Write();
        CheckCounts(transport, kWriteSends, kWriteFetches, "a write moved too many reports");
        const ModeBlock expected = reset ? DefaultModeBlock(editor.m_mode) : before;
        Check(editor.m_working.bytes == expected.bytes, "a write changed the working block");
        const std::string_view done = reset ? kResetDoneText : kWriteDoneText;
        if (window.m_lastMessage == FillPlaceholders(kAlreadyHeldText, {std::string(done)}))
          Check(!transport.m_eraseSent, "a write found its block in place and erased all the same");
        if (window.m_lastMessage == done) {
          Check(transport.m_checksumReplied && !transport.m_lastChecksumBusy &&
                    transport.m_lastChecksumSum == AdaptorLink::BlockChecksum(expected),
                "a write claimed success without the block's sum from the adaptor");
          Check(transport.LastPiecesForm(expected),
                "a write claimed success without reading the whole block back");
        }
        break;
      }
      case 4:
        editor.m_mode = input.Below(kModeCount);
        editor.m_tab = input.Below(kProfileCount);
        editor.m_working = editor.m_set.Block(editor.m_mode);
        break;
      default: {
        // The link on its own, with a block that a failed read must leave alone.
        ModeBlock block = before;
        const DeviceOutcome outcome = link.ReadModeBlock(input.Below(kModeCount), block).outcome;
        CheckCounts(transport, kReadSends, kReadFetches, "a read moved too many reports");
        if (outcome == DeviceOutcome::Success)
          Check(block.bytes == transport.m_delivered, "a read's block is not what was sent");
        else
          Check(block.bytes == before.bytes, "a failed read changed the block");
        break;
      }
    }
  }
  return 0;
}

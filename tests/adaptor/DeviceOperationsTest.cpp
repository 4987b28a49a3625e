// The connection poll and the Read, Write and Reset buttons, with the real editor and the
// simulated adaptor.
#include "adaptor/DeviceOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "adaptor/AdaptorTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "profile/Utf8.h"
#include "profile/WriteMark.h"

namespace quenvar {
namespace {

using adaptortest::EventLog;
using adaptortest::kBusyAnswers;
using adaptortest::kWriteReports;
using adaptortest::PatternBlock;
using adaptortest::ProfileEditorPort;
using adaptortest::QuietEditorView;
using adaptortest::ReasonGivingAdaptor;
using adaptortest::RecordingWindow;

constexpr int kEditedMode = 1;
constexpr int kEditedTab = 2;

// A guarded write first reads the four blocks (a version command and 64 reads with replies
// each), and reads the written block back after the checksum step.
constexpr std::size_t kBlockReadReports = 1 + 2 * kReadPieces;
constexpr std::size_t kBackupReports = kModeCount * kBlockReadReports;
constexpr std::size_t kBackupSends = kModeCount * (1 + kReadPieces);
constexpr std::size_t kBackupFetches = kModeCount * kReadPieces;

// A folder of the test's own for the backups, removed afterwards. In memory where the system
// has such a folder: the fault tables keep over a thousand backups, each synced to the disk.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> next{0};
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
    // Unique among the test programs run side by side (ctest -j), this one's instances included.
    static const unsigned process = std::random_device{}();
    m_path = base / ("quenvar-ops-test-" + std::to_string(process) + "-" + std::to_string(next++));
    std::filesystem::remove_all(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Everything the main window ties together, built afresh for each case.
struct Desk {
  Desk() {
    editor.Start();
    window.m_ops = &ops;
  }
  // The editor on mode 1, tab F3, with a block unlike both the factory's and the adaptor's.
  void PrepareEdits() {
    editor.SelectMode(kEditedMode);
    editor.SelectTab(kEditedTab);
    editor.ReplaceWorking(PatternBlock(5));
    sim.SetArea(kEditedMode, PatternBlock(6));
  }
  // One tick that finds the adaptor; the log and the report numbering start afresh after it.
  void Connect() {
    ops.Poll();
    ASSERT_EQ(ops.State(), ConnectionState::Connected);
    log.clear();
    sim.ResetTranscript();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& entry : log) {
      if (entry.starts_with("message:"))
        messages.push_back(entry.substr(8));
    }
    return messages;
  }
  std::ptrdiff_t IndexOf(std::string_view entry) const {
    return std::find(log.begin(), log.end(), entry) - log.begin();
  }

  EventLog log;
  SimulatedAdaptor sim;
  ReasonGivingAdaptor transport{sim};
  RecordingClock clock;
  AdaptorLink link{transport, clock};
  RecordingWindow window{log};
  QuietEditorView view;
  ProfileEditor editor{view};
  ProfileEditorPort editorPort{editor, log};
  TempFolder folder;
  BackupStore backups{folder.Path()};
  DeviceOperations ops{link, window, editorPort, backups};
};

std::string Message(std::string_view text, std::string_view caption) {
  return std::string(text) + "|" + std::string(caption);
}

const std::string kConnected = "connection:Quenvar:1";
const std::string kUnknown = "connection:Unknow Device !:0";
const std::string kLost = "connection::0";

// ---- The poll ----

TEST(ConnectionPoll, FirstTickShowsWhatWasFound) {
  struct Case {
    const char* name;
    bool present;
    FaultSchedule faults;
    EventLog calls;
    ConnectionState state;
    bool held;
  };
  const Case cases[] = {
      {"no adaptor", false, {}, {}, ConnectionState::Searching, false},
      {"adaptor", true, {}, {kConnected}, ConnectionState::Connected, true},
      {"wrong version",
       true,
       FaultSchedule().WrongVersion(),
       {kUnknown},
       ConnectionState::Unverified,
       true},
      {"version reply missing",
       true,
       FaultSchedule().FetchFails(1),
       {kUnknown},
       ConnectionState::Unverified,
       true},
      {"not ours to open",
       true,
       FaultSchedule().OpenDenied(),
       {"access:1:Permission denied"},
       ConnectionState::Searching,
       false},
  };
  for (const auto& [name, present, faults, calls, state, held] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    if (!present)
      desk.sim.Unplug();
    desk.sim.SetFaults(faults);
    desk.ops.Poll();
    EXPECT_EQ(desk.log, calls);
    EXPECT_EQ(desk.ops.State(), state);
    EXPECT_EQ(desk.link.HasAdaptor(), held);
    EXPECT_EQ(desk.sim.IsOpen(), held);
    EXPECT_FALSE(desk.ops.IsPolling());
    EXPECT_TRUE(std::all_of(desk.window.m_pollingAtCall.begin(), desk.window.m_pollingAtCall.end(),
                            [](bool polling) { return polling; }));

    // The next tick only keeps a held adaptor alive (no second version check) or searches again.
    desk.log.clear();
    desk.sim.ResetTranscript();
    desk.ops.Poll();
    EXPECT_EQ(desk.log, EventLog{});
    EXPECT_EQ(desk.ops.State(), state);
    if (held) {
      ASSERT_EQ(desk.sim.Transcript().size(), 1u);
      EXPECT_EQ(desk.sim.Transcript()[0].bytes[2], 0xE2);
    }
  }
  Desk denied;
  denied.sim.SetFaults(FaultSchedule().OpenDenied());
  denied.ops.Poll();
  EXPECT_TRUE(denied.link.LastFindDeniedPermission());
  EXPECT_EQ(denied.link.LastOpenError(), "Permission denied");
}

// An adaptor whose node is not ours to open is reported to the window once, and the report is
// taken back when the adaptor can be opened (the udev rule went in and it was plugged in again).
TEST(ConnectionPoll, PermissionProblemIsReportedWhenItAppearsAndWhenItGoesAway) {
  Desk desk;
  desk.sim.SetFaults(FaultSchedule().OpenDenied());
  desk.ops.Poll();
  desk.ops.Poll();
  EXPECT_EQ(desk.log, EventLog{"access:1:Permission denied"});

  desk.log.clear();
  desk.sim.SetFaults({});
  desk.ops.Poll();
  EXPECT_EQ(desk.log, (EventLog{"access:0:", kConnected}));
  EXPECT_EQ(desk.ops.State(), ConnectionState::Connected);
}

TEST(ConnectionPoll, LostAdaptorIsClosedOnTheNextTickAndFoundAgainAfter) {
  struct Case {
    const char* name;
    FaultSchedule faults;
    ConnectionState before;
    bool replugBeforeTick;  // out and back in between two ticks: the old handle is dead
  };
  const Case cases[] = {
      {"connected, unplugged", {}, ConnectionState::Connected, false},
      {"connected, replugged", {}, ConnectionState::Connected, true},
      {"unverified, unplugged", FaultSchedule().WrongVersion(), ConnectionState::Unverified, false},
  };
  for (const auto& [name, faults, before, replugBeforeTick] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    desk.sim.SetFaults(faults);
    desk.ops.Poll();
    ASSERT_EQ(desk.ops.State(), before);
    desk.log.clear();

    desk.sim.Unplug();
    if (replugBeforeTick)
      desk.sim.Plug();
    desk.ops.Poll();
    EXPECT_EQ(desk.log, EventLog{kLost});
    EXPECT_EQ(desk.ops.State(), ConnectionState::Searching);
    EXPECT_FALSE(desk.link.HasAdaptor());
    EXPECT_FALSE(desk.sim.IsOpen());

    desk.log.clear();
    desk.sim.SetFaults({});
    desk.sim.Plug();
    desk.ops.Poll();
    EXPECT_EQ(desk.log, EventLog{kConnected});
    EXPECT_EQ(desk.ops.State(), ConnectionState::Connected);
  }
}

// A hung adaptor holds each transfer for the kernel's time-out: a keep-alive that takes longer
// than a second is taken as not sent, so that it cannot hold every tick for seconds.
TEST(ConnectionPoll, SlowKeepAliveCountsAsNotSent) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds took;
    ConnectionState after;
    EventLog calls;
  };
  const Case cases[] = {
      {kKeepAliveTimeLimit, ConnectionState::Connected, {}},
      {kKeepAliveTimeLimit + milliseconds{1}, ConnectionState::Searching, {kLost}},
      {milliseconds{5'000}, ConnectionState::Searching, {kLost}},
  };
  for (const auto& [took, after, calls] : cases) {
    SCOPED_TRACE(took.count());
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    desk.sim.SetFaults(FaultSchedule().SlowFrom(1, took));
    desk.ops.Poll();
    EXPECT_EQ(desk.ops.State(), after);
    EXPECT_EQ(desk.log, calls);
    EXPECT_EQ(desk.sim.IsOpen(), after == ConnectionState::Connected);
    // The next tick searches afresh and finds it again (still slow, but searching is not
    // bounded by this limit).
    desk.log.clear();
    desk.ops.Poll();
    EXPECT_EQ(desk.ops.State(), ConnectionState::Connected);
  }
}

// ---- Another program on the adaptor ----

constexpr char kOtherProgram[] = "quenvar-cli (pid 812)";

// A program that holds the adaptor is in the middle of an exchange with it: the poll sends
// nothing then, neither a keep-alive (which could land among that program's data reports) nor a
// search's version request, and it waits for nothing.
TEST(ConnectionPoll, SendsNothingWhileAnotherProgramHoldsTheAdaptor) {
  struct Case {
    const char* name;
    bool connectedBefore;
  };
  const Case cases[] = {{"keep-alive skipped, counted as alive", true}, {"search skipped", false}};
  for (const auto& [name, connectedBefore] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    if (connectedBefore) {
      ASSERT_NO_FATAL_FAILURE(desk.Connect());
    }
    desk.sim.HoldElsewhere(kHeldForGood, kOtherProgram);
    const auto before = desk.clock.Elapsed();
    desk.ops.Poll();
    desk.ops.Poll();
    EXPECT_EQ(desk.log, EventLog{});
    EXPECT_EQ(desk.sim.ReportCount(), 0u);
    EXPECT_EQ(desk.clock.Elapsed(), before);
    EXPECT_EQ(desk.ops.State(),
              connectedBefore ? ConnectionState::Connected : ConnectionState::Searching);
    EXPECT_EQ(desk.sim.IsOpen(), connectedBefore);

    // Once it lets go, the next tick does what it would have done.
    desk.sim.HoldElsewhere(std::chrono::milliseconds{0}, "");
    desk.ops.Poll();
    EXPECT_EQ(desk.ops.State(), ConnectionState::Connected);
    EXPECT_EQ(desk.log, connectedBefore ? EventLog{} : EventLog{kConnected});
    ASSERT_FALSE(desk.sim.Transcript().empty());
    EXPECT_EQ(desk.sim.Transcript()[0].bytes[2], connectedBefore ? 0xE2 : 0xE1);
    EXPECT_FALSE(desk.sim.Locked());
  }
}

// ---- A write cut off in its data phase ----

// The mark of a write lives from before the erase until the adaptor takes commands again: it is
// gone after a write that went (or failed at its checksum), never made when the backup read
// failed, and left, naming the interface and the backup, when the write broke off at the erase
// or among the data reports.
TEST(WriteMarks, LiveFromBeforeTheEraseUntilTheAdaptorTakesCommandsAgain) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    FaultSchedule faults;
    bool markLeft;
  };
  const Case cases[] = {
      {"written", {}, false},
      {"backup read fails", FaultSchedule().SendFails(3), false},
      {"erase not sent", FaultSchedule().UnplugAt(kBackupReports + 2), true},
      {"a data report not sent", FaultSchedule().UnplugAt(kBackupReports + 40), true},
      {"the bound among the data reports", FaultSchedule().SlowFrom(1, milliseconds{40}), true},
      {"checksum wrong", FaultSchedule().WrongChecksum(), false},
  };
  for (const auto& [name, faults, markLeft] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    desk.sim.SetFaults(faults);
    const OperationResult result = desk.ops.Write();
    const std::optional<PendingWrite> mark = WriteMark(desk.backups.Folder()).Find();
    ASSERT_EQ(mark.has_value(), markLeft) << result.reason;
    if (!markLeft)
      continue;
    EXPECT_EQ(mark->adaptor, kSimulatedAdaptorPath);
    ASSERT_FALSE(desk.backups.List().empty());
    EXPECT_EQ(mark->backup, desk.backups.List().front().path);
  }
}

// The bound cuts a write among its data reports and leaves the adaptor taking data. The next
// program that connects finds the mark: its search ends the data phase with keep-alives before
// the version request, it names the backup, and what it reads then is the adaptor's flash, not
// the replies the adaptor gave before; the backup puts every mode back.
TEST(WriteMarks, TheNextConnectEndsTheDataPhaseAndNamesTheBackup) {
  using std::chrono::milliseconds;
  Desk desk;
  desk.PrepareEdits();
  ASSERT_NO_FATAL_FAILURE(desk.Connect());
  ProfileSet before;
  before.bytes = desk.sim.FlashImage();
  desk.sim.SetFaults(FaultSchedule().SlowFrom(1, milliseconds{40}));
  const OperationResult cut = desk.ops.Write();
  ASSERT_EQ(cut, DeviceOutcome::DataNotSent);
  ASSERT_NE(cut.reason.find("30 s bound"), std::string::npos);
  const std::filesystem::path backup = desk.backups.List().front().path;

  // The program ends; the next one starts on the same adaptor and the same state folder.
  desk.link.CloseAdaptor();
  desk.sim.SetFaults({});
  desk.sim.ResetTranscript();
  desk.log.clear();
  AdaptorLink link(desk.transport, desk.clock);
  DeviceOperations next(link, desk.window, desk.editorPort, desk.backups);
  next.Poll();
  EXPECT_EQ(next.State(), ConnectionState::Connected);
  ASSERT_GE(desk.sim.Transcript().size(), kDataReports + 2);
  for (std::size_t k = 0; k < kDataReports; ++k)
    EXPECT_EQ(desk.sim.Transcript()[k].bytes[2], 0xE2) << k;
  EXPECT_EQ(desk.Messages(),
            std::vector<std::string>{
                Message(FillPlaceholders(kEarlierWriteCutOffText,
                                         {PathUtf8(backup), std::string(kRestoreHintText)}),
                        kDeviceErrorCaption)});
  EXPECT_FALSE(WriteMark(desk.backups.Folder()).Find().has_value());

  // The flash as it is: erased, since the write command never came.
  desk.editor.SelectMode(0);
  EXPECT_EQ(next.Read(), DeviceOutcome::Success);
  ModeBlock erased;
  erased.bytes.fill(0xFF);
  EXPECT_EQ(desk.editor.Working(), erased);

  // The named backup puts every mode back.
  ProfileSet kept;
  ASSERT_TRUE(LoadBackup(backup, kept).ok());
  EXPECT_EQ(kept, before);
  for (int mode = 0; mode < kModeCount; ++mode) {
    desk.editor.SelectMode(mode);
    desk.editor.ReplaceWorking(kept.Block(mode));
    ASSERT_EQ(next.Write(), DeviceOutcome::Success) << mode;
  }
  EXPECT_EQ(desk.sim.FlashImage(), before.bytes);
}

// ---- The frame of the three operations ----

enum class Op { Read, Write, Reset };

const char* NameOf(Op op) {
  switch (op) {
    case Op::Read:
      return "Read";
    case Op::Write:
      return "Write";
    case Op::Reset:
      return "Reset";
  }
  return "";
}

void PrintTo(Op op, std::ostream* os) {
  *os << NameOf(op);
}

OperationResult RunOp(DeviceOperations& ops, Op op) {
  switch (op) {
    case Op::Read:
      return ops.Read();
    case Op::Write:
      return ops.Write();
    case Op::Reset:
      return ops.Reset();
  }
  return {};
}

std::string DoneMessage(Op op) {
  switch (op) {
    case Op::Read:
      return Message(kReadDoneText, kReadDoneCaption);
    case Op::Write:
      return Message(kWriteDoneText, kWriteDoneCaption);
    case Op::Reset:
      return Message(kResetDoneText, kResetDoneCaption);
  }
  return "";
}

// The message of a Write or Reset that found its block in the adaptor already.
std::string AlreadyHeldMessage(Op op) {
  const bool write = op == Op::Write;
  return Message(
      FillPlaceholders(kAlreadyHeldText, {std::string(write ? kWriteDoneText : kResetDoneText)}),
      write ? kWriteDoneCaption : kResetDoneCaption);
}

TEST(DeviceOperationFrame, TimerStopsFirstCursorEndsBeforeTheMessageTimerStartsLast) {
  struct Case {
    Op op;
    FaultSchedule faults;
    EventLog calls;
  };
  const Case cases[] = {
      {Op::Read,
       {},
       {"timer:0", "wait:1", "wait:0", "commit",
        "message:Quenvar内の設定を読み込みました。|読み込み", "timer:1"}},
      {Op::Read,
       FaultSchedule().SendFails(1),
       {"timer:0", "wait:1", "wait:0", "commit", "message:Device version Read Error!|Error",
        "timer:1"}},
      {Op::Write,
       {},
       {"timer:0", "wait:1", "wait:0", "message:Quenvarに設定を保存しました。|保存", "timer:1"}},
      {Op::Write,
       FaultSchedule().SendFails(2),
       {"timer:0", "wait:1", "wait:0",
        "message:Read Profile error!\n" + std::string(kAdaptorLeftText) + "|Error", "timer:1"}},
      {Op::Reset,
       {},
       {"timer:0", "commit", "wait:1", "wait:0",
        "message:Quenvar内の設定をリセットしました。|リセット", "timer:1"}},
      {Op::Reset,
       FaultSchedule().SendFails(2),
       {"timer:0", "commit", "wait:1", "wait:0",
        "message:Read Profile error!\n" + std::string(kAdaptorLeftText) + "|Error", "timer:1"}},
  };
  for (const auto& [op, faults, calls] : cases) {
    SCOPED_TRACE(NameOf(op));
    SCOPED_TRACE(faults.failSend);
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    desk.sim.SetFaults(faults);
    RunOp(desk.ops, op);
    EXPECT_EQ(desk.log, calls);
    // Reset's edit stands whatever the adaptor did.
    if (op == Op::Reset) {
      EXPECT_EQ(desk.editor.Set().Block(kEditedMode), DefaultModeBlock(kEditedMode));
    }
  }
}

// A half-hung adaptor (every report answered, 900 ms late): each button's operation ends within
// its bound with that operation's own message, and the window's frame is kept.
TEST(DeviceOperationFrame, AHalfHungAdaptorEndsEachOperationWithinItsBound) {
  struct Case {
    Op op;
    std::string message;
  };
  const Case cases[] = {
      {Op::Read, Message("Read Profile error!", kDeviceErrorCaption)},
      // A Write or Reset reads its backup first, which runs out of time before anything is
      // written: the adaptor is left as it was, and the message says so.
      {Op::Write,
       Message("Read Profile error!\n" + std::string(kAdaptorLeftText), kDeviceErrorCaption)},
      {Op::Reset,
       Message("Read Profile error!\n" + std::string(kAdaptorLeftText), kDeviceErrorCaption)},
  };
  for (const auto& [op, message] : cases) {
    SCOPED_TRACE(NameOf(op));
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    desk.sim.SetFaults(FaultSchedule().SlowFrom(1, std::chrono::milliseconds{900}));
    const auto start = desk.clock.Now();
    EXPECT_NE(RunOp(desk.ops, op), DeviceOutcome::Success);
    EXPECT_LE(desk.clock.Now() - start, kOperationTimeLimit);
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{message});
    EXPECT_EQ(desk.log.back(), "timer:1");
  }
}

TEST(DeviceOperationFrame, SuccessfulOperationsMoveTheBlockTheRightWay) {
  {
    SCOPED_TRACE("Read");
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const ProfileSet before = desk.editor.Set();
    EXPECT_EQ(desk.ops.Read(), DeviceOutcome::Success);
    EXPECT_EQ(desk.editor.Working(), PatternBlock(6));
    ProfileSet expected = before;
    expected.SetBlock(kEditedMode, PatternBlock(6));
    EXPECT_EQ(desk.editor.Set(), expected);
  }
  {
    SCOPED_TRACE("Write");
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const ProfileSet before = desk.editor.Set();
    EXPECT_EQ(desk.ops.Write(), DeviceOutcome::Success);
    EXPECT_EQ(desk.sim.Area(kEditedMode), PatternBlock(5));
    EXPECT_EQ(desk.editor.Set(), before);
    EXPECT_EQ(desk.sim.Transcript().at(kBackupReports + 131).bytes[5], kEditedTab);
    // The backup holds what the adaptor held before, and is named for the mode written.
    const std::vector<BackupEntry> list = desk.backups.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].reason, BackupReason::Writing);
    EXPECT_EQ(list[0].mode, kEditedMode);
    ProfileSet backup;
    ASSERT_TRUE(LoadProfileFile(list[0].path, backup, LoadAccess::ReadOnly).ok());
    EXPECT_EQ(backup.Block(kEditedMode), PatternBlock(6));
  }
  {
    SCOPED_TRACE("Reset");
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    EXPECT_EQ(desk.ops.Reset(), DeviceOutcome::Success);
    EXPECT_EQ(desk.sim.Area(kEditedMode), DefaultModeBlock(kEditedMode));
    EXPECT_EQ(desk.editor.Working(), DefaultModeBlock(kEditedMode));
    ASSERT_EQ(desk.backups.List().size(), 1u);
    EXPECT_EQ(desk.backups.List()[0].reason, BackupReason::Resetting);
  }
}

// ---- Transfers a guarded write saves ----

// A Write or Reset whose backup read finds the block in place sends nothing after that read,
// keeps no backup and says so before the usual message.
TEST(GuardedWriteTransfers, ABlockAlreadyInPlaceIsNotWrittenAndNoBackupIsKept) {
  for (const Op op : {Op::Write, Op::Reset}) {
    SCOPED_TRACE(op == Op::Write ? "Write" : "Reset");
    Desk desk;
    desk.PrepareEdits();
    desk.sim.SetArea(kEditedMode,
                     op == Op::Write ? PatternBlock(5) : DefaultModeBlock(kEditedMode));
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const auto flash = desk.sim.FlashImage();
    const OperationResult result = RunOp(desk.ops, op);
    EXPECT_EQ(result, DeviceOutcome::Success);
    ASSERT_TRUE(result.write.has_value());
    EXPECT_TRUE(result.write->unchanged);
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{AlreadyHeldMessage(op)});
    EXPECT_EQ(desk.sim.Transcript().size(), kBackupReports) << "the backup read alone";
    EXPECT_EQ(desk.sim.FlashImage(), flash);
    EXPECT_TRUE(desk.backups.List().empty());
  }
}

// Writes that share a session read the four modes once, keep one backup of the adaptor as it was
// before the first of them, and need no read but each one's read-back; a write that fails leaves
// nothing known, so the next one reads again.
TEST(GuardedWriteTransfers, WritesOfOneSessionShareTheirReadAndTheirBackup) {
  Desk desk;
  for (int mode = 0; mode < kModeCount; ++mode)
    desk.sim.SetArea(mode, PatternBlock(mode));
  ASSERT_NO_FATAL_FAILURE(desk.Connect());
  ProfileSet before;
  before.bytes = desk.sim.FlashImage();
  ProfileSet wanted = before;
  wanted.SetBlock(0, PatternBlock(10));
  wanted.SetBlock(2, PatternBlock(12));

  WriteSession session;
  std::vector<int> modes;
  ASSERT_EQ(ModesDiffering(desk.link, wanted, modes, &session), DeviceOutcome::Success);
  EXPECT_EQ(modes, (std::vector<int>{0, 2}));
  for (const int mode : modes) {
    const GuardedWriteResult result = GuardedWrite(desk.link, desk.backups, BackupReason::Writing,
                                                   mode, 0, wanted.Block(mode), &session);
    ASSERT_TRUE(result.ok()) << MessageText(GuardedWriteFailureMessage(result));
  }
  constexpr std::size_t kWriteAndReadBack = kWriteReports + kBlockReadReports;
  EXPECT_EQ(desk.sim.Transcript().size(), kBackupReports + 2 * kWriteAndReadBack);
  EXPECT_EQ(desk.sim.FlashImage(), wanted.bytes);
  ASSERT_TRUE(session.held.has_value());
  EXPECT_EQ(*session.held, wanted);
  const std::vector<BackupEntry> list = desk.backups.List();
  ASSERT_EQ(list.size(), 1u);
  ProfileSet kept;
  ASSERT_TRUE(LoadBackup(list[0].path, kept).ok());
  EXPECT_EQ(kept, before);

  // A data report fails: nothing is known after it, and the next write reads all four first.
  desk.sim.ResetTranscript();
  desk.sim.SetFaults(FaultSchedule().SendFails(1 + 10));
  EXPECT_FALSE(
      GuardedWrite(desk.link, desk.backups, BackupReason::Writing, 1, 0, PatternBlock(11), &session)
          .ok());
  EXPECT_FALSE(session.held.has_value());
  desk.sim.SetFaults({});
  desk.sim.ResetTranscript();
  const GuardedWriteResult again = GuardedWrite(desk.link, desk.backups, BackupReason::Writing, 1,
                                                0, PatternBlock(11), &session);
  ASSERT_TRUE(again.ok()) << MessageText(GuardedWriteFailureMessage(again));
  EXPECT_EQ(desk.sim.Transcript().size(), kBackupReports + kWriteAndReadBack);
  EXPECT_EQ(again.backup.path, list[0].path) << "still the one backup of the session";
  EXPECT_EQ(desk.backups.List().size(), 1u);
}

// ---- Progress and Cancel ----

// Notes each step and counts the reports; stops the operation before report `stopAt` (from 1).
class ScriptedProgress final : public ReportListener {
 public:
  struct Step {
    OperationStep step;
    bool cancellable;
    std::string backup;
    std::size_t reports;  // the reports that came in it
  };
  void BeginStep(OperationStep step, std::size_t, bool cancellable,
                 const std::string& backup) override {
    m_steps.push_back({step, cancellable, backup, 0});
  }
  bool BeforeReport() override {
    if (++m_reports == m_stopAt)
      return false;
    if (!m_steps.empty())
      ++m_steps.back().reports;
    return true;
  }
  std::size_t m_stopAt = 0;  // 0: never
  std::size_t m_reports = 0;
  std::vector<Step> m_steps;
};

// A Write tells its steps in order, each report once: the backup read while Cancel may stop it,
// then the write and the read-back, which it may not, naming the backup kept.
TEST(OperationProgressTest, AWriteTellsItsStepsAndEveryReport) {
  Desk desk;
  desk.PrepareEdits();
  ASSERT_NO_FATAL_FAILURE(desk.Connect());
  ScriptedProgress progress;
  desk.window.m_progress = &progress;
  const OperationResult result = desk.ops.Write();
  ASSERT_EQ(result, DeviceOutcome::Success);
  EXPECT_EQ(progress.m_reports, desk.sim.Transcript().size());
  ASSERT_EQ(progress.m_steps.size(), 3u);
  const std::string backup = result.write->backup.path.string();
  const ScriptedProgress::Step expected[] = {
      {OperationStep::BackupRead, true, "", kBackupReports},
      {OperationStep::Writing, false, backup, kWriteReports},
      {OperationStep::Verifying, false, backup, kBlockReadReports},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(progress.m_steps[i].step, expected[i].step);
    EXPECT_EQ(progress.m_steps[i].cancellable, expected[i].cancellable);
    EXPECT_EQ(progress.m_steps[i].backup, expected[i].backup);
    EXPECT_EQ(progress.m_steps[i].reports, expected[i].reports);
  }
  EXPECT_EQ(desk.window.m_progressEnds, 1);
}

// Stopped by the user at a report of its first step, a Read, Write or Reset sends nothing more,
// leaves the adaptor, the editor's block and the backup folder as they were, and says so.
TEST(OperationProgressTest, CancelStopsAtTheNextReportBeforeAnythingIsErased) {
  for (const Op op : {Op::Read, Op::Write, Op::Reset}) {
    SCOPED_TRACE(::testing::PrintToString(op));
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const auto flash = desk.sim.FlashImage();
    const ModeBlock working = desk.editor.Working();
    ScriptedProgress progress;
    progress.m_stopAt = 40;
    desk.window.m_progress = &progress;
    const OperationResult result = RunOp(desk.ops, op);
    EXPECT_EQ(result, DeviceOutcome::Cancelled);
    EXPECT_EQ(desk.sim.Transcript().size(), 39u) << "nothing after the report it stopped at";
    EXPECT_EQ(desk.sim.FlashImage(), flash);
    EXPECT_TRUE(desk.backups.List().empty());
    const std::string cancelled(DeviceOutcomeMessage(DeviceOutcome::Cancelled));
    if (op == Op::Read) {
      EXPECT_EQ(desk.editor.Working(), working);
      EXPECT_EQ(desk.Messages(), std::vector<std::string>{Message(cancelled, kDeviceErrorCaption)});
    } else {
      EXPECT_FALSE(result.NamesBackup());
      EXPECT_EQ(desk.Messages(),
                std::vector<std::string>{Message(
                    FillPlaceholders(kBackupReadFailedText, {cancelled}), kDeviceErrorCaption)});
    }
  }
}

// ---- A Write broken off anywhere can be undone ----

// The text a failure after the backup ends with: the backup that puts the adaptor back.
std::string RestoreLines(const std::filesystem::path& backup) {
  return "\n\n" + std::string(kBackupNamedText) + "\n" + backup.string() + "\n" +
         std::string(kRestoreHintText);
}

// Puts `backup` back into the adaptor as the command line's restore does: every mode whose block
// differs, each by a guarded write of its own.
void RestoreAll(AdaptorLink& link, BackupStore& backups, const ProfileSet& backup) {
  std::vector<int> modes;
  ASSERT_EQ(ModesDiffering(link, backup, modes), DeviceOutcome::Success);
  for (const int mode : modes) {
    SCOPED_TRACE(mode);
    const GuardedWriteResult result =
        GuardedWrite(link, backups, BackupReason::Writing, mode, 0, backup.Block(mode));
    ASSERT_TRUE(result.ok()) << MessageText(GuardedWriteFailureMessage(result));
  }
}

// An operation waits up to kAdaptorLockWait for the other program; then it goes on, or it
// fails before it has sent anything, naming that program, and leaves the adaptor, the editor
// and the backups as they were.
TEST(DeviceOperationFrame, WaitsForAnotherProgramAndFailsBeforeSendingAnythingWhenItDoesNotLetGo) {
  using std::chrono::milliseconds;
  struct Case {
    Op op;
    milliseconds heldFor;
    DeviceOutcome outcome;
    std::string message;  // on failure
  };
  const std::string inUse = std::string(DeviceOutcomeMessage(DeviceOutcome::InUse));
  const std::string left = FillPlaceholders(kBackupReadFailedText, {inUse});
  const Case cases[] = {
      {Op::Read, milliseconds{2'000}, DeviceOutcome::Success, ""},
      {Op::Write, milliseconds{2'000}, DeviceOutcome::Success, ""},
      {Op::Read, kAdaptorLockWait + milliseconds{1}, DeviceOutcome::InUse,
       Message(inUse, kDeviceErrorCaption)},
      {Op::Write, kHeldForGood, DeviceOutcome::InUse, Message(left, kDeviceErrorCaption)},
      {Op::Reset, kHeldForGood, DeviceOutcome::InUse, Message(left, kDeviceErrorCaption)},
  };
  for (const auto& [op, heldFor, outcome, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(op) + " held " + std::to_string(heldFor.count()));
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const ProfileSet flash = [&] {
      ProfileSet set;
      set.bytes = desk.sim.FlashImage();
      return set;
    }();
    const ModeBlock working = desk.editor.Working();
    const auto start = desk.clock.Elapsed();
    desk.sim.HoldElsewhere(heldFor == kHeldForGood ? kHeldForGood : start + heldFor, kOtherProgram);

    const OperationResult result = RunOp(desk.ops, op);
    EXPECT_EQ(result, outcome);
    EXPECT_EQ(desk.sim.UnlockedReports(), 0u);
    EXPECT_FALSE(desk.sim.Locked());
    if (outcome == DeviceOutcome::Success) {
      EXPECT_GE(desk.clock.Elapsed() - start, heldFor);
      EXPECT_EQ(desk.Messages(), std::vector<std::string>{DoneMessage(op)});
      continue;
    }
    EXPECT_EQ(desk.sim.ReportCount(), 0u);
    EXPECT_EQ(desk.clock.Elapsed() - start, kAdaptorLockWait);
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{message});
    // The details name the other program.
    EXPECT_EQ(result.reason, "another program is using the adaptor: " + std::string(kOtherProgram));
    EXPECT_EQ(desk.window.m_details, std::vector<std::string>{result.reason});
    EXPECT_EQ(desk.sim.FlashImage(), flash.bytes);
    EXPECT_TRUE(desk.backups.List().empty());
    if (op != Op::Reset) {
      EXPECT_EQ(desk.editor.Working(), working);
    }
  }
}

// The poll and every operation send each report under the lock, and let go of it afterwards,
// so that another program is kept out only while an exchange runs.
TEST(DeviceOperationFrame, EveryReportGoesUnderTheLockAndTheLockIsLetGoAfterEachExchange) {
  Desk desk;
  desk.PrepareEdits();
  desk.ops.Poll();
  EXPECT_FALSE(desk.sim.Locked());
  desk.ops.Poll();
  EXPECT_FALSE(desk.sim.Locked());
  // The Write first, while the editor's block differs from the adaptor's: a Write after the Read
  // would find its block in place and send nothing but its backup read.
  for (const Op op : {Op::Write, Op::Read, Op::Reset}) {
    SCOPED_TRACE(::testing::PrintToString(op));
    EXPECT_EQ(RunOp(desk.ops, op), DeviceOutcome::Success);
    EXPECT_FALSE(desk.sim.Locked());
  }
  desk.ops.Poll();
  EXPECT_GT(desk.sim.ReportCount(), 3 * kBackupReports);
  EXPECT_EQ(desk.sim.UnlockedReports(), 0u);
}

// A failure at every step of a Write: the four blocks' read for the backup, the erase, the data
// reports, the write command, the checksum step and the read-back. The adaptor reads the erase
// pessimistically: it clears all four modes until the write command. Each row says what the
// adaptor holds afterwards and what the user is told; whether the window must count its set as
// saved nowhere (closing then asks); and the backup named in the message brings all four modes
// back byte for byte.
TEST(GuardedWriteFailures, EveryFailurePointIsToldAndTheNamedBackupPutsEveryModeBack) {
  enum class Holds { AsBefore, AllErased, NewBlock, NewBlockSwapped };
  // Sends: 1..260 the backup read (version commands at 1, 66, 131, 196), 261 version, 262 erase,
  // 263..390 data, 391 write, 392..393 checksum, 394 version and 395..458 the read-back.
  // Fetches: 1..256 the backup read, 257..258 checksum, 259..322 the read-back.
  constexpr std::size_t kWriteSend = kBackupSends + 1;  // the write's version command
  constexpr std::size_t kReadBackSend = kWriteSend + 3 + kDataReports + kBusyAnswers + 1;
  constexpr std::size_t kReadBackFetch = kBackupFetches + kBusyAnswers + 1 + 1;
  struct Case {
    const char* name;
    FaultSchedule faults;
    std::string firstLines;  // the message before the backup's name
    std::string_view caption;
    Holds holds;
    bool untouched;  // nothing was sent after the backup read: no backup needed, none named
  };
  const std::string left = "\n" + std::string(kAdaptorLeftText);
  const Case kCases[] = {
      {"backup: version command", FaultSchedule().SendFails(1), "Device version Read Error!" + left,
       kDeviceErrorCaption, Holds::AsBefore, true},
      {"backup: a read command of mode 2", FaultSchedule().SendFails(2 * 65 + 7),
       "Read Profile error!" + left, kDeviceErrorCaption, Holds::AsBefore, true},
      {"backup: a reply of mode 3", FaultSchedule().FetchFails(3 * 64 + 10),
       "Read Profile error!" + left, kDeviceErrorCaption, Holds::AsBefore, true},
      {"erase", FaultSchedule().SendFails(kWriteSend + 1), "Device Rom Erase error!",
       kDeviceErrorCaption, Holds::AsBefore, false},
      {"first data report", FaultSchedule().SendFails(kWriteSend + 2), "Device Rom Update error!",
       kDeviceErrorCaption, Holds::AllErased, false},
      {"unplugged at data report 64", FaultSchedule().UnplugAt(kBackupReports + 2 + 64),
       "Device Rom Update error!", kDeviceErrorCaption, Holds::AllErased, false},
      {"last data report", FaultSchedule().SendFails(kWriteSend + 1 + kDataReports),
       "Device Rom Update error!", kDeviceErrorCaption, Holds::AllErased, false},
      {"write command", FaultSchedule().SendFails(kWriteSend + 2 + kDataReports),
       "Device Rom Write error!", kDeviceErrorCaption, Holds::AllErased, false},
      {"checksum command", FaultSchedule().SendFails(kWriteSend + 3 + kDataReports),
       "Device Checksum Read error!\n" + std::string(kNewBlockInPlaceText), kDeviceErrorCaption,
       Holds::NewBlock, false},
      {"checksum differs", FaultSchedule().WrongChecksum(),
       "Verify error!\n" + std::string(kNewBlockInPlaceText), kDeviceErrorCaption, Holds::NewBlock,
       false},
      {"busy for ever", FaultSchedule().BusyForever(),
       "Verify error!\n" + std::string(kNewBlockInPlaceText), kDeviceErrorCaption, Holds::NewBlock,
       false},
      {"read-back: version command", FaultSchedule().SendFails(kReadBackSend),
       std::string(kReadBackFailedText), kReadBackFailedCaption, Holds::NewBlock, false},
      {"read-back: a reply", FaultSchedule().FetchFails(kReadBackFetch + 20),
       std::string(kReadBackFailedText), kReadBackFailedCaption, Holds::NewBlock, false},
      {"read-back: two bytes swapped in flash", FaultSchedule().SwapStoredBytes(),
       std::string(kReadBackFailedText), kReadBackFailedCaption, Holds::NewBlockSwapped, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.PrepareEdits();
    // Every mode of the adaptor holds something of its own, none the factory's.
    for (int mode = 0; mode < kModeCount; ++mode) {
      if (mode != kEditedMode)
        desk.sim.SetArea(mode, PatternBlock(10 + mode));
    }
    const auto original = desk.sim.FlashImage();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const ProfileSet setBefore = desk.editor.Set();
    desk.sim.SetFaults(c.faults);

    const OperationResult written = desk.ops.Write();
    EXPECT_NE(written, DeviceOutcome::Success);

    ASSERT_TRUE(written.write.has_value());
    const GuardedWriteResult& result = *written.write;
    EXPECT_EQ(result.AdaptorUntouched(), c.untouched);
    const std::filesystem::path backupPath = result.backup.path;
    const std::string text = c.firstLines + (c.untouched ? "" : RestoreLines(backupPath));
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{Message(text, c.caption)});
    EXPECT_EQ(desk.editor.Set(), setBefore);

    ProfileSet expected;
    expected.bytes = original;
    switch (c.holds) {
      case Holds::AsBefore:
        break;
      case Holds::AllErased:
        expected.bytes.fill(kErasedByte);
        break;
      case Holds::NewBlock:
        expected.SetBlock(kEditedMode, PatternBlock(5));
        break;
      case Holds::NewBlockSwapped: {
        ModeBlock swapped = PatternBlock(5);
        std::swap(swapped.bytes[kSwappedByte], swapped.bytes[kSwappedByte + 1]);
        ASSERT_NE(swapped, PatternBlock(5));
        expected.SetBlock(kEditedMode, swapped);
        break;
      }
    }
    EXPECT_EQ(desk.sim.FlashImage(), expected.bytes);

    if (c.untouched) {
      EXPECT_TRUE(backupPath.empty());
      EXPECT_TRUE(desk.backups.List().empty());
      continue;
    }
    // The backup named is the adaptor as it was, and puts every mode back.
    ProfileSet backup;
    ASSERT_TRUE(LoadProfileFile(backupPath, backup, LoadAccess::ReadOnly).ok());
    EXPECT_EQ(backup.bytes, original);
    desk.sim.SetFaults({});
    desk.sim.Plug();
    desk.ops.Poll();  // an unplugged adaptor is let go here ...
    desk.ops.Poll();  // ... and found again here
    ASSERT_EQ(desk.ops.State(), ConnectionState::Connected);
    ASSERT_NO_FATAL_FAILURE(RestoreAll(desk.link, desk.backups, backup));
    EXPECT_EQ(desk.sim.FlashImage(), original);
  }
}

// The reason of the step that failed travels with the result and is the message's details: a
// failure the transport names, the operation's own words for what the adaptor answered, and
// after a checksum step that failed, the write's reason although the read-back failed after it.
TEST(GuardedWriteFailures, TheFailingStepsReasonIsTheResultsAndTheMessagesDetails) {
  // Reports (from the connection): 1..516 the backup read, then 517 version, 518 erase,
  // 519..646 data, 647 write, 648..651 checksum commands and replies, 652.. the read-back.
  constexpr std::size_t kChecksumCommand = kBackupReports + 2 + kDataReports + 2;
  struct Case {
    const char* name;
    Op op;
    FaultSchedule faults;
    std::string reason;
  };
  const Case kCases[] = {
      {"a read command", Op::Read, FaultSchedule().SendFails(12), "report 22"},
      {"the backup read", Op::Write, FaultSchedule().FetchFails(100), "report 202"},
      {"a data report", Op::Reset, FaultSchedule().SendFails(kBackupSends + 10), "report 526"},
      {"unplugged at the checksum command, the read-back refused after it", Op::Write,
       FaultSchedule().UnplugAt(kChecksumCommand), "report " + std::to_string(kChecksumCommand)},
      {"the adaptor's sum", Op::Write, FaultSchedule().WrongChecksum(), "the adaptor's sum "},
      {"the block read back", Op::Write, FaultSchedule().SwapStoredBytes(),
       "the block read back differs from the one written"},
      {"no fault", Op::Write, {}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    desk.sim.SetFaults(c.faults);
    const OperationResult result = RunOp(desk.ops, c.op);
    EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason) << result.reason;
    EXPECT_EQ(result.reason.empty(), c.reason.empty()) << result.reason;
    ASSERT_EQ(desk.window.m_details.size(), 1u);
    EXPECT_EQ(desk.window.m_details[0], result.reason);
  }
}

// ---- A fault at every report of every operation ----

enum class FaultKind { SendFails, FetchFails, Unplugged };

const char* NameOf(FaultKind kind) {
  switch (kind) {
    case FaultKind::SendFails:
      return "send fails";
    case FaultKind::FetchFails:
      return "fetch fails";
    case FaultKind::Unplugged:
      return "unplugged";
  }
  return "";
}

// Numbers a fault at report `position` (0-based) of a transfer whose healthy run is `healthy`.
FaultSchedule ScheduleFor(FaultKind kind, std::size_t position,
                          const std::vector<SimReport>& healthy) {
  const auto before = healthy.begin() + static_cast<std::ptrdiff_t>(position);
  const auto direction = healthy[position].direction;
  const auto sameBefore = static_cast<std::size_t>(std::count_if(
      healthy.begin(), before, [&](const SimReport& r) { return r.direction == direction; }));
  switch (kind) {
    case FaultKind::SendFails:
      return FaultSchedule().SendFails(sameBefore + 1);
    case FaultKind::FetchFails:
      return FaultSchedule().FetchFails(sameBefore + 1);
    case FaultKind::Unplugged:
      return FaultSchedule().UnplugAt(position + 1);
  }
  return {};
}

// How a fault at `position` ends: the message's first lines and caption, whether it names the
// backup, and how many reports still go out after the faulted one. Nothing when the transfer
// still succeeds (a checksum reply that does not come only costs the busy poll one more pass).
struct ExpectedEnd {
  std::string firstLines;
  std::string_view caption = kDeviceErrorCaption;
  bool namesBackup = false;
  std::size_t reportsAfter = 0;
};

std::optional<ExpectedEnd> ExpectedFailure(Op op, FaultKind kind, std::size_t position,
                                           ReportDirection direction) {
  const auto readFailure = [](std::size_t within) {
    return std::string(within == 0 ? "Device version Read Error!" : "Read Profile error!");
  };
  if (op == Op::Read)
    return ExpectedEnd{readFailure(position)};
  // Guarded: the backup read, the write, the read-back.
  if (position < kBackupReports) {
    return ExpectedEnd{readFailure(position % kBlockReadReports) + "\n" +
                       std::string(kAdaptorLeftText)};
  }
  const std::size_t q = position - kBackupReports;
  if (q >= kWriteReports)
    return ExpectedEnd{std::string(kReadBackFailedText), kReadBackFailedCaption, true};
  if (q == 0)
    return ExpectedEnd{"Device version Read Error!", kDeviceErrorCaption, true};
  if (q == 1)
    return ExpectedEnd{"Device Rom Erase error!", kDeviceErrorCaption, true};
  if (q < 2 + kDataReports)
    return ExpectedEnd{"Device Rom Update error!", kDeviceErrorCaption, true};
  if (q == 2 + kDataReports)
    return ExpectedEnd{"Device Rom Write error!", kDeviceErrorCaption, true};
  if (direction == ReportDirection::In && kind == FaultKind::FetchFails)
    return std::nullopt;
  // The checksum step failed after the write command: the read-back tells whether the block is
  // in place. A refused report leaves the adaptor answering, so it reads back whole; an
  // unplugged one refuses the read-back's first report (after a missing reply, the next
  // checksum command goes first and is refused too).
  if (kind == FaultKind::SendFails) {
    return ExpectedEnd{"Device Checksum Read error!\n" + std::string(kNewBlockInPlaceText),
                       kDeviceErrorCaption, true, kBlockReadReports};
  }
  return ExpectedEnd{"Device Checksum Read error!\n" + std::string(kReadBackFailedText),
                     kDeviceErrorCaption, true, direction == ReportDirection::In ? 2u : 1u};
}

class EveryReportFault : public ::testing::TestWithParam<Op> {};

TEST_P(EveryReportFault, EndsWithItsMessageLeavesTheEditorAloneAndTheNextTrySucceeds) {
  const Op op = GetParam();

  std::vector<SimReport> healthy;
  {
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    RunOp(desk.ops, op);
    ASSERT_EQ(desk.Messages(), std::vector<std::string>{DoneMessage(op)});
    healthy = desk.sim.Transcript();
  }
  const std::size_t expectedReports =
      op == Op::Read ? kBlockReadReports : kBackupReports + kWriteReports + kBlockReadReports;
  ASSERT_EQ(healthy.size(), expectedReports);

  for (std::size_t position = 0; position < healthy.size(); ++position) {
    const ReportDirection direction = healthy[position].direction;
    for (const FaultKind kind :
         {FaultKind::SendFails, FaultKind::FetchFails, FaultKind::Unplugged}) {
      if (kind == FaultKind::SendFails && direction != ReportDirection::Out)
        continue;
      if (kind == FaultKind::FetchFails && direction != ReportDirection::In)
        continue;
      SCOPED_TRACE(std::string(NameOf(kind)) + " at report " + std::to_string(position));

      Desk desk;
      desk.PrepareEdits();
      ASSERT_NO_FATAL_FAILURE(desk.Connect());
      const ProfileSet setBefore = desk.editor.Set();
      const ModeBlock workingBefore = desk.editor.Working();

      desk.sim.SetFaults(ScheduleFor(kind, position, healthy));
      const OperationResult outcome = RunOp(desk.ops, op);

      const std::optional<ExpectedEnd> failure = ExpectedFailure(op, kind, position, direction);
      std::string shown = DoneMessage(op);
      if (failure) {
        std::string text = failure->firstLines;
        if (failure->namesBackup) {
          ASSERT_TRUE(outcome.write.has_value());
          text += RestoreLines(outcome.write->backup.path);
        }
        shown = Message(text, failure->caption);
      }
      ASSERT_EQ(desk.Messages(), std::vector<std::string>{shown});
      // The window learns success from the outcome alone: it agrees with the message.
      EXPECT_EQ(outcome == DeviceOutcome::Success, !failure);
      if (failure) {
        // Nothing goes out after the report that ended the transfer but what the read-back
        // sends.
        EXPECT_EQ(desk.sim.Transcript().size(), position + 1 + failure->reportsAfter);
        ASSERT_GT(desk.sim.Transcript().size(), position);
        EXPECT_FALSE(desk.sim.Transcript()[position].ok);
      }
      EXPECT_LT(desk.IndexOf("wait:0"), desk.IndexOf("message:" + shown));
      EXPECT_EQ(desk.log.front(), "timer:0");
      EXPECT_EQ(desk.log.back(), "timer:1");

      if (op == Op::Reset) {
        ProfileSet expected = setBefore;
        expected.SetBlock(kEditedMode, DefaultModeBlock(kEditedMode));
        EXPECT_EQ(desk.editor.Set(), expected);
        EXPECT_EQ(desk.editor.Working(), DefaultModeBlock(kEditedMode));
      } else {
        EXPECT_EQ(desk.editor.Set(), setBefore);
        EXPECT_EQ(desk.editor.Working(), workingBefore);
      }
      if (op == Op::Read) {
        EXPECT_NE(desk.IndexOf("commit"), std::ssize(desk.log));
      }

      // The adaptor recovers: a transient fault leaves it connected; an unplugged one is closed
      // by the next tick and found by the tick after once it is back.
      desk.sim.SetFaults({});
      if (kind == FaultKind::Unplugged) {
        desk.sim.Plug();
        desk.ops.Poll();
        EXPECT_EQ(desk.ops.State(), ConnectionState::Searching);
        desk.ops.Poll();
      }
      ASSERT_EQ(desk.ops.State(), ConnectionState::Connected);
      desk.log.clear();
      // A write that went in before its fault is found in place by the next try's backup read.
      const bool alreadyHeld =
          (op == Op::Write && desk.sim.Area(kEditedMode) == workingBefore) ||
          (op == Op::Reset && desk.sim.Area(kEditedMode) == DefaultModeBlock(kEditedMode));
      RunOp(desk.ops, op);
      EXPECT_EQ(desk.Messages(),
                std::vector<std::string>{alreadyHeld ? AlreadyHeldMessage(op) : DoneMessage(op)});
      switch (op) {
        case Op::Read:
          EXPECT_EQ(desk.editor.Working(), PatternBlock(6));
          break;
        case Op::Write:
          EXPECT_EQ(desk.sim.Area(kEditedMode), workingBefore);
          break;
        case Op::Reset:
          EXPECT_EQ(desk.sim.Area(kEditedMode), DefaultModeBlock(kEditedMode));
          break;
      }
      if (HasFailure())
        return;  // one broken position is enough to read
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, EveryReportFault,
                         ::testing::Values(Op::Read, Op::Write, Op::Reset),
                         [](const ::testing::TestParamInfo<Op>& info) {
                           return std::string(NameOf(info.param));
                         });

}  // namespace
}  // namespace quenvar

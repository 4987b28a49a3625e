// The connection poll and the Read, Write and Reset buttons, with the real editor and the
// simulated adaptor.
#include "adaptor/DeviceOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "adaptor/AdaptorTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

using adaptortest::EventLog;
using adaptortest::kWriteReports;
using adaptortest::PatternBlock;
using adaptortest::ProfileEditorPort;
using adaptortest::QuietEditorView;
using adaptortest::RecordingWindow;

constexpr int kEditedMode = 1;
constexpr int kEditedTab = 2;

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
    ops.OnTimer();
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
  RecordingClock clock;
  AdaptorLink link{sim, clock};
  RecordingWindow window{log};
  QuietEditorView view;
  ProfileEditor editor{view};
  ProfileEditorPort editorPort{editor, log};
  DeviceOperations ops{link, window, editorPort};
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
    desk.ops.OnTimer();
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
    desk.ops.OnTimer();
    EXPECT_EQ(desk.log, EventLog{});
    EXPECT_EQ(desk.ops.State(), state);
    if (held) {
      ASSERT_EQ(desk.sim.Transcript().size(), 1u);
      EXPECT_EQ(desk.sim.Transcript()[0].bytes[2], 0xE2);
    }
  }
  Desk denied;
  denied.sim.SetFaults(FaultSchedule().OpenDenied());
  denied.ops.OnTimer();
  EXPECT_TRUE(denied.link.LastFindDeniedPermission());
  EXPECT_EQ(denied.link.LastOpenError(), "Permission denied");
}

// An adaptor whose node is not ours to open is reported to the window once, and the report is
// taken back when the adaptor can be opened (the udev rule went in and it was plugged in again).
TEST(ConnectionPoll, PermissionProblemIsReportedWhenItAppearsAndWhenItGoesAway) {
  Desk desk;
  desk.sim.SetFaults(FaultSchedule().OpenDenied());
  desk.ops.OnTimer();
  desk.ops.OnTimer();
  EXPECT_EQ(desk.log, EventLog{"access:1:Permission denied"});

  desk.log.clear();
  desk.sim.SetFaults({});
  desk.ops.OnTimer();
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
    desk.ops.OnTimer();
    ASSERT_EQ(desk.ops.State(), before);
    desk.log.clear();

    desk.sim.Unplug();
    if (replugBeforeTick)
      desk.sim.Plug();
    desk.ops.OnTimer();
    EXPECT_EQ(desk.log, EventLog{kLost});
    EXPECT_EQ(desk.ops.State(), ConnectionState::Searching);
    EXPECT_FALSE(desk.link.HasAdaptor());
    EXPECT_FALSE(desk.sim.IsOpen());

    desk.log.clear();
    desk.sim.SetFaults({});
    desk.sim.Plug();
    desk.ops.OnTimer();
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
    desk.ops.OnTimer();
    EXPECT_EQ(desk.ops.State(), after);
    EXPECT_EQ(desk.log, calls);
    EXPECT_EQ(desk.sim.IsOpen(), after == ConnectionState::Connected);
    // The next tick searches afresh and finds it again (still slow, but searching is not
    // bounded by this limit).
    desk.log.clear();
    desk.ops.OnTimer();
    EXPECT_EQ(desk.ops.State(), ConnectionState::Connected);
  }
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

DeviceOutcome RunOp(DeviceOperations& ops, Op op) {
  switch (op) {
    case Op::Read:
      return ops.OnReadClicked();
    case Op::Write:
      return ops.OnWriteClicked();
    case Op::Reset:
      return ops.OnResetClicked();
  }
  return DeviceOutcome::Success;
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

TEST(DeviceOperationFrame, TimerStopsFirstCursorEndsBeforeTheMessageTimerStartsLast) {
  struct Case {
    Op op;
    FaultSchedule faults;
    EventLog calls;
  };
  const Case cases[] = {
      {Op::Read,
       {},
       {"timer:0", "wait:1", "wait:0", "message:Quenvar内の設定を読み込みました。|読み込み",
        "commit", "timer:1"}},
      {Op::Read,
       FaultSchedule().SendFails(1),
       {"timer:0", "wait:1", "wait:0", "message:Device version Read Error!|Error", "commit",
        "timer:1"}},
      {Op::Write,
       {},
       {"timer:0", "wait:1", "wait:0", "message:Quenvarに設定を保存しました。|保存", "timer:1"}},
      {Op::Write,
       FaultSchedule().SendFails(2),
       {"timer:0", "wait:1", "wait:0", "message:Device Rom Erase error!|Error", "timer:1"}},
      {Op::Reset,
       {},
       {"timer:0", "commit", "wait:1", "wait:0",
        "message:Quenvar内の設定をリセットしました。|リセット", "timer:1"}},
      {Op::Reset,
       FaultSchedule().SendFails(2),
       {"timer:0", "commit", "wait:1", "wait:0", "message:Device Rom Erase error!|Error",
        "timer:1"}},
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
      {Op::Write, Message("Device Rom Update error!", kDeviceErrorCaption)},
      {Op::Reset, Message("Device Rom Update error!", kDeviceErrorCaption)},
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
    EXPECT_EQ(desk.ops.OnReadClicked(), DeviceOutcome::Success);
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
    EXPECT_EQ(desk.ops.OnWriteClicked(), DeviceOutcome::Success);
    EXPECT_EQ(desk.sim.Area(kEditedMode), PatternBlock(5));
    EXPECT_EQ(desk.editor.Set(), before);
    EXPECT_EQ(desk.sim.Transcript().at(131).bytes[5], kEditedTab);
  }
  {
    SCOPED_TRACE("Reset");
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    EXPECT_EQ(desk.ops.OnResetClicked(), DeviceOutcome::Success);
    EXPECT_EQ(desk.sim.Area(kEditedMode), DefaultModeBlock(kEditedMode));
    EXPECT_EQ(desk.editor.Working(), DefaultModeBlock(kEditedMode));
  }
}

// The adaptor's flash cannot be trusted from the erase on: a write broken off after it leaves
// the adaptor erased. The user is told, the editor keeps its block, and the next Write puts
// the block back.
TEST(DeviceOperationFrame, WriteBrokenOffAfterTheEraseIsToldAndTheNextWriteRestoresIt) {
  ModeBlock erased;
  erased.bytes.fill(kErasedByte);
  struct Case {
    const char* name;
    FaultSchedule faults;  // sends: 1 version, 2 erase, 3..130 data, 131 write
    std::string message;
  };
  const Case cases[] = {
      {"data report 10 refused", FaultSchedule().SendFails(12), "Device Rom Update error!"},
      {"unplugged at data report 64", FaultSchedule().UnplugAt(66), "Device Rom Update error!"},
      {"write command refused", FaultSchedule().SendFails(131), "Device Rom Write error!"},
  };
  for (const auto& [name, faults, message] : cases) {
    SCOPED_TRACE(name);
    Desk desk;
    desk.PrepareEdits();
    ASSERT_NO_FATAL_FAILURE(desk.Connect());
    const ProfileSet setBefore = desk.editor.Set();
    desk.sim.SetFaults(faults);
    desk.ops.OnWriteClicked();
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{Message(message, kDeviceErrorCaption)});
    for (int mode = 0; mode < kModeCount; ++mode)
      EXPECT_EQ(desk.sim.Area(mode), erased) << "area " << mode;
    EXPECT_EQ(desk.editor.Set(), setBefore);

    desk.sim.SetFaults({});
    desk.sim.Plug();
    desk.ops.OnTimer();  // an unplugged adaptor is let go here ...
    desk.ops.OnTimer();  // ... and found again here
    ASSERT_EQ(desk.ops.State(), ConnectionState::Connected);
    desk.log.clear();
    desk.ops.OnWriteClicked();
    EXPECT_EQ(desk.Messages(), std::vector<std::string>{DoneMessage(Op::Write)});
    EXPECT_EQ(desk.sim.Area(kEditedMode), PatternBlock(5));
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

// The message a fault at `position` ends with; nullopt when the transfer still succeeds (a
// checksum reply that does not come only costs the busy poll one more pass).
std::optional<std::string> ExpectedFailure(Op op, FaultKind kind, std::size_t position,
                                           ReportDirection direction) {
  if (op == Op::Read) {
    return std::string(position == 0 ? "Device version Read Error!" : "Read Profile error!");
  }
  if (position == 0)
    return "Device version Read Error!";
  if (position == 1)
    return "Device Rom Erase error!";
  if (position < 2 + kDataReports)
    return "Device Rom Update error!";
  if (position == 2 + kDataReports)
    return "Device Rom Write error!";
  if (direction == ReportDirection::In && kind == FaultKind::FetchFails)
    return std::nullopt;
  return "Device Checksum Read error!";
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
  const std::size_t expectedReports = op == Op::Read ? 1 + 2 * kReadPieces : kWriteReports;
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
      const DeviceOutcome outcome = RunOp(desk.ops, op);

      const auto failure = ExpectedFailure(op, kind, position, direction);
      const std::string shown = failure ? Message(*failure, kDeviceErrorCaption) : DoneMessage(op);
      ASSERT_EQ(desk.Messages(), std::vector<std::string>{shown});
      // The window learns success from the outcome alone: it agrees with the message.
      EXPECT_EQ(outcome == DeviceOutcome::Success, !failure);
      if (failure) {
        // Nothing goes out after the report that ended the transfer (the unplugged adaptor's
        // missing checksum reply is noticed only at the next checksum command).
        const bool endsAtNextSend = kind == FaultKind::Unplugged && op != Op::Read &&
                                    position > 2 + kDataReports && direction == ReportDirection::In;
        EXPECT_EQ(desk.sim.Transcript().size(), position + (endsAtNextSend ? 2 : 1));
        EXPECT_FALSE(desk.sim.Transcript().back().ok);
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
        desk.ops.OnTimer();
        EXPECT_EQ(desk.ops.State(), ConnectionState::Searching);
        desk.ops.OnTimer();
      }
      ASSERT_EQ(desk.ops.State(), ConnectionState::Connected);
      desk.log.clear();
      RunOp(desk.ops, op);
      EXPECT_EQ(desk.Messages(), std::vector<std::string>{DoneMessage(op)});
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

// The command protocol on the wire, against the simulated adaptor's transcript.
#include "adaptor/AdaptorLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "adaptor/AdaptorTestSupport.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

using adaptortest::kWriteReports;
using adaptortest::MarkingClock;
using adaptortest::PatternBlock;
using Bytes = std::vector<Byte>;

// Copies the bytes the report itself says it carries; for a command that is nine, the report id
// and eight of payload.
Bytes BytesOf(const SimReport& report) {
  return Bytes(report.Bytes().begin(), report.Bytes().end());
}
// Index 0 is the report id, so a command's frame is Slice(r, 1, 4) and its parameters are Slice(r,
// 5, 4). Nothing is bounds-checked: first + count has to stay inside the report's array.
Bytes Slice(const SimReport& report, std::size_t first, std::size_t count) {
  return Bytes(report.bytes.begin() + first, report.bytes.begin() + first + count);
}

// Copies the outgoing reports in wire order. Counting these instead of the whole transcript leaves
// the fetched replies out, so a count gives the number of commands and data reports.
std::vector<SimReport> Sent(const SimulatedAdaptor& sim) {
  std::vector<SimReport> sent;
  for (const SimReport& r : sim.Transcript()) {
    if (r.direction == ReportDirection::Out)
      sent.push_back(r);
  }
  return sent;
}

// A link that has found the simulated adaptor; report numbering starts after the search.
class LinkTest : public ::testing::Test {
 protected:
  // The search sends a version command and fetches its reply. Clearing the transcript afterwards
  // makes index 0 the test's own first report, and the ordinals in a FaultSchedule count from the
  // same point.
  void SetUp() override {
    ASSERT_EQ(m_link.FindAdaptor(), SearchResult::Verified);
    m_sim.ResetTranscript();
  }
  void Faults(const FaultSchedule& faults) { m_sim.SetFaults(faults); }

  // Declaration order matters here: the clock is built from the simulator and the link from both,
  // so each needs the members above it to exist already.
  SimulatedAdaptor m_sim;
  MarkingClock m_clock{m_sim};
  AdaptorLink m_link{m_sim, m_clock};
};

TEST_F(LinkTest, EveryCommandWritesItsFrameAndLeavesTheParametersAsTheyWere) {
  struct Case {
    AdaptorCommand command;
    Bytes frame;
  };
  // The second half of a frame is the bitwise complement of the first: 0xA5 gives 0x5A and 0xE1
  // gives 0x1E. A new command's frame can be checked by hand the same way.
  const Case cases[] = {
      {AdaptorCommand::Version, {0xA5, 0xE1, 0x5A, 0x1E}},
      {AdaptorCommand::KeepAlive, {0xA5, 0xE2, 0x5A, 0x1D}},
      {AdaptorCommand::Erase, {0xA5, 0xE3, 0x5A, 0x1C}},
      {AdaptorCommand::Write, {0xA5, 0xE4, 0x5A, 0x1B}},
      {AdaptorCommand::Checksum, {0xA5, 0xE5, 0x5A, 0x1A}},
      {AdaptorCommand::Read, {0xA5, 0xE6, 0x5A, 0x19}},
  };
  for (const auto& [command, frame] : cases) {
    SCOPED_TRACE(static_cast<int>(command));
    // The address goes out low byte first, so 0x44332211 must appear as 11 22 33 44. Four
    // different bytes make any swap visible.
    m_link.PutParameterAddress(0x44332211);
    ASSERT_TRUE(m_link.SendCommand(command));
    const SimReport& sent = m_sim.Transcript().back();
    EXPECT_EQ(sent.bytes[0], 0x00);
    EXPECT_EQ(Slice(sent, 1, 4), frame);
    EXPECT_EQ(Slice(sent, 5, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
  }
}

TEST_F(LinkTest, ReadOfModeZeroAsksSixtyFourAddressesAndLeavesTheLastOneBehind) {
  ModeBlock block;
  ASSERT_EQ(m_link.ReadModeBlock(0, block), DeviceOutcome::Success);
  EXPECT_EQ(block, DefaultModeBlock(0));

  // Version (no reply fetched), then each read command at once followed by its fetch.
  const auto& transcript = m_sim.Transcript();
  // One version command and 64 pairs of command and reply make 129 reports. Read r is at index 1 +
  // 2r and its reply at 2 + 2r.
  ASSERT_EQ(transcript.size(), 1 + 2 * kReadPieces);
  EXPECT_EQ(Slice(transcript[0], 1, 4), (Bytes{0xA5, 0xE1, 0x5A, 0x1E}));
  for (std::size_t r = 0; r < kReadPieces; ++r) {
    SCOPED_TRACE(r);
    const SimReport& command = transcript[1 + 2 * r];
    const std::uint32_t address = 0x08007800 + 16 * static_cast<std::uint32_t>(r);
    ASSERT_EQ(command.direction, ReportDirection::Out);
    EXPECT_EQ(Slice(command, 1, 4), (Bytes{0xA5, 0xE6, 0x5A, 0x19}));
    // The upper two bytes can be constants because the steps do not carry out of the low half: the
    // largest offset is 16 x 63 = 0x3F0, and 0x7800 + 0x3F0 = 0x7BF0.
    EXPECT_EQ(Slice(command, 5, 4),
              (Bytes{static_cast<Byte>(address), static_cast<Byte>(address >> 8), 0x00, 0x08}));
    EXPECT_EQ(transcript[2 + 2 * r].direction, ReportDirection::In);
  }
  // The first and last addresses are also written out, so the check does not rest on the loop's
  // formula alone. Index 127 is 1 + 2 x 63, the last read command.
  EXPECT_EQ(Slice(transcript[1], 5, 4), (Bytes{0x00, 0x78, 0x00, 0x08}));
  EXPECT_EQ(Slice(transcript[127], 5, 4), (Bytes{0xF0, 0x7B, 0x00, 0x08}));

  // The keep-alive carries whatever the read left in bytes 5..8.
  ASSERT_TRUE(m_link.SendKeepAlive());
  EXPECT_EQ(BytesOf(m_sim.Transcript().back()),
            (Bytes{0x00, 0xA5, 0xE2, 0x5A, 0x1D, 0xF0, 0x7B, 0x00, 0x08}));
}

TEST_F(LinkTest, WriteCommandCarriesTheModeFlashAddress) {
  struct Case {
    int mode;
    std::uint32_t address;
    Bytes wire;
  };
  // The blocks are not evenly spaced: mode 1 lies 0x800 above mode 0, the later ones 0x400 apart,
  // so one base plus a multiple cannot give all four. Modes -1 and 4, just outside the range, get
  // mode 0's address.
  const Case cases[] = {
      {0, 0x08007800, {0x00, 0x78, 0x00, 0x08}},  {1, 0x08008000, {0x00, 0x80, 0x00, 0x08}},
      {2, 0x08008400, {0x00, 0x84, 0x00, 0x08}},  {3, 0x08008800, {0x00, 0x88, 0x00, 0x08}},
      {-1, 0x08007800, {0x00, 0x78, 0x00, 0x08}}, {4, 0x08007800, {0x00, 0x78, 0x00, 0x08}},
  };
  for (const auto& [mode, address, wire] : cases) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(AdaptorLink::ModeFlashAddress(mode), address);
    m_sim.ResetTranscript();
    EXPECT_EQ(m_link.WriteModeBlock(mode, 0, DefaultModeBlock(0)), DeviceOutcome::Success);
    // A write sends version at index 0, erase at 1, the data reports at 2 to 129 and the write
    // command at 130. Later tests use the same layout when they count 131 reports before the first
    // checksum command.
    const SimReport& write = m_sim.Transcript().at(130);
    EXPECT_EQ(Slice(write, 1, 4), (Bytes{0xA5, 0xE4, 0x5A, 0x1B}));
    EXPECT_EQ(Slice(write, 5, 4), wire);
  }
}

TEST_F(LinkTest, BlockThatLooksLikeCommandsGoesOutAsDataAndIsStored) {
  // Frames of the erase, version, write and read commands, 8-byte aligned as data reports are.
  const Bytes frames = {0xA5, 0xE3, 0x5A, 0x1C, 0x00, 0x00, 0x00, 0x00, 0xA5, 0xE1, 0x5A,
                        0x1E, 0x00, 0x00, 0x00, 0x00, 0xA5, 0xE4, 0x5A, 0x1B, 0x00, 0x80,
                        0x00, 0x08, 0xA5, 0xE6, 0x5A, 0x19, 0x00, 0x78, 0x00, 0x08};
  ModeBlock block;
  // The pattern is 32 bytes, four data reports long, so repeating it over the block puts a
  // command's frame at the start of each data report. A receiver that judged reports by content
  // would act on them.
  for (std::size_t i = 0; i < kBlockSize; ++i)
    block.bytes[i] = frames[i % frames.size()];

  ASSERT_EQ(m_link.WriteModeBlock(0, 0, block), DeviceOutcome::Success);
  const auto& transcript = m_sim.Transcript();
  for (std::size_t k = 0; k < kDataReports; ++k) {
    SCOPED_TRACE(k);
    const SimReport& data = transcript.at(2 + k);
    EXPECT_EQ(data.bytes[0], 0x00);
    EXPECT_EQ(Slice(data, 1, 8),
              Bytes(block.bytes.begin() + 8 * k, block.bytes.begin() + 8 * k + 8));
  }
  EXPECT_EQ(m_sim.Area(0), block);
  // Mode 1's area is compared as well, because the write frame hidden in the data carries mode 1's
  // address. Had it been obeyed, this area would no longer hold the factory block.
  EXPECT_EQ(m_sim.Area(1), DefaultModeBlock(1));
}

TEST(BlockChecksum, SumsTheTwelveRecordsOnly) {
  ModeBlock allFF;
  allFF.bytes.fill(0xFF);
  ModeBlock recordsFF;
  // This block and the next leave their other part untouched and count on a new ModeBlock being
  // zeroed. Between them they show which bytes enter the sum: the records count in full, the tail
  // not at all.
  std::fill(recordsFF.bytes.begin(), recordsFF.bytes.begin() + kRecordsSize, 0xFF);
  ModeBlock tailOnly;
  std::fill(tailOnly.bytes.begin() + kRecordsSize, tailOnly.bytes.end(), 0xFF);
  struct Case {
    const char* name;
    ModeBlock block;
    std::uint32_t sum;
  };
  // 232'560 is 912 x 255, so the twelve records span 912 bytes of 76 each. The sum stays the same
  // when the tail changes from FF to 0, and a tail of FF alone adds nothing.
  const Case cases[] = {
      {"factory mode 0", DefaultModeBlock(0), 25'908},
      {"factory mode 1", DefaultModeBlock(1), 26'160},
      {"all FF", allFF, 232'560},
      {"records FF, tail 0", recordsFF, 232'560},
      {"tail FF only", tailOnly, 0},
  };
  for (const auto& [name, block, sum] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AdaptorLink::BlockChecksum(block), sum);
  }
}

TEST_F(LinkTest, VersionCheckWantsZeroThenFourteen) {
  struct Case {
    const char* name;
    FaultSchedule faults;
    bool passes;
    std::size_t reports;
  };
  // A check that gets its command out makes two reports, because a failed fetch is still recorded.
  // When the command itself fails there is nothing to wait for, so the fetch is left out and one
  // report remains.
  const Case cases[] = {
      {"right reply", {}, true, 2},
      {"bytes 7 and 8 swapped", FaultSchedule().WrongVersion(), false, 2},
      {"reply does not come", FaultSchedule().FetchFails(1), false, 2},
      {"command not sent", FaultSchedule().SendFails(1), false, 1},
  };
  for (const auto& [name, faults, passes, reports] : cases) {
    SCOPED_TRACE(name);
    m_sim.ResetTranscript();
    Faults(faults);
    // A stale right answer in the buffer must not pass a check whose reply did not come.
    Faults({});
    ASSERT_TRUE(m_link.CheckVersion());
    // The good check above used up send 1 and fetch 1. Without this reset the fault ordinals would
    // already be behind the counter, and the faulty check would pass.
    m_sim.ResetTranscript();
    Faults(faults);
    EXPECT_EQ(m_link.CheckVersion(), passes);
    EXPECT_EQ(m_sim.Transcript().size(), reports);
  }
}

TEST_F(LinkTest, FetchAsksForReportZeroAndAFailedOneKeepsTheLastReply) {
  ASSERT_TRUE(m_link.CheckVersion());
  const InReportBytes reply = m_link.InReport();
  EXPECT_EQ(m_sim.Transcript().back().bytes[0], 0x00);
  // The ordinal is 2 because CheckVersion has already made fetch 1 since the last reset; setting
  // new faults does not restart the count.
  Faults(FaultSchedule().FetchFails(2));
  EXPECT_FALSE(m_link.FetchReport());
  EXPECT_EQ(m_link.InReport(), reply);
}

TEST_F(LinkTest, ChecksumCommandsCarryTheTabAndTheLeftoverAddressAfterEachWait) {
  struct Case {
    int mode;
    int tab;
    Bytes parameters;
  };
  // The tab replaces the low byte of the address the write command left in the parameters. Mode 1
  // is 0x08008000, sent as 00 80 00 08, and tab 2 makes it 02 80 00 08; mode 3 with tab 11 gives
  // 0B 88 00 08.
  const Case cases[] = {{1, 2, {0x02, 0x80, 0x00, 0x08}}, {3, 11, {0x0B, 0x88, 0x00, 0x08}}};
  for (const auto& [mode, tab, parameters] : cases) {
    SCOPED_TRACE(mode);
    m_sim.ResetTranscript();
    m_clock.m_reportsAtSleep.clear();
    m_clock.m_total = {};
    ASSERT_EQ(m_link.WriteModeBlock(mode, tab, PatternBlock(mode)), DeviceOutcome::Success);

    const auto& transcript = m_sim.Transcript();
    ASSERT_EQ(transcript.size(), kWriteReports);
    // From index 131 on, checksum commands and their replies alternate, so commands sit at the odd
    // indexes. The simulator's default busy time of 250 ms is over at the second pass, at 400 ms,
    // which gives two pairs.
    for (std::size_t i = 131; i < transcript.size(); i += 2) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Slice(transcript[i], 1, 4), (Bytes{0xA5, 0xE5, 0x5A, 0x1A}));
      EXPECT_EQ(Slice(transcript[i], 5, 4), parameters);
      EXPECT_EQ(transcript[i + 1].direction, ReportDirection::In);
    }
    // Each checksum command follows a 200 ms wait; the first comes after the write command.
    EXPECT_EQ(m_clock.m_reportsAtSleep, (std::vector<std::size_t>{131, 133}));
    EXPECT_EQ(m_clock.m_total, 2 * kBusyPollInterval);
  }
}

TEST_F(LinkTest, BusyPollEndsOnTheFirstIdleReplyOrAtItsBound) {
  using std::chrono::milliseconds;
  // The adaptor stays busy this long after the write command; pass k asks at k x 200 ms.
  const milliseconds lastPass = kMaxBusyPolls * kBusyPollInterval;
  struct Case {
    const char* name;
    milliseconds busyTime;
    FaultSchedule faults;
    DeviceOutcome outcome;
    int checksumCommands;
  };
  // FetchFails(1) hits the first checksum reply, since a write fetches nothing before it. A lost
  // reply costs one more pass and is no error, but a wrong sum from an idle adaptor ends the poll
  // at once, without a retry.
  const Case cases[] = {
      {"idle at once", milliseconds{0}, {}, DeviceOutcome::Success, 1},
      {"first reply compared", milliseconds{0}, FaultSchedule().WrongChecksum(),
       DeviceOutcome::VerifyFailed, 1},
      {"missing reply counts as busy", milliseconds{0}, FaultSchedule().FetchFails(1),
       DeviceOutcome::Success, 2},
      {"busy for 250 ms", kDefaultBusyTime, {}, DeviceOutcome::Success, 2},
      {"idle on the last pass",
       lastPass - kBusyPollInterval + milliseconds{1},
       {},
       DeviceOutcome::Success,
       kMaxBusyPolls},
      {"busy one pass too long",
       lastPass + milliseconds{1},
       {},
       DeviceOutcome::StillBusy,
       kMaxBusyPolls},
      {"busy forever", milliseconds{0}, FaultSchedule().BusyForever(), DeviceOutcome::StillBusy,
       kMaxBusyPolls},
  };
  for (const auto& [name, busyTime, faults, outcome, checksumCommands] : cases) {
    SCOPED_TRACE(name);
    m_sim.ResetTranscript();
    m_sim.SetBusyTime(busyTime);
    Faults(faults);
    m_clock.m_reportsAtSleep.clear();
    EXPECT_EQ(m_link.WriteModeBlock(0, 0, DefaultModeBlock(0)), outcome);
    // The 131 sends are version, erase, 128 data reports and the write command; each pass adds one
    // checksum command. The next line expects one wait per pass, so a poll that asked before
    // waiting would show up there.
    EXPECT_EQ(static_cast<int>(Sent(m_sim).size()), 131 + checksumCommands);
    EXPECT_EQ(static_cast<int>(m_clock.m_reportsAtSleep.size()), checksumCommands);
  }
  // Both outcomes give the user the same text, so code that has to tell a busy adaptor from a bad
  // checksum must look at the outcome, not at the message.
  EXPECT_EQ(DeviceOutcomeMessage(DeviceOutcome::StillBusy), "Verify error!");
  EXPECT_EQ(DeviceOutcomeMessage(DeviceOutcome::VerifyFailed), "Verify error!");
}

// A half-hung adaptor holds each transfer for up to the kernel's 5 s control time-out: the busy
// poll then ends by time, which the transfers count in, long before its 50 passes.
TEST(BusyPollTime, EndsAtTheTimeLimitWithTheTransfersTimeIncluded) {
  using std::chrono::milliseconds;
  // This ordinal counts from 1, so it is transcript index 131. Slowing begins there to keep the
  // upload free of delay, which makes the measured time that of the poll alone.
  constexpr std::size_t kFirstChecksumReport = 132;  // after version, erase, 128 data, write
  struct Case {
    milliseconds eachReport;
    int checksumCommands;
    milliseconds elapsed;  // from the write command to the end of the poll
  };
  // A pass costs 200 ms plus two transfers: 200 + 2 x 2,000 = 4,200 ms, and three of them make
  // 12,600. The limit is looked at between passes, so a pass that has begun runs to its end.
  const Case cases[] = {
      {milliseconds{0}, kMaxBusyPolls, kMaxBusyPolls * kBusyPollInterval},
      // Passes start at 0, 4.2 and 8.4 s; the fourth would start at 12.6 s.
      {milliseconds{2'000}, 3, milliseconds{12'600}},
      // One pass takes 10.2 s: the limit is passed before the second.
      {milliseconds{5'000}, 1, milliseconds{10'200}},
  };
  for (const auto& [eachReport, checksumCommands, elapsed] : cases) {
    SCOPED_TRACE(eachReport.count());
    SimulatedAdaptor sim;
    RecordingClock clock;
    AdaptorLink link(sim, clock);
    // The search comes before the faults are set, so it runs at normal speed and its result does
    // not depend on the case.
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    sim.ResetTranscript();
    sim.SetFaults(FaultSchedule().BusyForever().SlowFrom(kFirstChecksumReport, eachReport));
    const milliseconds start = clock.Now();
    EXPECT_EQ(link.WriteModeBlock(0, 0, DefaultModeBlock(0)), DeviceOutcome::StillBusy);
    EXPECT_EQ(static_cast<int>(Sent(sim).size()), 131 + checksumCommands);
    EXPECT_EQ(clock.Now() - start, elapsed);
    // Never more than one pass (a wait and two transfers) beyond the limit.
    EXPECT_LE(clock.Now() - start, kBusyPollTimeLimit + kBusyPollInterval + 2 * eachReport);
  }
}

// A half-hung adaptor answers every report, slowly: a whole Read or Write still ends within its
// bound, with the message of the step it had reached, and the reason names the bound.
TEST(OperationBound, AHalfHungAdaptorEndsEachOperationWithinItsBound) {
  using std::chrono::milliseconds;
  enum class Op { Read, Write };
  struct Case {
    Op op;
    milliseconds eachReport;
    DeviceOutcome outcome;
  };
  const Case cases[] = {
      {Op::Read, milliseconds{900}, DeviceOutcome::ReadReplyMissing},
      {Op::Read, milliseconds{4'900}, DeviceOutcome::ReadReplyMissing},
      {Op::Write, milliseconds{900}, DeviceOutcome::DataNotSent},
      {Op::Write, kLongestReport, DeviceOutcome::DataNotSent},
  };
  for (const auto& [op, eachReport, outcome] : cases) {
    SCOPED_TRACE(eachReport.count());
    SimulatedAdaptor sim;
    RecordingClock clock;
    AdaptorLink link(sim, clock);
    ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
    sim.SetFaults(FaultSchedule().SlowFrom(1, eachReport));
    const milliseconds start = clock.Now();
    ModeBlock block;
    const DeviceResult got = op == Op::Read ? link.ReadModeBlock(0, block)
                                            : link.WriteModeBlock(0, 0, DefaultModeBlock(0));
    EXPECT_EQ(got, outcome);
    EXPECT_LE(clock.Now() - start, kOperationTimeLimit);
    EXPECT_NE(got.reason.find("30 s bound"), std::string::npos);
  }
}

// One bound over several transfers (a backup read before a write, say): the outer bound holds,
// and the inner operations do not start a fresh one.
TEST(OperationBound, AnOuterBoundCoversEveryTransferInside) {
  using std::chrono::milliseconds;
  SimulatedAdaptor sim;
  RecordingClock clock;
  AdaptorLink link(sim, clock);
  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  // That is 129 reports x 150 ms. One read fits into 30 s, but two need 38.7 s, so the second can
  // fail only if both share one bound.
  sim.SetFaults(FaultSchedule().SlowFrom(1, milliseconds{150}));  // a read takes 19.35 s
  ModeBlock block;
  {
    // The bound lasts as long as this object, which is why the reads stand in a block of their
    // own: the closing brace ends it before the final read.
    const OperationDeadline deadline(link);
    EXPECT_EQ(link.ReadModeBlock(0, block), DeviceOutcome::Success);
    EXPECT_EQ(link.ReadModeBlock(1, block), DeviceOutcome::ReadReplyMissing);
  }
  EXPECT_LE(clock.Now(), kOperationTimeLimit);
  // Once it ended, an operation has its own bound again.
  EXPECT_EQ(link.ReadModeBlock(1, block), DeviceOutcome::Success);
}

TEST_F(LinkTest, ReadThatBreaksOffStopsThereAndLeavesTheBlockAlone) {
  struct Case {
    const char* name;
    FaultSchedule faults;
    DeviceOutcome outcome;
    std::size_t reports;
  };
  // Pieces count from 0 and ordinals from 1. Piece 5 fails at fetch 6, after the version command,
  // five full pairs, its own command and the failed fetch: 13 reports. The eleventh read is send
  // 12, after ten pairs: 22 reports.
  const Case cases[] = {
      // Sends: 1 version, then read r is send r + 2; fetch r + 1 is the reply of read r.
      {"reply of piece 5 missing", FaultSchedule().FetchFails(6), DeviceOutcome::ReadReplyMissing,
       1 + 5 * 2 + 2},
      {"eleventh read not sent", FaultSchedule().SendFails(12), DeviceOutcome::ReadNotSent,
       1 + 10 * 2 + 1},
      {"version not sent", FaultSchedule().SendFails(1), DeviceOutcome::VersionNotSent, 1},
  };
  for (const auto& [name, faults, outcome, reports] : cases) {
    SCOPED_TRACE(name);
    m_sim.ResetTranscript();
    Faults(faults);
    // The block starts with recognisable content, so a read that copied its pieces in as they
    // arrived would fail the comparison below. A caller can therefore keep using its old block
    // after a failed read.
    ModeBlock block = PatternBlock(9);
    EXPECT_EQ(m_link.ReadModeBlock(0, block), outcome);
    EXPECT_EQ(block, PatternBlock(9));
    EXPECT_EQ(m_sim.Transcript().size(), reports);
    // The failed report is the last one recorded, so the read neither retries nor sends anything
    // after it.
    EXPECT_FALSE(m_sim.Transcript().back().ok);
  }
  EXPECT_EQ(DeviceOutcomeMessage(DeviceOutcome::ReadReplyMissing), "Read Profile error!");
}

TEST(AdaptorSearch, TakesTheFirstAdaptorThatOpensAndTellsWhyNoneDid) {
  struct Case {
    const char* name;
    bool present;
    bool openDenied;
    int deniedAhead;
    SearchResult found;
    std::string error;
    bool denied;
  };
  // The error text and the permission flag describe a search that held nothing. Locked adaptors
  // passed on the way to one that opens leave both clear, and an empty port leaves them clear too,
  // so a refusal can be told from absence.
  const Case cases[] = {
      {"nothing plugged in", false, false, 0, SearchResult::NotFound, "", false},
      {"adaptor not ours to open", true, true, 0, SearchResult::NotFound, "Permission denied",
       true},
      {"locked adaptors ahead are passed over", true, false, 2, SearchResult::Verified, "", false},
      {"only locked adaptors", false, false, 2, SearchResult::NotFound, "Permission denied", true},
  };
  for (const auto& [name, present, openDenied, deniedAhead, found, error, denied] : cases) {
    SCOPED_TRACE(name);
    SimulatedAdaptor sim;
    if (!present)
      sim.Unplug();
    // OpenDenied refuses the adaptor itself, while the next call puts refused interfaces in front
    // of it. That is why two locked ones can be listed with the adaptor unplugged.
    sim.SetFaults(openDenied ? FaultSchedule().OpenDenied() : FaultSchedule());
    sim.SetDeniedInterfacesAhead(deniedAhead);
    RecordingClock clock;
    AdaptorLink link(sim, clock);
    EXPECT_EQ(link.FindAdaptor(), found);
    EXPECT_EQ(link.HasAdaptor(), found != SearchResult::NotFound);
    EXPECT_EQ(sim.IsOpen(), found != SearchResult::NotFound);
    EXPECT_EQ(link.LastOpenError(), error);
    EXPECT_EQ(link.LastFindDeniedPermission(), denied);
  }
}

// The simulated adaptor while another program takes its interface from the kernel's driver and
// gives it back: the first `goneOpens` opens of a listed node fail as a node that has vanished
// does (not denied, not in use), and the `goneListings` listings after the first show nothing.
class InterfaceInTransit final : public HidTransport {
 public:
  InterfaceInTransit(SimulatedAdaptor& sim, int goneListings, int goneOpens)
      : m_sim(sim), m_goneListings(goneListings), m_goneOpens(goneOpens) {}
  std::vector<std::string> ListAdaptors() override {
    if (m_listings++ > 0 && m_goneListings-- > 0)
      return {};
    return m_sim.ListAdaptors();
  }
  bool Open(const std::string& path) override {
    m_gone = m_goneOpens-- > 0;
    return !m_gone && m_sim.Open(path);
  }
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override {
    return m_sim.SendOutputReport(report);
  }
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override {
    return m_sim.GetInputReport(report);
  }
  void Close() override { m_sim.Close(); }
  std::string LastOpenError() const override {
    return m_gone ? "Failed to open" : m_sim.LastOpenError();
  }
  bool LastOpenDeniedPermission() const override {
    return !m_gone && m_sim.LastOpenDeniedPermission();
  }
  bool LastOpenInUse() const override { return !m_gone && m_sim.LastOpenInUse(); }
  std::string OutputPath() const override { return m_sim.OutputPath(); }
  std::string LastFailure() const override { return m_sim.LastFailure(); }
  bool TryLock() override { return m_sim.TryLock(); }
  void Unlock() override { m_sim.Unlock(); }
  int Listings() const { return m_listings; }

 private:
  SimulatedAdaptor& m_sim;
  int m_goneListings;
  int m_goneOpens;
  int m_listings = 0;
  bool m_gone = false;
};

// An operation that meets the adaptor's interface in transit (another program taking it from
// usbhid or giving it back) lists again until the interface is back, within the operation's lock
// wait; the poll never waits, and with nothing plugged in nobody waits.
TEST(AdaptorSearch, WaitsOutAnInterfaceInTransitButNeverAnAbsentAdaptor) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    bool plugged;
    int goneListings;
    int goneOpens;
    milliseconds lockWait;
    SearchResult found;
    bool waited;  // the search slept at least once
    std::string error;
  };
  const Case cases[] = {
      {"gone at one open: listed once more at once", true, 0, 1, kAdaptorLockWait,
       SearchResult::Verified, false, ""},
      {"gone for many opens: found when it is back", true, 0, 8, kAdaptorLockWait,
       SearchResult::Verified, true, ""},
      {"gone, then not listed, then back", true, 3, 1, kAdaptorLockWait, SearchResult::Verified,
       true, ""},
      {"never back: not found once the wait is over", true, 0, 1'000'000, kAdaptorLockWait,
       SearchResult::NotFound, true, "Failed to open"},
      {"the poll does not wait", true, 0, 8, kNoLockWait, SearchResult::NotFound, false,
       "Failed to open"},
      {"nothing plugged in: no wait", false, 0, 0, kAdaptorLockWait, SearchResult::NotFound, false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedAdaptor sim;
    if (!c.plugged)
      sim.Unplug();
    InterfaceInTransit transport(sim, c.goneListings, c.goneOpens);
    RecordingClock clock;
    AdaptorLink link(transport, clock);
    EXPECT_EQ(link.FindAdaptor(c.lockWait), c.found);
    EXPECT_EQ(clock.Sleeps() > 0, c.waited);
    EXPECT_LE(clock.Elapsed(), c.lockWait);
    EXPECT_EQ(link.LastOpenError(), c.error);
    if (!c.plugged) {
      EXPECT_EQ(transport.Listings(), 2) << "one more listing, no more";
    }
  }
}

// An adaptor may list a keyboard-like interface ahead of its own. The search asks each one that
// opens for the version and holds the first that answers 00 0E; when none does, the first that
// opened is held as an unknown device.
TEST(AdaptorSearch, TakesTheFirstInterfaceThatAnswersTheVersion) {
  const std::string keyboard = "sim:keyboard-0";
  struct Case {
    const char* name;
    int foreignAhead;
    FaultSchedule faults;
    SearchResult found;
    std::string held;
    std::vector<std::string> wire;  // per report: "path >" or "path <", "!" when it failed
  };
  const std::string adaptor = kSimulatedAdaptorPath;
  // The keyboard takes the version command but gives no reply, hence "keyboard < !". In the last
  // case the search goes on to the adaptor and then comes back to the keyboard, with no fifth
  // report: the interface it settles for is not asked again.
  const Case cases[] = {
      {"lone adaptor", 0, {}, SearchResult::Verified, adaptor, {"adaptor >", "adaptor <"}},
      {"lone adaptor, wrong version: held as it always was",
       0,
       FaultSchedule().WrongVersion(),
       SearchResult::Unverified,
       adaptor,
       {"adaptor >", "adaptor <"}},
      {"keyboard-like interface first",
       1,
       {},
       SearchResult::Verified,
       adaptor,
       {"keyboard >", "keyboard < !", "adaptor >", "adaptor <"}},
      {"no interface answers right: the first that opened is held",
       1,
       FaultSchedule().WrongVersion(),
       SearchResult::Unverified,
       keyboard,
       {"keyboard >", "keyboard < !", "adaptor >", "adaptor <"}},
  };
  for (const auto& [name, foreignAhead, faults, found, held, wire] : cases) {
    SCOPED_TRACE(name);
    SimulatedAdaptor sim;
    sim.SetForeignInterfacesAhead(foreignAhead);
    sim.SetFaults(faults);
    RecordingClock clock;
    AdaptorLink link(sim, clock);
    EXPECT_EQ(link.FindAdaptor(), found);
    EXPECT_EQ(sim.OpenPath(), held);
    std::vector<std::string> seen;
    for (const SimReport& r : sim.Transcript()) {
      seen.push_back(std::string(r.foreign ? "keyboard " : "adaptor ") +
                     (r.direction == ReportDirection::Out ? ">" : "<") + (r.ok ? "" : " !"));
    }
    EXPECT_EQ(seen, wire);
    // While it is held, a search changes nothing.
    EXPECT_EQ(link.FindAdaptor(), found);
    EXPECT_EQ(sim.OpenPath(), held);
    // Another version query would add reports, so an equal count shows that the second call
    // answers from what it remembers, even when that is Unverified.
    EXPECT_EQ(sim.Transcript().size(), wire.size());
  }
}

TEST(AdaptorSearch, NoReportGoesOutWithoutAHeldAdaptorAndCloseLetsItGo) {
  SimulatedAdaptor sim;
  RecordingClock clock;
  AdaptorLink link(sim, clock);
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_FALSE(link.FetchReport());
  // A transfer that fails on an open adaptor is still recorded, so an empty transcript means the
  // link turned both calls down before they reached the transport.
  EXPECT_TRUE(sim.Transcript().empty());

  ASSERT_EQ(link.FindAdaptor(), SearchResult::Verified);
  sim.ResetTranscript();
  link.CloseAdaptor();
  EXPECT_FALSE(link.HasAdaptor());
  EXPECT_FALSE(sim.IsOpen());
  // After closing, the link behaves as it did before the search. The transcript was cleared while
  // the adaptor was still held, so the last check also shows that closing sends no report of its
  // own.
  EXPECT_FALSE(link.SendKeepAlive());
  EXPECT_TRUE(sim.Transcript().empty());
}

}  // namespace
}  // namespace quenvar

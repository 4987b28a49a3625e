// The simulated adaptor keeps what it is written and takes reports the way the device does.
#include "adaptor/sim/SimulatedAdaptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

using adaptortest::PatternBlock;

// Drives the model through a real AdaptorLink. The link is declared last because its initializer
// takes the other two members, and members are built in declaration order.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_link.FindAdaptor(), SearchResult::Verified); }

  SimulatedAdaptor m_sim;
  RecordingClock m_clock;
  AdaptorLink m_link{m_sim, m_clock};
};

TEST_F(SimTest, WriteThenReadGivesTheBlockBackInEveryMode) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const ModeBlock written = PatternBlock(mode);
    ASSERT_EQ(m_link.WriteModeBlock(mode, mode, written), DeviceOutcome::Success);
    ModeBlock read;
    ASSERT_EQ(m_link.ReadModeBlock(mode, read), DeviceOutcome::Success);
    EXPECT_EQ(read, written);
    // Areas below this mode already hold patterns from earlier passes, so just the ones above are
    // compared with their factory blocks. This shows that the write brought the other areas back
    // unchanged.
    for (int other = mode + 1; other < kModeCount; ++other) {
      EXPECT_EQ(m_sim.Area(other), DefaultModeBlock(other)) << "area " << other;
    }
  }
  // Busy for 250 ms: each write waited 200 ms before each of its two checksum commands.
  EXPECT_EQ(m_clock.Elapsed(), kModeCount * 2 * kBusyPollInterval);
}

using Report = std::array<Byte, kOutReportSize>;

// Builds a nine-byte command: report id 0, the code between A5 and 5A, the code's complement to
// FF, then the parameter with its low byte first. Command(0xE4, 0x08007800) gives 00 A5 E4 5A 1B
// 00 78 00 08.
Report Command(Byte code, std::uint32_t parameter = 0) {
  return {0,
          0xA5,
          code,
          0x5A,
          static_cast<Byte>(0xFF - code),
          static_cast<Byte>(parameter),
          static_cast<Byte>(parameter >> 8),
          static_cast<Byte>(parameter >> 16),
          static_cast<Byte>(parameter >> 24)};
}
// Eight equal payload bytes behind report id 0. The id is set after the fill, which would
// otherwise overwrite it and get the report refused.
Report Data(Byte fill) {
  Report report;
  report.fill(fill);
  report[0] = 0;
  return report;
}
constexpr Byte kErase = 0xE3;
constexpr Byte kWrite = 0xE4;
constexpr std::uint32_t kAreaZero = 0x08007800;

// The model driven report by report, without the link.
class SimWireTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_sim.Open(kSimulatedAdaptorPath)); }
  bool Send(const Report& report) { return m_sim.SendOutputReport(report); }
  ModeBlock Filled(Byte value) {
    ModeBlock block;
    block.bytes.fill(value);
    return block;
  }

  // Declared before the model, which takes it at construction and measures its busy time by it.
  RecordingClock m_clock;
  SimulatedAdaptor m_sim{m_clock};
};

TEST_F(SimWireTest, RefusesReportsTheDeviceWouldNotTake) {
  struct Case {
    const char* name;
    std::vector<Report> before;  // accepted first
    Report refused;
  };
  // Correct except for the id, so nothing else can be the cause of the refusal.
  Report versionWithId = Command(0xE1);
  versionWithId[0] = 1;
  // One erase and 128 reports of 8 bytes: a complete block of 1024 bytes, with no room for another
  // report.
  std::vector<Report> eraseAndBlock = {Command(kErase)};
  eraseAndBlock.insert(eraseAndBlock.end(), kDataReports, Data(0x22));
  const Case cases[] = {
      {"report id other than 0", {}, versionWithId},
      {"data report before any erase", {}, Data(0x11)},
      {"a 129th data report", eraseAndBlock, Data(0x33)},
  };
  // The cases share one model and run in this order. The erase comes in the last case, so the
  // second one really is sent before any erase.
  for (const auto& [name, before, refused] : cases) {
    SCOPED_TRACE(name);
    for (const Report& report : before)
      ASSERT_TRUE(Send(report));
    EXPECT_FALSE(Send(refused));
    // A refused report ends the transfer: a write command now stores nothing.
    ASSERT_TRUE(Send(Command(kWrite, kAreaZero)));
    // In the last case a whole block of 0x22 had arrived before the refusal. Had the transfer
    // survived, the write command would have stored it in area 0.
    EXPECT_NE(m_sim.Area(0), Filled(0x22));
  }
}

TEST_F(SimWireTest, AfterAnEraseTheNext128ReportsAreDataWhateverTheyHold) {
  ASSERT_TRUE(Send(Command(kErase)));
  // Even a version command is data now: no version reply comes.
  for (int k = 0; k < 4; ++k)
    ASSERT_TRUE(Send(Command(0xE1, kAreaZero)));
  // The four version commands took bytes 0 to 31 of the block; these 124 reports fill bytes 32 to
  // 1023.
  for (std::size_t k = 4; k < kDataReports; ++k)
    ASSERT_TRUE(Send(Data(0x22)));
  ASSERT_TRUE(Send(Command(kWrite, kAreaZero)));
  ModeBlock expected = Filled(0x22);
  for (std::size_t k = 0; k < 4; ++k) {
    const Report version = Command(0xE1, kAreaZero);
    // The report id is not stored, so each report gives its 8 payload bytes: k = 3 lands in bytes
    // 24 to 31.
    std::copy(version.begin() + 1, version.end(), expected.bytes.begin() + 8 * k);
  }
  EXPECT_EQ(m_sim.Area(0), expected);
  EXPECT_EQ(m_sim.Area(1), DefaultModeBlock(1));
}

// The pessimistic reading of the device: from the erase on, its flash cannot be trusted.
TEST_F(SimWireTest, EraseClearsTheFlashAtOnceAndOnlyAWriteCommandBringsItBack) {
  const ModeBlock erased = Filled(kErasedByte);
  ASSERT_TRUE(Send(Command(kErase)));
  for (int mode = 0; mode < kModeCount; ++mode)
    EXPECT_EQ(m_sim.Area(mode), erased) << mode;
  for (std::size_t k = 0; k < kDataReports; ++k)
    ASSERT_TRUE(Send(Data(0x44)));
  ASSERT_TRUE(Send(Command(kWrite, kAreaZero)));
  EXPECT_EQ(m_sim.Area(0), Filled(0x44));
  for (int mode = 1; mode < kModeCount; ++mode)
    EXPECT_EQ(m_sim.Area(mode), DefaultModeBlock(mode)) << mode;

  // Broken off before the write command (here by an unplug): what the adaptor kept is lost.
  ASSERT_TRUE(Send(Command(kErase)));
  ASSERT_TRUE(Send(Data(0x55)));
  // The unplug comes after one data report of 128. Plugging in again must not restore the old
  // blocks or keep the partial data.
  m_sim.Unplug();
  m_sim.Plug();
  for (int mode = 0; mode < kModeCount; ++mode)
    EXPECT_EQ(m_sim.Area(mode), erased) << mode;
}

TEST_F(SimWireTest, AnswersBusyForItsBusyTimeAfterTheWriteCommand) {
  using std::chrono::milliseconds;
  struct Case {
    milliseconds busyTime;
    milliseconds askedAt;
    bool busy;
  };
  // The busy time excludes its end: with 250 ms, a question at 249 ms is answered busy and one at
  // 250 ms is not.
  const Case cases[] = {
      {kDefaultBusyTime, milliseconds{0}, true},
      {kDefaultBusyTime, kDefaultBusyTime - milliseconds{1}, true},
      {kDefaultBusyTime, kDefaultBusyTime, false},
      {milliseconds{1'000}, milliseconds{999}, true},
      {milliseconds{1'000}, milliseconds{1'000}, false},
  };
  for (const auto& [busyTime, askedAt, busy] : cases) {
    SCOPED_TRACE(askedAt.count());
    m_sim.SetBusyTime(busyTime);
    // The clock runs on from case to case, but each write command starts the busy time anew, so
    // askedAt counts from here. The write is accepted even while the model is still busy from the
    // case before.
    ASSERT_TRUE(Send(Command(kWrite, kAreaZero)));
    m_clock.SleepFor(askedAt);
    ASSERT_TRUE(Send(Command(0xE5)));
    std::array<Byte, kInReportSize> reply{};
    ASSERT_TRUE(m_sim.GetInputReport(reply));
    // Byte 9 of the checksum reply is the busy flag; any value but 0 means busy.
    EXPECT_EQ(reply[9] != 0, busy);
  }
}

TEST_F(SimTest, FlashImageIsTheFourAreasInModeOrder) {
  EXPECT_EQ(m_sim.FlashImage(), DefaultProfileSet().bytes);
  ProfileSet image;
  // Each mode gets its own pattern, so areas in the wrong order would show: mode 2 must read back
  // as pattern 12.
  for (int mode = 0; mode < kModeCount; ++mode)
    image.SetBlock(mode, PatternBlock(10 + mode));
  m_sim.SetFlashImage(image.bytes);
  ModeBlock read;
  ASSERT_EQ(m_link.ReadModeBlock(2, read), DeviceOutcome::Success);
  EXPECT_EQ(read, PatternBlock(12));

  // The first argument picks the area: the block lands in area 3 although the second argument is
  // 0.
  ASSERT_EQ(m_link.WriteModeBlock(3, 0, PatternBlock(1)), DeviceOutcome::Success);
  image.SetBlock(3, PatternBlock(1));
  EXPECT_EQ(m_sim.FlashImage(), image.bytes);
}

TEST_F(SimTest, UnplugKillsTheHandleEvenAfterThePlugReturns) {
  m_sim.Unplug();
  EXPECT_TRUE(m_sim.ListAdaptors().empty());
  EXPECT_FALSE(m_link.SendKeepAlive());
  m_sim.Plug();
  EXPECT_FALSE(m_link.SendKeepAlive());  // the old handle stays dead
  // The link still holds the dead handle, so it has to close it and search again to get a working
  // one.
  m_link.CloseAdaptor();
  ASSERT_EQ(m_link.FindAdaptor(), SearchResult::Verified);
  EXPECT_TRUE(m_link.CheckVersion());
}

}  // namespace
}  // namespace quenvar

// The simulated adaptor keeps what it is written and takes reports the way the device does.
#include "adaptor/sim/SimulatedAdaptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorTestSupport.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

using adaptortest::PatternBlock;

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_link.FindAdaptor()); }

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
    for (int other = mode + 1; other < kModeCount; ++other) {
      EXPECT_EQ(m_sim.Area(other), DefaultModeBlock(other)) << "area " << other;
    }
  }
  // The write waited 200 ms before each of its three checksum commands, without sleeping.
  EXPECT_EQ(m_clock.Elapsed(), kModeCount * (kDefaultBusyPasses + 1) * kBusyPollInterval);
}

TEST_F(SimTest, AfterAnEraseTheNext128ReportsAreDataAndNothingElseReachesTheFlash) {
  const std::array<Byte, kOutReportSize> writeAreaZero = {0, 0, 0, 0, 0, 0x00, 0x78, 0x00, 0x08};

  // Stray data reports and a write command without an erase: dropped, nothing stored.
  m_link.m_outReport = {0, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  for (std::size_t k = 0; k < kDataReports; ++k)
    ASSERT_TRUE(m_link.SendReport());
  m_link.m_outReport = writeAreaZero;
  ASSERT_TRUE(m_link.SendCommand(AdaptorCommand::CmdWrite));
  EXPECT_EQ(m_sim.Area(0), DefaultModeBlock(0));

  // After an erase even a version command is data: no version reply comes.
  ASSERT_TRUE(m_link.SendCommand(AdaptorCommand::CmdErase));
  for (int k = 0; k < 4; ++k)
    EXPECT_FALSE(m_link.CheckVersion());
  m_link.m_outReport = {0, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22};
  for (std::size_t k = 4; k < kDataReports; ++k)
    ASSERT_TRUE(m_link.SendReport());
  m_link.m_outReport = writeAreaZero;
  ASSERT_TRUE(m_link.SendCommand(AdaptorCommand::CmdWrite));
  ModeBlock expected;
  expected.bytes.fill(0x22);
  for (std::size_t k = 0; k < 4; ++k) {
    const Byte versionFrame[] = {0xA5, 0xE1, 0x5A, 0x1E, 0x00, 0x78, 0x00, 0x08};
    std::copy(std::begin(versionFrame), std::end(versionFrame), expected.bytes.begin() + 8 * k);
  }
  EXPECT_EQ(m_sim.Area(0), expected);

  // A refused data report ends the erase: the write command then stores nothing.
  m_sim.ResetTranscript();
  m_sim.SetFaults(FaultSchedule().SendFails(2));
  ASSERT_TRUE(m_link.SendCommand(AdaptorCommand::CmdErase));
  EXPECT_FALSE(m_link.SendReport());
  m_link.m_outReport = writeAreaZero;
  ASSERT_TRUE(m_link.SendCommand(AdaptorCommand::CmdWrite));
  EXPECT_EQ(m_sim.Area(0), expected);
}

TEST_F(SimTest, FlashImageIsTheFourAreasInModeOrder) {
  EXPECT_EQ(m_sim.FlashImage(), DefaultProfileSet().bytes);
  ProfileSet image;
  for (int mode = 0; mode < kModeCount; ++mode)
    image.SetBlock(mode, PatternBlock(10 + mode));
  m_sim.SetFlashImage(image.bytes);
  ModeBlock read;
  ASSERT_EQ(m_link.ReadModeBlock(2, read), DeviceOutcome::Success);
  EXPECT_EQ(read, PatternBlock(12));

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
  m_link.CloseAdaptor();
  ASSERT_TRUE(m_link.FindAdaptor());
  EXPECT_TRUE(m_link.CheckVersion());
}

}  // namespace
}  // namespace quenvar

/*
 * Pushes button changes into a queue and checks what the sampler reports as held and as newly
 * pressed. Changes wait until Sample drains them, so the sampler knows only the state at the end
 * of a tick. NewlyPressed compares that state with the copy RememberState took last, so a tick
 * must sample, ask and then remember; remembering first would leave nothing new. A source that
 * fails to open sets no button, even with events waiting.
 */
#include "editing/ExtraButtonSampler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/QueuedButtonSource.h"

namespace quenvar {
namespace {

// A source whose device could not be opened, though it has events waiting.
class UnopenedSource final : public ButtonEventSource {
 public:
  bool Open() override { return false; }
  void Drain(const std::function<void(ButtonEvent)>& sink) override { sink({3, true}); }
};

TEST(ExtraButtonSampler, WithoutADeviceNothingIsEverSet) {
  ExtraButtonSampler none;
  EXPECT_FALSE(none.Init());
  EXPECT_FALSE(none.IsOpen());
  none.Sample();
  EXPECT_EQ(none.Current(), 0);

  ExtraButtonSampler unopened(std::make_unique<UnopenedSource>());
  EXPECT_FALSE(unopened.Init());
  EXPECT_FALSE(unopened.IsOpen()) << "sampled like any device, to no effect";
  unopened.Sample();
  unopened.Resume();
  EXPECT_EQ(unopened.Current(), 0);
  EXPECT_EQ(unopened.NewlyPressed(kButtonMask), 0);
}

class QueuedSamplerTest : public ::testing::Test {
 protected:
  QueuedSamplerTest() { EXPECT_TRUE(sampler.Init()); }
  // One tick: the queued changes are applied, then the capture's message takes its copy.
  std::uint8_t SampleNew(std::uint8_t mask) {
    sampler.Sample();
    const std::uint8_t fresh = sampler.NewlyPressed(mask);
    sampler.RememberState();
    return fresh;
  }

  ExtraButtonSampler sampler{std::make_unique<QueuedButtonSource>()};
  // Declared after the sampler because members are initialised in order and this refers to the
  // source handed to it.
  QueuedButtonSource& queue = static_cast<QueuedButtonSource&>(*sampler.Source());
};

TEST_F(QueuedSamplerTest, ButtonsMapToTheirBitsAndOthersAreIgnored) {
  // Runs past both ends of the button numbers: -1 and 5 to 7 must add no bit, as the state has to
  // equal the mask exactly.
  for (int button = -1; button <= 7; ++button)
    queue.Push(button, true);
  sampler.Sample();
  EXPECT_EQ(sampler.Current(), kButtonMask);
  EXPECT_EQ(sampler.NewlyPressed(kButton4 | kButton5), kButton4 | kButton5);
  queue.Push(1, false);
  sampler.Sample();
  EXPECT_EQ(sampler.Current(), kButtonMask & ~kButtonRight);
}

TEST_F(QueuedSamplerTest, PressAndReleaseWithinOneTickAreUnseen) {
  queue.Push(3, true);
  queue.Push(3, false);
  EXPECT_EQ(SampleNew(kButton4), 0);
  EXPECT_EQ(sampler.Current(), 0);
}

TEST_F(QueuedSamplerTest, AHeldButtonIsNewOnceAndStaysSetUntilItsRelease) {
  queue.Push(4, true);
  EXPECT_EQ(SampleNew(kButton5), kButton5);
  EXPECT_EQ(SampleNew(kButton5), 0);
  EXPECT_EQ(SampleNew(kButton5), 0);
  EXPECT_EQ(sampler.Current(), kButton5);
  queue.Push(4, false);
  EXPECT_EQ(SampleNew(kButton5), 0);
  EXPECT_EQ(sampler.Current(), 0);
}

TEST_F(QueuedSamplerTest, AnUndrainedQueueKeepsTheNewestChanges) {
  queue.Push(3, true);  // the oldest change, lost on overflow
  // With the press above this makes kCapacity + 1 changes, so one has to go. Even i presses and
  // odd i releases, so button 0 ends released because kCapacity is even.
  for (std::size_t i = 0; i < QueuedButtonSource::kCapacity; ++i)
    queue.Push(0, i % 2 == 0);
  EXPECT_EQ(queue.Pending(), QueuedButtonSource::kCapacity);
  sampler.Sample();
  EXPECT_EQ(sampler.Current(), 0) << "button 3's press dropped, button 0 last released";
  EXPECT_EQ(queue.Pending(), 0u);
}

}  // namespace
}  // namespace quenvar

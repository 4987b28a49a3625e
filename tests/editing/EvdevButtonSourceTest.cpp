#include "editing/evdev/EvdevButtonSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "editing/ExtraButtonSampler.h"

namespace quenvar {

// Found by the test framework through the argument's namespace.
void PrintTo(ButtonEvent e, std::ostream* os) {
  *os << "button " << e.button << (e.down ? " down" : " up");
}

namespace {

// A step of a recorded session: an event as read from the device, or the state the device
// reported when it was read back after the kernel dropped events.
struct Step {
  std::uint16_t type;
  std::uint16_t code;
  std::int32_t value;
};
constexpr std::uint16_t kResync = 0xFFFF;  // not an event type: `value` is the read-back state
constexpr Step Resync(std::uint8_t state) {
  return {kResync, 0, state};
}

std::vector<ButtonEvent> Play(EvdevButtonDecoder& decoder, const std::vector<Step>& steps) {
  std::vector<ButtonEvent> out;
  const ButtonSink sink = [&](ButtonEvent e) { out.push_back(e); };
  for (const Step& s : steps) {
    if (s.type == kResync) {
      decoder.Resync(static_cast<std::uint8_t>(s.value), sink);
      continue;
    }
    input_event event{};
    event.type = s.type;
    event.code = s.code;
    event.value = s.value;
    decoder.Feed(event, sink);
  }
  return out;
}

// What a USB mouse sends: each button change comes with its HID usage as MSC_SCAN and ends
// its frame with SYN_REPORT; motion and wheel frames come in between.
struct DecoderCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<ButtonEvent> expected;
  std::uint8_t finalState;
};

const DecoderCase kDecoderCases[] = {
    {"side button clicked while the mouse moves",
     {{EV_REL, REL_X, 3},
      {EV_SYN, SYN_REPORT, 0},
      {EV_MSC, MSC_SCAN, 0x90004},
      {EV_KEY, BTN_SIDE, 1},
      {EV_SYN, SYN_REPORT, 0},
      {EV_REL, REL_Y, -2},
      {EV_REL, REL_WHEEL, 1},
      {EV_SYN, SYN_REPORT, 0},
      {EV_MSC, MSC_SCAN, 0x90004},
      {EV_KEY, BTN_SIDE, 0},
      {EV_SYN, SYN_REPORT, 0}},
     {{3, true}, {3, false}},
     0},
    {"the five buttons map to 0..4",
     {{EV_KEY, BTN_LEFT, 1},
      {EV_KEY, BTN_RIGHT, 1},
      {EV_KEY, BTN_MIDDLE, 1},
      {EV_KEY, BTN_SIDE, 1},
      {EV_KEY, BTN_EXTRA, 1},
      {EV_SYN, SYN_REPORT, 0},
      {EV_KEY, BTN_MIDDLE, 0},
      {EV_SYN, SYN_REPORT, 0}},
     {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {2, false}},
     0x1B},
    {"other buttons, keys and repeats change nothing",
     {{EV_KEY, BTN_FORWARD, 1},
      {EV_KEY, BTN_BACK, 1},
      {EV_KEY, BTN_TASK, 1},
      {EV_KEY, KEY_A, 1},
      {EV_KEY, BTN_SIDE, 2},
      {EV_REL, REL_HWHEEL, 1},
      {EV_SYN, SYN_REPORT, 0}},
     {},
     0},
    {"a state reported twice is one change",
     {{EV_KEY, BTN_EXTRA, 1},
      {EV_KEY, BTN_EXTRA, 1},
      {EV_KEY, BTN_EXTRA, 0},
      {EV_KEY, BTN_EXTRA, 0}},
     {{4, true}, {4, false}},
     0},
    {"after SYN_DROPPED only the read-back state counts",
     {{EV_KEY, BTN_LEFT, 1},
      {EV_SYN, SYN_REPORT, 0},
      {EV_SYN, SYN_DROPPED, 0},
      {EV_KEY, BTN_SIDE, 1},  // the tail of a frame the kernel cut: not believed
      {EV_KEY, BTN_EXTRA, 1},
      {EV_SYN, SYN_REPORT, 0},
      Resync(0x10),  // left released and fifth pressed while events were lost
      {EV_KEY, BTN_SIDE, 1},
      {EV_SYN, SYN_REPORT, 0}},
     {{0, true}, {0, false}, {4, true}, {3, true}},
     0x18},
    {"a resync that finds the known state changes nothing",
     {{EV_KEY, BTN_RIGHT, 1}, {EV_SYN, SYN_DROPPED, 0}, Resync(0x02), {EV_KEY, BTN_RIGHT, 0}},
     {{1, true}, {1, false}},
     0},
    {"a press and release both lost in a gap are never seen",
     {{EV_SYN, SYN_DROPPED, 0}, Resync(0x00)},
     {},
     0},
};

TEST(EvdevButtonDecoder, RecordedSequences) {
  for (const DecoderCase& c : kDecoderCases) {
    SCOPED_TRACE(c.what);
    EvdevButtonDecoder decoder;
    EXPECT_EQ(Play(decoder, c.steps), c.expected);
    EXPECT_EQ(decoder.Buttons(), c.finalState);
    EXPECT_FALSE(decoder.AwaitingResync());
  }
}

TEST(EvdevButtonDecoder, WaitsForTheResyncAfterADrop) {
  EvdevButtonDecoder decoder;
  EXPECT_TRUE(Play(decoder, {{EV_SYN, SYN_DROPPED, 0},
                             {EV_KEY, BTN_SIDE, 1},
                             {EV_SYN, SYN_REPORT, 0},
                             {EV_KEY, BTN_SIDE, 0},
                             {EV_KEY, BTN_SIDE, 1}})
                  .empty());
  EXPECT_TRUE(decoder.AwaitingResync());
}

TEST(ButtonUnion, AButtonIsDownWhileAnyMouseHoldsIt) {
  std::vector<ButtonEvent> out;
  const ButtonSink sink = [&](ButtonEvent e) { out.push_back(e); };
  ButtonUnion both;
  EvdevButtonDecoder first;
  EvdevButtonDecoder second;
  const ButtonSink toUnion = [&](ButtonEvent e) { both.Apply(e, sink); };
  const auto feed = [&](EvdevButtonDecoder& mouse, std::uint16_t code, std::int32_t value) {
    input_event event{};
    event.type = EV_KEY;
    event.code = code;
    event.value = value;
    mouse.Feed(event, toUnion);
  };

  feed(first, BTN_SIDE, 1);
  feed(second, BTN_SIDE, 1);
  feed(second, BTN_SIDE, 0);
  feed(second, BTN_EXTRA, 1);
  EXPECT_EQ(both.Buttons(), kButton4 | kButton5);
  const std::vector<ButtonEvent> expected = {{3, true}, {4, true}};
  EXPECT_EQ(out, expected) << "the second mouse's side click is inside the first's";

  out.clear();
  first.ReleaseAll(toUnion);  // the first mouse was unplugged holding its button
  second.ReleaseAll(toUnion);
  const std::vector<ButtonEvent> released = {{3, false}, {4, false}};
  EXPECT_EQ(out, released);
  EXPECT_EQ(both.Buttons(), 0);
  both.Apply({3, false}, sink);
  EXPECT_EQ(out, released) << "a release nobody holds is not passed on";
}

// This machine has no input devices; the glue is exercised on folders without a mouse in them.
class EvdevFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() /
               ("quenvar-evdev-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
};

TEST_F(EvdevFolderTest, NodesThatAreNotMiceAreSkipped) {
  std::ofstream(m_folder / "event0") << "not a device";         // opens, but answers no evdev ioctl
  ASSERT_EQ(::mkfifo((m_folder / "event1").c_str(), 0600), 0);  // opens non-blocking as well
  std::ofstream(m_folder / "mouse0") << "";                     // not an event node: never opened
  EvdevButtonSource source(m_folder);
  EXPECT_FALSE(source.Open());
  EXPECT_EQ(source.MouseCount(), 0u);
  int calls = 0;
  source.Drain([&](ButtonEvent) { ++calls; });
  EXPECT_EQ(calls, 0);

  EvdevButtonSource missing(m_folder / "absent");
  EXPECT_FALSE(missing.Open());
}

TEST_F(EvdevFolderTest, WithoutAReadableMouseTheWindowLayerFeedsTheSampler) {
  QueuedButtonSource* fallback = reinterpret_cast<QueuedButtonSource*>(1);
  std::unique_ptr<ButtonEventSource> source = MakeMouseButtonSource(fallback, m_folder);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(static_cast<ButtonEventSource*>(fallback), source.get());

  ExtraButtonSampler sampler(std::move(source));
  EXPECT_TRUE(sampler.Init());
  fallback->Push(4, true);
  sampler.Sample();
  EXPECT_EQ(sampler.Current(), kButton5);
}

}  // namespace
}  // namespace quenvar

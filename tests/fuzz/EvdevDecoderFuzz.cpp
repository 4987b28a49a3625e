// The evdev button decoder and the union of several mice, fed events and resyncs from the input.
// Contract: every change passed on is a real change of that button (a press of a button that is
// up, a release of one that is down), so the changes replayed give the decoder's state; key
// events between SYN_DROPPED and the next resync pass nothing; a resync reaches exactly the state
// asked for, in button order; the union reports a button down while any mouse holds it.
#include <linux/input.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "editing/evdev/EvdevButtonSource.h"
#include "fuzz/FuzzSupport.h"

using namespace quenvar;
using quenvar::fuzz::Check;
using quenvar::fuzz::FuzzReader;

namespace {

constexpr int kMice = 3;
constexpr int kMaxSteps = 4096;
constexpr std::uint8_t kButtonBits = 0x1F;

// Codes near the buttons' and a few others, so most key events name a button or a neighbour.
constexpr std::uint16_t kCodes[] = {BTN_LEFT,    BTN_RIGHT,   BTN_MIDDLE, BTN_SIDE, BTN_EXTRA,
                                    BTN_FORWARD, BTN_BACK,    BTN_TASK,   BTN_MISC, KEY_A,
                                    SYN_REPORT,  SYN_DROPPED, REL_X,      0xFFFF};
constexpr std::uint16_t kTypes[] = {EV_KEY, EV_SYN, EV_REL, EV_ABS, EV_MSC, 0xFFFF};

// Applies passed changes to a copy of the state and checks each is a real change.
struct Follower {
  std::uint8_t state = 0;
  int lastButton = -1;
  void Apply(ButtonEvent event) {
    Check(event.button >= 0 && event.button < 5, "a change names a button outside 0..4");
    const auto bit = static_cast<std::uint8_t>(1u << event.button);
    Check(((state & bit) != 0) != event.down, "a change that changes nothing was passed on");
    state = static_cast<std::uint8_t>(state ^ bit);
    lastButton = event.button;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input({data, size});
  std::array<EvdevButtonDecoder, kMice> decoders;
  std::array<Follower, kMice> followers;
  ButtonUnion all;
  Follower allFollower;
  const auto unionSink = [&](ButtonEvent event) { allFollower.Apply(event); };

  for (int step = 0; step < kMaxSteps && !input.Empty(); ++step) {
    const int mouse = input.Below(kMice);
    EvdevButtonDecoder& decoder = decoders[static_cast<std::size_t>(mouse)];
    Follower& follower = followers[static_cast<std::size_t>(mouse)];
    int passed = 0;
    int previousButton = -1;
    bool inOrder = true;
    const auto sink = [&](ButtonEvent event) {
      follower.Apply(event);
      inOrder = inOrder && event.button > previousButton;
      previousButton = event.button;
      ++passed;
      all.Apply(event, unionSink);
    };
    const std::uint8_t choice = input.Byte();
    if (choice < 0xE0) {
      input_event event{};
      event.type = (choice & 0x80) != 0 ? kTypes[choice % std::size(kTypes)] : EV_KEY;
      event.code = kCodes[input.Below(static_cast<int>(std::size(kCodes)))];
      event.value = static_cast<std::int32_t>(input.Below(4)) - 1;  // -1..2
      const bool wasAwaiting = decoder.AwaitingResync();
      decoder.Feed(event, sink);
      Check(passed <= 1, "one event passed more than one change");
      if (wasAwaiting)
        Check(passed == 0, "an event after a dropped-events gap passed a change");
      if (event.type == EV_SYN && event.code == SYN_DROPPED)
        Check(decoder.AwaitingResync(), "SYN_DROPPED did not wait for a resync");
    } else if (choice < 0xF8) {
      const std::uint8_t wanted = input.Byte();
      decoder.Resync(wanted, sink);
      Check(decoder.Buttons() == (wanted & kButtonBits), "a resync did not reach the state");
      Check(!decoder.AwaitingResync(), "a resync left the decoder waiting");
      Check(inOrder, "a resync passed its changes out of button order");
    } else {
      decoder.ReleaseAll(sink);
      Check(decoder.Buttons() == 0, "release-all left a button down");
    }
    Check(follower.state == decoder.Buttons(), "the changes passed do not give the state");
    std::uint8_t any = 0;
    for (const EvdevButtonDecoder& d : decoders)
      any = static_cast<std::uint8_t>(any | d.Buttons());
    Check(all.Buttons() == any, "the union does not hold what the mice hold");
    Check(allFollower.state == any, "the union's changes do not give its state");
  }
  return 0;
}

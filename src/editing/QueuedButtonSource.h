// The mouse-button source of last resort: the window layer reports the presses and releases it
// receives (left, right, middle, and the back and forward buttons as buttons 3 and 4), and the
// sampler drains them at its next tick, oldest first. So a press and release between two ticks
// leave the button's bit as it was, as with the device source.
//
// The window only receives buttons while the pointer is over the program's own windows, so a
// fourth or fifth button pressed elsewhere is not seen. Not thread-safe: push and drain on the
// UI thread.
#pragma once

#include <cstddef>
#include <deque>

#include "editing/ExtraButtonSampler.h"

namespace quenvar {

class QueuedButtonSource final : public ButtonEventSource {
 public:
  // Changes kept between two drains. Far more than a person can click in one tick; the bound
  // only keeps the queue small when nobody drains it. On overflow the oldest change goes, so the
  // newest state of every button survives.
  static constexpr std::size_t kCapacity = 64;

  // Always true: the window layer always delivers.
  bool Open() override { return true; }
  void Drain(const std::function<void(ButtonEvent)>& sink) override;

  // Buttons 0..4: left, right, middle, back (fourth), forward (fifth). Others are ignored.
  void Push(int button, bool down);
  std::size_t Pending() const { return m_queue.size(); }

 private:
  std::deque<ButtonEvent> m_queue;
};

}  // namespace quenvar

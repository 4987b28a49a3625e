#include "editing/QueuedButtonSource.h"

namespace quenvar {

namespace {
constexpr int kButtonCount = 5;
}  // namespace

void QueuedButtonSource::Push(int button, bool down) {
  if (button < 0 || button >= kButtonCount)
    return;
  if (m_queue.size() == kCapacity)
    m_queue.pop_front();
  m_queue.push_back({button, down});
}

void QueuedButtonSource::Drain(const std::function<void(ButtonEvent)>& sink) {
  // Take the queue first: a sink may push, and those changes belong to the next drain.
  std::deque<ButtonEvent> pending;
  pending.swap(m_queue);
  for (const ButtonEvent& event : pending)
    sink(event);
}

}  // namespace quenvar

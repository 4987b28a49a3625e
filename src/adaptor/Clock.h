// The one place the adaptor link waits and reads the time: the write's busy poll sleeps between
// checksum commands and gives up after a time, and the poll's keep-alive may take only so long.
// Tests, the benchmark and the simulated adaptor's users pass a clock that does not sleep.
#pragma once

#include <chrono>
#include <thread>

namespace quenvar {

class Clock {
 public:
  virtual ~Clock() = default;
  // Returns after `duration` has passed (or, for a test clock, at once).
  virtual void SleepFor(std::chrono::milliseconds duration) = 0;
  // Time since some fixed start; only differences mean anything.
  virtual std::chrono::milliseconds Now() const = 0;
};

// Real time: blocks the calling thread.
class SystemClock final : public Clock {
 public:
  void SleepFor(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
  std::chrono::milliseconds Now() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

// Never sleeps; its time is the sum of what it was asked to wait, so a caller can tell how long
// the real adaptor would have taken.
class RecordingClock final : public Clock {
 public:
  void SleepFor(std::chrono::milliseconds duration) override {
    m_elapsed += duration;
    ++m_sleeps;
  }
  std::chrono::milliseconds Now() const override { return m_elapsed; }
  std::chrono::milliseconds Elapsed() const { return m_elapsed; }
  int Sleeps() const { return m_sleeps; }

 private:
  std::chrono::milliseconds m_elapsed{0};
  int m_sleeps = 0;
};

}  // namespace quenvar

// The state of the first five mouse buttons as a bit set, sampled once per page tick while a slot
// is armed. The key capture compares it with the copy taken at the previous message to find new
// presses of the fourth and fifth buttons, which it does not take from the window's own mouse
// events. While nothing is armed the sampler sleeps; Resume takes up the buttons held then.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quenvar {

// Bits of the button set: bit n is set while button n is down.
inline constexpr std::uint8_t kButtonLeft = 0x01;
inline constexpr std::uint8_t kButtonRight = 0x02;
inline constexpr std::uint8_t kButtonMiddle = 0x04;
inline constexpr std::uint8_t kButton4 = 0x08;
inline constexpr std::uint8_t kButton5 = 0x10;
inline constexpr std::uint8_t kButtonMask = 0x1F;

// One buffered change of a button: button 0..4, down or up.
struct ButtonEvent {
  int button = 0;
  bool down = false;
  friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
};

// Where button changes come from. Sources are buffered: every change since the last Drain is
// handed over in order, so a press and release between two samples leave the bit as it was.
class ButtonEventSource {
 public:
  virtual ~ButtonEventSource() = default;
  // True when the source can deliver events at all.
  virtual bool Open() = 0;
  // Calls `sink` for each buffered change, oldest first, until the buffer is empty.
  virtual void Drain(const std::function<void(ButtonEvent)>& sink) = 0;
  // Sampling starts again after a pause: calls `sink` with the changes that lead from the state
  // last handed over to the buttons held now. A source that keeps every change in order (the
  // default) simply drains; a device source may read the state held now instead.
  virtual void Resume(const std::function<void(ButtonEvent)>& sink) { Drain(sink); }
};

class ExtraButtonSampler {
 public:
  ExtraButtonSampler() = default;
  explicit ExtraButtonSampler(std::unique_ptr<ButtonEventSource> source);

  // Opens the source; true when it delivers. Without a source, or with one that did not open,
  // the buttons stay up.
  bool Init();
  // True when Init opened a source.
  bool IsOpen() const { return m_open; }
  // Applies every buffered change to the current set, in order.
  void Sample();
  // After a pause: the current set becomes the buttons held now, and none of them is new.
  void Resume();
  std::uint8_t NewlyPressed(std::uint8_t mask) const {
    return static_cast<std::uint8_t>(m_current & ~m_previous & mask);
  }
  // The capture's copy, taken at every message.
  void RememberState() { m_previous = m_current; }
  std::uint8_t Current() const { return m_current; }

  ButtonEventSource* Source() const { return m_source.get(); }

 private:
  void Apply(ButtonEvent event);

  std::unique_ptr<ButtonEventSource> m_source;
  bool m_open = false;
  std::uint8_t m_current = 0;   // buttons down as last sampled
  std::uint8_t m_previous = 0;  // the capture's copy from its previous message
};

}  // namespace quenvar

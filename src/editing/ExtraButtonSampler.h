// The state of the first five mouse buttons as a bit set, sampled once per page tick. The key
// capture compares it with the copy taken at the previous message to find new presses of the
// fourth and fifth buttons, which it does not take from the window's own mouse events.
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
};

class ExtraButtonSampler {
 public:
  ExtraButtonSampler() = default;
  explicit ExtraButtonSampler(std::unique_ptr<ButtonEventSource> source);

  // Opens the source; true when it delivers. Without a source m_current stays 0.
  bool Init();
  // True once Init was called with a source, whether or not it opened: the page tick calls
  // Sample only then.
  bool HasDevice() const { return m_source != nullptr && m_initialised; }
  // Applies every buffered change to m_current, in order.
  void Sample();
  std::uint8_t NewlyPressed(std::uint8_t mask) const {
    return static_cast<std::uint8_t>(m_current & ~m_previous & mask);
  }
  void RememberState() { m_previous = m_current; }

  ButtonEventSource* Source() const { return m_source.get(); }

  std::uint8_t m_current = 0;
  std::uint8_t m_previous = 0;

 private:
  std::unique_ptr<ButtonEventSource> m_source;
  bool m_initialised = false;
  bool m_open = false;
};

}  // namespace quenvar

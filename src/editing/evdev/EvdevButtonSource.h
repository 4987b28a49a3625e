// The mouse buttons read from the kernel's input devices: the Linux counterpart of buffered,
// background, non-exclusive sampling. Every mouse under /dev/input that can be opened read-only
// is read without grabbing it, so the desktop and other programs keep the mouse, and while a
// slot is armed the program keeps reading when its window is in the background.
//
// Reading /dev/input/event* needs membership of the "input" group, which most desktop users do
// not have; MakeMouseButtonSource then falls back to the buttons the window layer reports.
#pragma once

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/ExtraButtonSampler.h"
#include "editing/QueuedButtonSource.h"

struct libevdev;

namespace quenvar {

using ButtonSink = std::function<void(ButtonEvent)>;

// The five buttons of one mouse as the sampler last heard them, decoded from the kernel's event
// stream. Pure: no device, no system call, so recorded event sequences drive it in tests.
class EvdevButtonDecoder {
 public:
  // One event as read from the device, in order. BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE and
  // BTN_EXTRA, value 1 down and 0 up, become buttons 0..4; a change is passed to `sink` only
  // when it changes the button (the kernel does not repeat states, a resync might). Every other
  // event is skipped. After SYN_DROPPED the kernel has thrown events away and the stream no
  // longer tells the state: key events are then skipped until Resync.
  void Feed(const input_event& event, const ButtonSink& sink);
  // The state the device reports now (bits as in the sampler): passes the changes that lead from
  // the decoder's state to it, buttons 0..4 in order, and trusts the stream again.
  void Resync(std::uint8_t buttons, const ButtonSink& sink);
  // Releases every button still down (a mouse that went away).
  void ReleaseAll(const ButtonSink& sink) { Resync(0, sink); }

  std::uint8_t Buttons() const { return m_buttons; }
  bool AwaitingResync() const { return m_awaitingResync; }

 private:
  std::uint8_t m_buttons = 0;
  bool m_awaitingResync = false;
};

// Button 0..4 of an evdev button code, or -1.
int ButtonFromEvdevCode(std::uint16_t code);

// Several mice as one, as the system mouse combines them: a button is down while it is down on
// any mouse. Each mouse's own changes come in (every mouse's decoder passes only real changes);
// a change goes out only when the first mouse presses a button or the last one releases it.
class ButtonUnion {
 public:
  void Apply(ButtonEvent event, const ButtonSink& sink);
  std::uint8_t Buttons() const;

 private:
  std::array<int, 5> m_holders{};  // mice that hold each button down
};

// Reads every mouse under a folder of evdev nodes (default /dev/input). A mouse is an event node
// that reports EV_KEY BTN_LEFT; it is opened O_RDONLY | O_NONBLOCK and never grabbed.
//
// The sampler reads only while a slot is armed: reading a mouse while idle would wake the program
// on every movement anywhere on the desktop. Nothing watches the nodes in between; the kernel
// buffers (or drops) their events, and Resume skips them and takes the state held then.
class EvdevButtonSource final : public ButtonEventSource {
 public:
  static constexpr const char* kInputFolder = "/dev/input";
  // Drains between two looks for mice plugged in since: about 3 s of an armed slot at one drain
  // per 15 ms tick. Resume looks as well, so a mouse plugged in while idle is there at arming.
  static constexpr int kRescanEveryDrains = 200;
  // Events taken from one mouse in one drain at most, so a device that never stops talking
  // cannot hold the UI thread; the rest waits for the next drain. Far above what a mouse sends
  // in a tick, and the kernel's own buffer is smaller.
  static constexpr int kMaxEventsPerDrain = 4096;

  explicit EvdevButtonSource(std::filesystem::path folder = kInputFolder);
  ~EvdevButtonSource() override;
  EvdevButtonSource(const EvdevButtonSource&) = delete;
  EvdevButtonSource& operator=(const EvdevButtonSource&) = delete;

  // Opens every mouse the folder holds; true when at least one could be opened. Calling it again
  // looks for mice not yet open.
  bool Open() override;
  // Reads every open mouse until the kernel has nothing more (-EAGAIN). A mouse that reports a
  // dropped-events gap is resynchronised from the state libevdev reads back; one that went away
  // (ENODEV) or fails otherwise has its held buttons released and is closed. Every
  // kRescanEveryDrains drains, mice plugged in since are opened.
  void Drain(const ButtonSink& sink) override;
  // After a pause: looks for mice plugged in meanwhile, skips every event buffered on each
  // mouse, and passes the changes that lead to the buttons libevdev holds down now. libevdev
  // keeps each device's state up to date as events go past (and re-reads it after a gap), so
  // what was held before the pause and is still held is not new.
  void Resume(const ButtonSink& sink) override;

  std::size_t MouseCount() const { return m_mice.size(); }

 private:
  struct Mouse {
    std::string path;
    int fd = -1;
    libevdev* device = nullptr;
    EvdevButtonDecoder decoder;
  };
  enum class DrainResult {
    Empty,   // the kernel has nothing more for now
    Failed,  // a read failed; the mouse is kept and read again at the next drain
    Gone,    // the mouse went away (ENODEV)
  };

  void OpenNewMice();
  DrainResult DrainMouse(Mouse& mouse, const ButtonSink& sink);
  // Reads the events buffered on `mouse` without passing them on; libevdev's copy of the
  // device's state follows them.
  DrainResult SkipBacklog(Mouse& mouse);
  DrainResult Resynchronise(Mouse& mouse, const ButtonSink& sink);
  static void Close(Mouse& mouse);

  // An event node that opened but is no mouse, known by its path and inode: udev makes a new
  // node for a device plugged in later, which is then looked at afresh.
  struct Rejected {
    std::string path;
    std::uint64_t inode = 0;
  };

  std::filesystem::path m_folder;
  std::vector<Mouse> m_mice;
  std::vector<Rejected> m_rejected;
  ButtonUnion m_union;
  int m_drainsSinceScan = 0;
};

// The source the page should sample, chosen once at start:
// - the evdev source when at least one mouse under `folder` can be opened read-only and
//   non-blocking; `fallbackOut` is then set to nullptr;
// - otherwise a QueuedButtonSource, which `fallbackOut` points at (owned by the returned
//   pointer): the window layer pushes its mouse presses and releases into it, buttons 0..4 for
//   left, right, middle, back and forward.
// The result goes to ExtraButtonSampler, whose Init calls Open again: for the evdev source that
// only looks for mice not yet open.
std::unique_ptr<ButtonEventSource> MakeMouseButtonSource(
    QueuedButtonSource*& fallbackOut,
    const std::filesystem::path& folder = EvdevButtonSource::kInputFolder);

}  // namespace quenvar

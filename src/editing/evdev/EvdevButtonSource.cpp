/*
 * Merges button changes from the mice found under one folder into a single stream of presses and
 * releases. Events travel from libevdev through a mouse's own decoder, which keeps only real
 * changes, then through the shared union, which counts holders per button, and finally to the
 * caller's sink. Decoder state and holder counts must stay in step, so a vanished mouse releases
 * its buttons before it is erased. Open or Resume fills the list of mice that Drain reads, and
 * Drain itself rescans the folder from time to time. When no mouse opens at start, a queued source
 * takes the place of this one.
 */
#include "editing/evdev/EvdevButtonSource.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace quenvar {
namespace {

// The evdev codes of buttons 0..4, in bit order.
constexpr std::array<std::uint16_t, 5> kButtonCodes = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE,
                                                       BTN_EXTRA};
constexpr int kKeyUp = 0;
constexpr int kKeyDown = 1;  // 2 is the kernel's auto-repeat, which buttons do not send

constexpr std::string_view kEventNodePrefix = "event";

// `button` must be 0..7 to fit the byte; button 3 gives 8.
std::uint8_t BitOf(int button) {
  return static_cast<std::uint8_t>(1u << button);
}

}  // namespace

// The position in kButtonCodes is the button number, so reordering that table renumbers the
// buttons: BTN_SIDE is at index 3 and gives 3.
int ButtonFromEvdevCode(std::uint16_t code) {
  for (std::size_t i = 0; i < kButtonCodes.size(); ++i) {
    if (kButtonCodes[i] == code)
      return static_cast<int>(i);
  }
  return -1;
}

void EvdevButtonDecoder::Feed(const input_event& event, const ButtonSink& sink) {
  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    // m_buttons keeps its old value here, because Resync compares against it to find what changed
    // during the gap.
    m_awaitingResync = true;
    return;
  }
  if (m_awaitingResync || event.type != EV_KEY)
    return;
  if (event.value != kKeyUp && event.value != kKeyDown)
    return;
  const int button = ButtonFromEvdevCode(event.code);
  if (button < 0)
    return;
  const bool down = event.value == kKeyDown;
  // A repeated state ends here, so the XOR below runs only when the bit differs, and toggling it
  // then gives exactly the new state.
  if (((m_buttons & BitOf(button)) != 0) == down)
    return;
  m_buttons = static_cast<std::uint8_t>(m_buttons ^ BitOf(button));
  sink({button, down});
}

void EvdevButtonDecoder::Resync(std::uint8_t buttons, const ButtonSink& sink) {
  m_awaitingResync = false;
  for (int button = 0; button < static_cast<int>(kButtonCodes.size()); ++button) {
    const bool down = (buttons & BitOf(button)) != 0;
    if (((m_buttons & BitOf(button)) != 0) == down)
      continue;
    m_buttons = static_cast<std::uint8_t>(m_buttons ^ BitOf(button));
    sink({button, down});
  }
}

// Example: mouse A presses left (count 1, passed on), mouse B presses left (2, silent), A releases
// (1, silent), B releases (0, passed on).
void ButtonUnion::Apply(ButtonEvent event, const ButtonSink& sink) {
  if (event.button < 0 || event.button >= static_cast<int>(m_holders.size()))
    return;
  int& holders = m_holders[static_cast<std::size_t>(event.button)];
  if (event.down) {
    if (++holders == 1)
      sink(event);
  } else if (holders > 0) {
    // The count never drops below 0: a release without a holder is ignored, otherwise the next
    // press would only bring it back to 0 and be lost.
    if (--holders == 0)
      sink(event);
  }
}

std::uint8_t ButtonUnion::Buttons() const {
  std::uint8_t buttons = 0;
  for (std::size_t i = 0; i < m_holders.size(); ++i) {
    if (m_holders[i] > 0)
      buttons = static_cast<std::uint8_t>(buttons | BitOf(static_cast<int>(i)));
  }
  return buttons;
}

EvdevButtonSource::EvdevButtonSource(std::filesystem::path folder) : m_folder(std::move(folder)) {}

EvdevButtonSource::~EvdevButtonSource() {
  for (Mouse& mouse : m_mice)
    Close(mouse);
}

bool EvdevButtonSource::Open() {
  OpenNewMice();
  return !m_mice.empty();
}

void EvdevButtonSource::OpenNewMice() {
  // Restarts the count whoever asked for the scan, so a Resume also postpones the next periodic
  // one.
  m_drainsSinceScan = 0;
  std::error_code error;
  std::vector<std::string> paths;
  // The error_code overloads keep a missing or unreadable folder from throwing; the scan then goes
  // on with the paths found so far.
  for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with(kEventNodePrefix))
      paths.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the order of m_mice within a scan repeatable. It
  // is by text, so event10 comes before event2.
  std::ranges::sort(paths);
  for (const std::string& path : paths) {
    const bool known = std::ranges::any_of(m_mice, [&](const Mouse& m) { return m.path == path; });
    if (known)
      continue;
    // A node already found not to be a mouse (a keyboard, say) is not opened again.
    struct stat status {};
    const std::uint64_t inode = ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    const bool rejected = std::ranges::any_of(
        m_rejected, [&](const Rejected& r) { return r.path == path && r.inode == inode; });
    if (rejected)
      continue;
    // Read-only, never grabbed: the desktop keeps receiving every event as well.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A failed open is not recorded in m_rejected, so a later scan tries the node again.
    if (fd < 0)
      continue;  // most often EACCES: the user is not in the input group
    libevdev* device = nullptr;
    // Not an evdev node after all, or a keyboard, a pad, a switch...
    if (libevdev_new_from_fd(fd, &device) < 0 ||
        !libevdev_has_event_code(device, EV_KEY, BTN_LEFT)) {
      // `device` is still null when libevdev_new_from_fd failed. libevdev does not own the
      // descriptor, so it is closed separately.
      if (device != nullptr)
        libevdev_free(device);
      ::close(fd);
      m_rejected.push_back({path, inode});
      continue;
    }
    // The decoder starts with no button down. A button already held is reported only by a
    // resynchronisation; without one, its release is dropped as no change.
    m_mice.push_back({path, fd, device, {}});
  }
}

void EvdevButtonSource::Drain(const ButtonSink& sink) {
  const ButtonSink toUnion = [&](ButtonEvent event) { m_union.Apply(event, sink); };
  for (auto it = m_mice.begin(); it != m_mice.end();) {
    if (DrainMouse(*it, toUnion) == DrainResult::Gone) {
      // Must come before the erase: the union would otherwise keep counting this mouse as a
      // holder, and the button would stay down.
      it->decoder.ReleaseAll(toUnion);
      Close(*it);
      it = m_mice.erase(it);
    } else {
      ++it;
    }
  }
  // Scanning after the loop matters, since push_back on m_mice may invalidate the iterator. Mice
  // found here are first read by the next drain.
  if (++m_drainsSinceScan >= kRescanEveryDrains)
    OpenNewMice();
}

void EvdevButtonSource::Resume(const ButtonSink& sink) {
  // Comes first so that new mice pass through the loop below too, which reports buttons already
  // held on them.
  OpenNewMice();
  const ButtonSink toUnion = [&](ButtonEvent event) { m_union.Apply(event, sink); };
  for (auto it = m_mice.begin(); it != m_mice.end();) {
    DrainResult result = SkipBacklog(*it);
    // The backlog goes first because libevdev's state advances only as events are read. With no
    // gap pending, the sync read returns -EAGAIN at once and just the state is compared.
    if (result == DrainResult::Empty)
      result = Resynchronise(*it, toUnion);
    if (result == DrainResult::Gone) {
      it->decoder.ReleaseAll(toUnion);
      Close(*it);
      it = m_mice.erase(it);
    } else {
      ++it;
    }
  }
}

EvdevButtonSource::DrainResult EvdevButtonSource::SkipBacklog(Mouse& mouse) {
  for (int n = 0; n < kMaxEventsPerDrain; ++n) {
    input_event event{};
    int rc = libevdev_next_event(mouse.device, LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (rc == LIBEVDEV_READ_STATUS_SYNC) {
      // After a gap libevdev reads the state back; its sync events bring its copy up to date.
      // Their end (-EAGAIN) is not the end of the backlog: a failure shows at the next read.
      while (rc == LIBEVDEV_READ_STATUS_SYNC)
        rc = libevdev_next_event(mouse.device, LIBEVDEV_READ_FLAG_SYNC, &event);
      continue;
    }
    if (rc == -EAGAIN)
      return DrainResult::Empty;
    if (rc < 0)
      return rc == -ENODEV ? DrainResult::Gone : DrainResult::Failed;
  }
  // Reaching the event limit counts as Empty too, so the caller carries on as usual.
  return DrainResult::Empty;
}

EvdevButtonSource::DrainResult EvdevButtonSource::DrainMouse(Mouse& mouse, const ButtonSink& sink) {
  // A resync that failed last time is finished before anything else is believed.
  if (mouse.decoder.AwaitingResync()) {
    const DrainResult result = Resynchronise(mouse, sink);
    if (result != DrainResult::Empty)
      return result;
  }
  for (int n = 0; n < kMaxEventsPerDrain; ++n) {
    input_event event{};
    const int rc = libevdev_next_event(mouse.device, LIBEVDEV_READ_FLAG_NORMAL, &event);
    if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
      mouse.decoder.Feed(event, sink);
    } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {  // `event` is the SYN_DROPPED
      // Feeding the SYN_DROPPED first marks the decoder as awaiting a resync. If Resynchronise
      // then fails, the mark remains and the next drain tries again.
      mouse.decoder.Feed(event, sink);
      const DrainResult result = Resynchronise(mouse, sink);
      if (result != DrainResult::Empty)
        return result;
    } else if (rc == -EAGAIN) {
      return DrainResult::Empty;
    } else {
      return rc == -ENODEV ? DrainResult::Gone : DrainResult::Failed;
    }
  }
  return DrainResult::Empty;
}

EvdevButtonSource::DrainResult EvdevButtonSource::Resynchronise(Mouse& mouse,
                                                                const ButtonSink& sink) {
  // libevdev reads the device's state back and lists the differences as sync events; only the
  // resulting state matters here, so the events themselves are passed over.
  int rc = LIBEVDEV_READ_STATUS_SYNC;
  while (rc == LIBEVDEV_READ_STATUS_SYNC) {
    input_event event{};
    rc = libevdev_next_event(mouse.device, LIBEVDEV_READ_FLAG_SYNC, &event);
  }
  // -EAGAIN is the normal end of the sync events. On another error the decoder is left untouched,
  // still ignoring keys if it was awaiting a resync.
  if (rc != -EAGAIN)
    return rc == -ENODEV ? DrainResult::Gone : DrainResult::Failed;
  // Builds the mask in kButtonCodes order: left and side held give 1 | 8 = 9.
  std::uint8_t buttons = 0;
  for (std::size_t i = 0; i < kButtonCodes.size(); ++i) {
    if (libevdev_get_event_value(mouse.device, EV_KEY, kButtonCodes[i]) != 0)
      buttons = static_cast<std::uint8_t>(buttons | BitOf(static_cast<int>(i)));
  }
  mouse.decoder.Resync(buttons, sink);
  return DrainResult::Empty;
}

void EvdevButtonSource::Close(Mouse& mouse) {
  // The device is freed while its descriptor is still open; resetting both fields makes a second
  // Close harmless.
  if (mouse.device != nullptr)
    libevdev_free(mouse.device);
  if (mouse.fd >= 0)
    ::close(mouse.fd);
  mouse.device = nullptr;
  mouse.fd = -1;
}

std::unique_ptr<ButtonEventSource> MakeMouseButtonSource(QueuedButtonSource*& fallbackOut,
                                                         const std::filesystem::path& folder) {
  fallbackOut = nullptr;
  auto evdev = std::make_unique<EvdevButtonSource>(folder);
  if (evdev->Open())
    return evdev;
  auto queued = std::make_unique<QueuedButtonSource>();
  // Taken before ownership moves to the caller; the pointer is valid only as long as the returned
  // source lives.
  fallbackOut = queued.get();
  return queued;
}

}  // namespace quenvar

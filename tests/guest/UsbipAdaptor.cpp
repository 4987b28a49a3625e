// quenvar-usbip-adaptor: the adaptor as a USB device, attached to the kernel's USB/IP host driver
// (vhci_hcd) over a socket pair, for the tests that run the programs on a real kernel.
//
// It answers every USB/IP request the kernel sends: enumeration (descriptors, configuration),
// usbhid's class requests, SET_REPORT(Output) and GET_REPORT(Input) on the control pipe, and
// data on the interrupt OUT endpoint. What the adaptor does with a report is the simulated
// adaptor's (src/adaptor/sim): its flash, busy time and replies are the ones the other tests use.
// It counts how each report of the adaptor's interface arrived and keeps the counts in a file.
//
//   quenvar-usbip-adaptor [--port N] [--no-out-endpoint] [--lenient] [--keyboard-first]
//                         [--unplug-after N] [--replug-ms MS] [--stop-after N] [--slow-ms MS]
//                         [--slow-from N] [--slow-until N]
//                         [--flash FILE] --counts FILE
//
//   --no-out-endpoint  the adaptor's interface has an interrupt IN endpoint only
//   --lenient          data on the interrupt OUT endpoint is taken as output reports; by default
//                      the firmware is strict and ignores it, as the adaptor's does
//   --keyboard-first   a composite device: interface 0 is a boot keyboard, the adaptor's is 1
//   --unplug-after N   after N reports the socket is closed: the device is unplugged; with
//                      --replug-ms it is plugged in again that much later, without the fault
//   --stop-after N     after N reports nothing more is answered (the host's unlinks still are)
//   --slow-ms MS       every report is answered MS later
//   --slow-from N, --slow-until N
//                      with --slow-ms: only reports N (counted from 1) to N (inclusive) are slow
//   --flash FILE       the flash (4096 bytes, mode 0's area first) is kept in FILE, written
//                      when the adaptor is plugged in and whenever the flash changed
//
// The counts file holds one line, rewritten after every report:
//   set_report=N get_report=N interrupt_out=N attached=0|1 plugs=N
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adaptor/HidTransport.h"
#include "adaptor/sim/SimulatedAdaptor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// USB/IP: every header is 48 bytes, big-endian words.
constexpr std::size_t kHeaderSize = 48;
constexpr std::uint32_t kCmdSubmit = 0x0001;
constexpr std::uint32_t kCmdUnlink = 0x0002;
constexpr std::uint32_t kRetSubmit = 0x0003;
constexpr std::uint32_t kRetUnlink = 0x0004;
constexpr std::uint32_t kDirectionIn = 1;
constexpr int kStatusStall = -EPIPE;
constexpr int kStatusUnlinked = -ECONNRESET;
constexpr char kVhciAttach[] = "/sys/devices/platform/vhci_hcd.0/attach";
constexpr int kFullSpeed = 2;
constexpr std::uint32_t kDeviceId = (1u << 16) | 2;  // bus 1, device 2: the host only echoes it
constexpr int kAttachTries = 100;
constexpr std::chrono::milliseconds kAttachRetry{100};

// Standard and HID class requests.
constexpr std::uint8_t kGetStatus = 0x00;
constexpr std::uint8_t kClearFeature = 0x01;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kSetConfiguration = 0x09;
constexpr std::uint8_t kSetInterface = 0x0B;
constexpr std::uint8_t kHidGetReport = 0x01;
constexpr std::uint8_t kHidSetReport = 0x09;
constexpr std::uint8_t kHidSetIdle = 0x0A;
constexpr std::uint8_t kHidSetProtocol = 0x0B;
constexpr std::uint8_t kReportInput = 0x01;
constexpr std::uint8_t kReportOutput = 0x02;

// The adaptor's interface: a vendor page, 27 bytes in, 8 out, no report ids.
const Bytes kAdaptorReportDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x1B, 0x09, 0x01, 0x81, 0x02, 0x95, 0x08, 0x09, 0x01, 0x91, 0x02, 0xC0,
};
// A boot keyboard: 8 bytes in, five lights out.
const Bytes kKeyboardReportDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
};

struct Options {
  int port = 0;
  bool outEndpoint = true;
  bool strict = true;
  bool keyboardFirst = false;
  std::size_t unplugAfter = 0;  // 0: never
  int replugMs = -1;            // -1: stay unplugged (and end)
  std::size_t stopAfter = 0;    // 0: never
  int slowMs = 0;
  std::size_t slowFrom = 0;   // the first slow report
  std::size_t slowUntil = 0;  // the last slow report; 0: every one from slowFrom on
  std::string counts;
  std::string flash;
};

struct Counts {
  std::size_t setReport = 0;
  std::size_t getReport = 0;
  std::size_t interruptOut = 0;
  bool attached = false;
  int plugs = 0;
};

void PutWord(Bytes& out, std::size_t at, std::uint32_t value) {
  const std::uint32_t big = htonl(value);
  std::memcpy(out.data() + at, &big, 4);
}
std::uint32_t Word(const Bytes& in, std::size_t at) {
  std::uint32_t big;
  std::memcpy(&big, in.data() + at, 4);
  return ntohl(big);
}

void Append(Bytes& out, std::initializer_list<int> bytes) {
  for (const int b : bytes)
    out.push_back(static_cast<std::uint8_t>(b));
}

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

class UsbipAdaptor {
 public:
  explicit UsbipAdaptor(Options options) : m_options(std::move(options)) {
    m_sim.SetBusyTime(quenvar::kDefaultBusyTime);
  }

  // Plugs in and serves until the device is unplugged for good (or the host lets it go).
  int Run() {
    if (!Attach())
      return 1;
    for (;;) {
      const bool unplugged = Serve();
      Detach();
      if (!unplugged || m_options.replugMs < 0)
        return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(m_options.replugMs));
      // Plugged in again, as a device that works.
      m_options.unplugAfter = 0;
      m_options.stopAfter = 0;
      m_reports = 0;
      if (!Attach())
        return 1;
    }
  }

 private:
  int AdaptorInterface() const { return m_options.keyboardFirst ? 1 : 0; }

  bool Attach() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
      std::perror("socketpair");
      return false;
    }
    const std::string line = std::to_string(m_options.port) + " " + std::to_string(pair[1]) + " " +
                             std::to_string(kDeviceId) + " " + std::to_string(kFullSpeed);
    bool attached = false;
    // The port is free again only once the host has finished with the last connection.
    for (int attempt = 0; attempt < kAttachTries && !attached; ++attempt) {
      const int fd = ::open(kVhciAttach, O_WRONLY);
      attached =
          fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      if (fd >= 0)
        ::close(fd);
      if (!attached)
        std::this_thread::sleep_for(kAttachRetry);
    }
    ::close(pair[1]);  // the kernel holds its own reference now
    if (!attached) {
      std::fprintf(stderr, "quenvar-usbip-adaptor: %s refused \"%s\"\n", kVhciAttach, line.c_str());
      ::close(pair[0]);
      return false;
    }
    m_socket = pair[0];
    m_pending.clear();
    m_sim.Plug();
    m_sim.Open(quenvar::kSimulatedAdaptorPath);
    m_counts.attached = true;
    ++m_counts.plugs;
    WriteCounts();
    WriteFlash();
    return true;
  }

  void Detach() {
    if (m_socket >= 0)
      ::close(m_socket);
    m_socket = -1;
    m_sim.Unplug();
    m_counts.attached = false;
    WriteCounts();
  }

  void WriteCounts() {
    if (m_options.counts.empty())
      return;
    const std::string temporary = m_options.counts + ".new";
    {
      std::ofstream out(temporary, std::ios::trunc);
      out << "set_report=" << m_counts.setReport << " get_report=" << m_counts.getReport
          << " interrupt_out=" << m_counts.interruptOut << " attached=" << m_counts.attached
          << " plugs=" << m_counts.plugs << '\n';
    }
    std::rename(temporary.c_str(), m_options.counts.c_str());
  }

  // Serves one connection. True when it ended by the unplug fault; false when the host closed.
  bool Serve() {
    for (;;) {
      Bytes header(kHeaderSize);
      if (!ReadAll(m_socket, header.data(), header.size()))
        return false;
      const std::uint32_t command = Word(header, 0);
      const std::uint32_t seqnum = Word(header, 4);
      if (command == kCmdUnlink) {
        const std::uint32_t victim = Word(header, 20);
        const bool wasPending = m_pending.erase(victim) != 0;
        Bytes reply(kHeaderSize, 0);
        PutWord(reply, 0, kRetUnlink);
        PutWord(reply, 4, seqnum);
        PutWord(reply, 20, static_cast<std::uint32_t>(wasPending ? kStatusUnlinked : 0));
        if (!WriteAll(m_socket, reply.data(), reply.size()))
          return false;
        continue;
      }
      if (command != kCmdSubmit)
        return false;
      const std::uint32_t direction = Word(header, 12);
      const std::uint32_t endpoint = Word(header, 16);
      const auto length = static_cast<std::int32_t>(Word(header, 24));
      Bytes setup(header.begin() + 40, header.begin() + 48);
      Bytes data;
      if (direction != kDirectionIn && length > 0) {
        data.resize(static_cast<std::size_t>(length));
        if (!ReadAll(m_socket, data.data(), data.size()))
          return false;
      }

      int status = 0;
      Bytes in;
      std::size_t outLength = 0;
      if (endpoint == 0) {
        const std::uint8_t requestType = setup[0];
        const std::uint8_t request = setup[1];
        const int value = setup[2] | (setup[3] << 8);
        const int index = setup[4] | (setup[5] << 8);
        const bool report =
            index == AdaptorInterface() && ((requestType == 0x21 && request == kHidSetReport) ||
                                            (requestType == 0xA1 && request == kHidGetReport));
        if (report) {
          const Fault fault = CountReport();
          if (fault == Fault::Unplug)
            return true;
          if (fault == Fault::Stop) {
            m_pending.insert(seqnum);
            continue;
          }
          if (m_options.slowMs > 0 && m_reports >= m_options.slowFrom &&
              (m_options.slowUntil == 0 || m_reports <= m_options.slowUntil))
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.slowMs));
        }
        status = Control(requestType, request, value, index, data, in);
        if (requestType & 0x80) {
          if (in.size() > static_cast<std::size_t>(length))
            in.resize(static_cast<std::size_t>(length));
        } else if (status == 0) {
          outLength = data.size();
        }
      } else if (direction == kDirectionIn) {
        // Interrupt IN: the adaptor has nothing to say unasked; answered only by an unlink.
        m_pending.insert(seqnum);
        continue;
      } else {
        // Interrupt OUT.
        if ((endpoint & 0x0F) == 2 && m_options.outEndpoint) {
          const Fault fault = CountReport();
          if (fault == Fault::Unplug)
            return true;
          if (fault == Fault::Stop) {
            m_pending.insert(seqnum);
            continue;
          }
          ++m_counts.interruptOut;
          WriteCounts();
          if (!m_options.strict)
            SendToAdaptor(data);
        }
        outLength = data.size();
      }

      Bytes reply(kHeaderSize, 0);
      PutWord(reply, 0, kRetSubmit);
      PutWord(reply, 4, seqnum);
      PutWord(reply, 20, static_cast<std::uint32_t>(status));
      PutWord(reply, 24,
              static_cast<std::uint32_t>(direction == kDirectionIn ? in.size() : outLength));
      if (direction == kDirectionIn)
        reply.insert(reply.end(), in.begin(), in.end());
      if (!WriteAll(m_socket, reply.data(), reply.size()))
        return false;
    }
  }

  enum class Fault { None, Unplug, Stop };

  // Numbers the report; says whether a fault strikes at it.
  Fault CountReport() {
    ++m_reports;
    if (m_options.stopAfter != 0 && m_reports > m_options.stopAfter)
      return Fault::Stop;
    if (m_options.unplugAfter != 0 && m_reports > m_options.unplugAfter)
      return Fault::Unplug;
    return Fault::None;
  }

  // An output report's 8 payload bytes (report id 0 is not on the wire) to the adaptor.
  bool SendToAdaptor(const Bytes& payload) {
    std::array<std::uint8_t, quenvar::kOutReportSize> report{};
    const std::size_t n = std::min(payload.size(), report.size() - 1);
    std::copy(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n),
              report.begin() + 1);
    const bool taken = m_sim.SendOutputReport(report);
    WriteFlash();
    return taken;
  }

  // The flash into its file when it changed since it was last written there.
  void WriteFlash() {
    if (m_options.flash.empty())
      return;
    const auto image = m_sim.FlashImage();
    if (m_flashWritten && image == m_lastFlash)
      return;
    const std::string temporary = m_options.flash + ".new";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(image.data()),
                static_cast<std::streamsize>(image.size()));
    }
    std::rename(temporary.c_str(), m_options.flash.c_str());
    m_lastFlash = image;
    m_flashWritten = true;
  }

  int Control(std::uint8_t requestType, std::uint8_t request, int value, int index,
              const Bytes& data, Bytes& in) {
    switch (requestType) {
      case 0x80:  // standard, device to host, device
        if (request == kGetStatus) {
          Append(in, {0, 0});
          return 0;
        }
        if (request == kGetDescriptor)
          return Descriptor(value >> 8, value & 0xFF, in);
        return kStatusStall;
      case 0x81:  // standard, device to host, interface: the HID report descriptor
        if (request == kGetDescriptor && (value >> 8) == 0x22) {
          in = index == AdaptorInterface() ? kAdaptorReportDescriptor : kKeyboardReportDescriptor;
          return 0;
        }
        return kStatusStall;
      case 0x00:
        return request == kSetConfiguration ? 0 : kStatusStall;
      case 0x01:
        return request == kSetInterface ? 0 : kStatusStall;
      case 0x02:
        return request == kClearFeature ? 0 : kStatusStall;
      case 0x21:  // class, host to device, interface
        if (request == kHidSetIdle || request == kHidSetProtocol)
          return 0;
        if (request == kHidSetReport && (value >> 8) == kReportOutput) {
          if (index != AdaptorInterface())
            return 0;  // the keyboard's lights
          ++m_counts.setReport;
          WriteCounts();
          return SendToAdaptor(data) ? 0 : kStatusStall;
        }
        return kStatusStall;
      case 0xA1:  // class, device to host, interface
        if (request == kHidGetReport && (value >> 8) == kReportInput) {
          if (index != AdaptorInterface()) {
            in.assign(8, 0);
            return 0;
          }
          ++m_counts.getReport;
          WriteCounts();
          std::array<std::uint8_t, quenvar::kInReportSize> report{};
          if (!m_sim.GetInputReport(report))
            return kStatusStall;
          in.assign(report.begin() + 1, report.end());  // report id 0 is not on the wire
          return 0;
        }
        return kStatusStall;
      default:
        return kStatusStall;
    }
  }

  int Descriptor(int type, int number, Bytes& out) {
    switch (type) {
      case 0x01:  // device
        Append(out,
               {18, 0x01, 0x00, 0x02, 0, 0, 0, 64, 0x79, 0x00, 0x51, 0x18, 0x00, 0x01, 1, 2, 0, 1});
        return 0;
      case 0x02:
        out = Configuration();
        return 0;
      case 0x03:
        return String(number, out);
      default:
        return kStatusStall;  // a full-speed device has no qualifier
    }
  }

  Bytes Configuration() const {
    Bytes body;
    const auto hidDescriptor = [&](const Bytes& report) {
      Append(body, {9, 0x21, 0x11, 0x01, 0, 1, 0x22, static_cast<int>(report.size() & 0xFF),
                    static_cast<int>(report.size() >> 8)});
    };
    int interfaces = 0;
    if (m_options.keyboardFirst) {
      Append(body, {9, 0x04, interfaces++, 0, 1, 0x03, 0x01, 0x01, 0});
      hidDescriptor(kKeyboardReportDescriptor);
      Append(body, {7, 0x05, 0x81, 0x03, 8, 0, 10});
    }
    const int in = m_options.keyboardFirst ? 0x82 : 0x81;
    Append(body, {9, 0x04, interfaces++, 0, m_options.outEndpoint ? 2 : 1, 0x03, 0, 0, 0});
    hidDescriptor(kAdaptorReportDescriptor);
    Append(body, {7, 0x05, in, 0x03, 64, 0, 1});
    if (m_options.outEndpoint)
      Append(body, {7, 0x05, 0x02, 0x03, 64, 0, 1});
    Bytes config;
    const int total = 9 + static_cast<int>(body.size());
    Append(config, {9, 0x02, total & 0xFF, total >> 8, interfaces, 1, 0, 0x80, 50});
    config.insert(config.end(), body.begin(), body.end());
    return config;
  }

  static int String(int number, Bytes& out) {
    if (number == 0) {
      Append(out, {4, 0x03, 0x09, 0x04});
      return 0;
    }
    const std::string_view text = number == 1 ? "Quenvar tests" : "Quenvar emulated adaptor";
    out.push_back(static_cast<std::uint8_t>(2 + 2 * text.size()));
    out.push_back(0x03);
    for (const char c : text) {
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(0);
    }
    return 0;
  }

  Options m_options;
  quenvar::SimulatedAdaptor m_sim;
  int m_socket = -1;
  std::set<std::uint32_t> m_pending;  // submitted, not answered: only an unlink ends them
  std::size_t m_reports = 0;
  Counts m_counts;
  std::array<quenvar::Byte, quenvar::kFlashImageSize> m_lastFlash{};
  bool m_flashWritten = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto number = [&](auto& field) {
      if (i + 1 >= argc)
        return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(std::atol(argv[++i]));
      return true;
    };
    bool ok = true;
    if (arg == "--no-out-endpoint")
      options.outEndpoint = false;
    else if (arg == "--lenient")
      options.strict = false;
    else if (arg == "--keyboard-first")
      options.keyboardFirst = true;
    else if (arg == "--port")
      ok = number(options.port);
    else if (arg == "--unplug-after")
      ok = number(options.unplugAfter);
    else if (arg == "--replug-ms")
      ok = number(options.replugMs);
    else if (arg == "--stop-after")
      ok = number(options.stopAfter);
    else if (arg == "--slow-ms")
      ok = number(options.slowMs);
    else if (arg == "--slow-from")
      ok = number(options.slowFrom);
    else if (arg == "--slow-until")
      ok = number(options.slowUntil);
    else if (arg == "--counts" && i + 1 < argc)
      options.counts = argv[++i];
    else if (arg == "--flash" && i + 1 < argc)
      options.flash = argv[++i];
    else
      ok = false;
    if (!ok) {
      std::fprintf(stderr, "quenvar-usbip-adaptor: bad argument '%s'\n", argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options))
    return 2;
  // A write to a socket the host has dropped is an unplug, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  return UsbipAdaptor(std::move(options)).Run();
}

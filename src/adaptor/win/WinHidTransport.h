// The Windows HID backend: SetupAPI lists the HID interfaces, the adaptor's are picked by the
// vendor and product id in their hardware ids (nothing opened for that), and each is opened
// with CreateFileW for overlapped requests. Output reports go as the HID class driver's
// SET_REPORT(Output) on the control pipe, the way the adaptor's firmware takes them, and input
// reports are asked for with GET_REPORT(Input); never a WriteFile, which would take the
// interrupt OUT endpoint.
//
// Every request is bounded in time, as on Linux through libusb: each may take
// kWinTransferTimeout, and once one has gone unanswered the device is given kWinSilenceLimit
// from that request's start in all, so an operation that goes on past a failed request (the
// write's busy poll) still ends within that time of the device's last answer.
//
// One program at a time: each exchange takes the open interface's lock file first
// (WinHidDevices::TryLock), which the system lets go of when this program closes it or ends.
//
// The logic is standard C++ over WinHidDevices; the system calls are in WinHidSystem.cpp.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"
#include "adaptor/win/WinHidDevices.h"

namespace quenvar {

inline constexpr std::chrono::milliseconds kWinTransferTimeout{1'000};
inline constexpr std::chrono::milliseconds kWinSilenceLimit{2'000};

// The vendor and product id a hardware id or device path names ("HID\VID_0079&PID_1851&MI_00",
// "\\?\hid#vid_0079&pid_1851#..."), in any case; nullopt when it names none.
struct WinHidIds {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  int interfaceNumber = -1;  // from "MI_nn"; -1 where it is not given
  friend bool operator==(const WinHidIds&, const WinHidIds&) = default;
};
std::optional<WinHidIds> ParseWinHidIds(std::string_view text);

class WinHidTransport final : public HidTransport {
 public:
  // `devices` must outlive the transport.
  explicit WinHidTransport(WinHidDevices& devices);
  ~WinHidTransport() override;
  WinHidTransport(const WinHidTransport&) = delete;
  WinHidTransport& operator=(const WinHidTransport&) = delete;

  // Interfaces whose hardware ids (or, lacking those, whose path) name the adaptor's vendor and
  // product. Of those, a collection whose report lengths can be read without access and fit
  // neither of the adaptor's reports (a keyboard's) is left out.
  std::vector<std::string> ListAdaptors() override;
  // Opens for reading and writing; a collection that turns out to have other ids is closed
  // again and refused.
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override;
  std::string LastOpenError() const override { return m_lastOpenError; }
  // Windows has no per-user grant to give for a HID collection: a refusal is told as it is.
  bool LastOpenDeniedPermission() const override { return false; }
  std::string OutputPath() const override;
  // The open interface's lock file, shared with no one; false while another program holds it
  // or when it cannot be opened (LastFailure then says why). The device stays open either way.
  bool TryLock() override;
  // Closes the lock file; Close and Open close it too.
  void Unlock() override;
  // LockHolder stays empty: the system does not tell who holds a file open, and the holder
  // cannot be asked (its file is shared with no one).
  std::string LastFailure() const override { return m_lastFailure; }
  void UseHostClock(Clock& clock) override { m_clock = &clock; }

  bool IsOpen() const { return m_handle != kNoWinHandle; }

  // Every interface with the adaptor's vendor id, any product, each path once, in SetupAPI's
  // order, with its usage and interface number where they can be read without access. Windows
  // gives no report descriptor: the descriptor is left unread.
  std::vector<HidInterfaceInfo> ListVendorInterfaces();

 private:
  struct Listed {
    std::string path;
    WinHidIds ids;
  };
  // The interfaces with the adaptor's vendor id, deduplicated by path.
  std::vector<Listed> ListVendor();
  // The caps of `path` through a handle without access; nullopt when they cannot be read.
  std::optional<WinHidCaps> QueryCaps(const std::string& path);
  // "Access is denied. (Windows error 5)".
  std::string Reason(std::uint32_t error);
  bool Fail(std::string reason);
  // False (with the reason noted) once Ctrl+C or the console's closing came.
  bool StillWanted();
  // The time the next request may take; nullopt once the device has been silent for
  // kWinSilenceLimit (the reason is noted).
  std::optional<std::chrono::milliseconds> NextTimeout();
  // Keeps the silence up to date after a request that started at `start`.
  void NoteAnswer(const WinIoResult& result, std::chrono::milliseconds start);

  WinHidDevices& m_devices;
  SystemClock m_systemClock;
  Clock* m_clock = &m_systemClock;
  WinHandle m_handle = kNoWinHandle;
  std::string m_path;  // the open interface's
  WinHandle m_lock = kNoWinHandle;
  std::optional<std::chrono::milliseconds> m_silentSince;
  std::string m_lastOpenError;
  std::string m_lastFailure;
};

}  // namespace quenvar

// The few Windows device calls the Windows HID transport is made of, in standard C++ terms, so
// that its logic (WinHidTransport) builds and is tested on any platform against a scripted
// stand-in. WinHidSystem.cpp, built for Windows only, is the one file that includes <windows.h>,
// SetupAPI and the HID class headers, and implements this interface with them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

// One present HID device interface, as SetupAPI lists it. Nothing is opened to list it.
struct WinHidInterface {
  std::string path;  // the interface's DevicePath, UTF-8 ("\\?\hid#vid_0079&pid_1851#...")
  // The device's hardware ids, most specific first ("HID\VID_0079&PID_1851&REV_0100", ...);
  // empty where the system gives none.
  std::vector<std::string> hardwareIds;
};

// What a handle without read or write access tells of its collection (HidD_GetAttributes,
// HidP_GetCaps). Report lengths include the report-id byte, as the HID class driver counts.
struct WinHidCaps {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::uint16_t inputReportBytes = 0;
  std::uint16_t outputReportBytes = 0;
};

// An open device handle; kNoWinHandle is none.
using WinHandle = std::uintptr_t;
inline constexpr WinHandle kNoWinHandle = 0;

// Windows system error codes the transport tells apart (winerror.h).
inline constexpr std::uint32_t kWinErrorFileNotFound = 2;
inline constexpr std::uint32_t kWinErrorAccessDenied = 5;
inline constexpr std::uint32_t kWinErrorSharingViolation = 32;
inline constexpr std::uint32_t kWinErrorOperationAborted = 995;
inline constexpr std::uint32_t kWinErrorDeviceNotConnected = 1167;

// The end of one report request.
struct WinIoResult {
  std::uint32_t error = 0;  // the system's error code; 0 when the request completed
  std::uint32_t bytes = 0;  // what the driver said it moved
  bool timedOut = false;    // the time ran out: the request was cancelled (error is then set)
};

class WinHidDevices {
 public:
  virtual ~WinHidDevices() = default;

  // The present HID device interfaces in SetupAPI's order (HidD_GetHidGuid, DIGCF_PRESENT |
  // DIGCF_DEVICEINTERFACE). When the list cannot be had: empty, and `error` says why.
  virtual std::vector<WinHidInterface> List(std::uint32_t& error) = 0;

  // CreateFileW on `path`, shared for reading and writing. `readWrite` false opens it with no
  // access, which is enough for Query and never takes the device from anyone; true opens it for
  // reading and writing, for overlapped requests. kNoWinHandle on failure, with `error`.
  virtual WinHandle Open(const std::string& path, bool readWrite, std::uint32_t& error) = 0;

  // The collection's ids, usage and report lengths; nullopt with `error` when they cannot be
  // read.
  virtual std::optional<WinHidCaps> Query(WinHandle handle, std::uint32_t& error) = 0;

  // One output report as HidD_SetOutputReport sends it (IOCTL_HID_SET_OUTPUT_REPORT: the HID
  // class driver's SET_REPORT(Output) on the control pipe), and one input report as
  // HidD_GetInputReport asks for it (IOCTL_HID_GET_INPUT_REPORT: GET_REPORT(Input)); byte 0 is
  // the report id. Each is issued overlapped and waited for at most `timeout`; a request still
  // pending then is cancelled (CancelIoEx) and its end awaited, so no request outlives the call
  // and the buffer is free again when it returns.
  virtual WinIoResult SetOutputReport(WinHandle handle, std::span<const std::uint8_t> report,
                                      std::chrono::milliseconds timeout) = 0;
  virtual WinIoResult GetInputReport(WinHandle handle, std::span<std::uint8_t> report,
                                     std::chrono::milliseconds timeout) = 0;

  // Takes the lock that every program of this project takes on the interface at `devicePath`
  // before it sends anything: a file of its own, WinLockFileName(devicePath) in
  // %LOCALAPPDATA%\quenvar\locks (the folders made when missing), opened for reading and
  // writing and shared with no one. Close lets go of it, from any thread; the system lets go of
  // it when the holding process ends however it ends, killed included. The handle is not
  // inherited by child processes. kNoWinHandle on failure, with `error`:
  // kWinErrorSharingViolation when another program holds it.
  virtual WinHandle TryLock(const std::string& devicePath, std::uint32_t& error) = 0;

  // CloseHandle, for a device handle and a lock alike.
  virtual void Close(WinHandle handle) = 0;

  // The system's words for an error code (FormatMessageW), UTF-8, without the closing line
  // break; empty when the system has none.
  virtual std::string ErrorText(std::uint32_t error) = 0;
};

// The name (no folder) of the lock file of the interface at `devicePath`: "adaptor-", 16 hex
// digits of the 64-bit FNV-1a hash of the path in upper case, ".lock". Windows compares device
// paths without regard to case, so each interface has one name however its path is spelt; the
// path itself would not do as a name (it holds backslashes).
std::string WinLockFileName(std::string_view devicePath);

#ifdef _WIN32
// SetupAPI, the HID class functions and the file functions (WinHidSystem.cpp).
WinHidDevices& SystemWinHidDevices();
#endif

}  // namespace quenvar

// WinHidDevices on SetupAPI, the HID class functions and the file functions. The one file that
// includes <windows.h> and the HID headers.
#include <windows.h>

#include <hidclass.h>
#include <setupapi.h>
// These two declare their functions without C linkage guards.
extern "C" {
#include <hidsdi.h>
// hidpi.h needs hidsdi.h first.
#include <hidpi.h>
}

#include <memory>
#include <vector>

#include "adaptor/win/WinHidDevices.h"

namespace quenvar {

namespace {

std::string ToUtf8(const wchar_t* text, int length) {
  if (length == 0)
    return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0)
    return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring ToWide(const std::string& text) {
  if (text.empty())
    return {};
  const int length = static_cast<int>(text.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (chars <= 0)
    return {};
  std::wstring out(static_cast<std::size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), chars);
  return out;
}

HANDLE AsHandle(WinHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The device's hardware ids: a list of strings, each ended by a zero, the list by another.
std::vector<std::string> HardwareIds(HDEVINFO set, SP_DEVINFO_DATA& device) {
  std::vector<std::string> ids;
  DWORD size = 0;
  SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, nullptr, 0, &size);
  if (size == 0)
    return ids;
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(
          set, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
          static_cast<DWORD>((buffer.size() - 2) * sizeof(wchar_t)), nullptr)) {
    return ids;
  }
  for (const wchar_t* id = buffer.data(); *id != L'\0'; id += wcslen(id) + 1)
    ids.push_back(ToUtf8(id, static_cast<int>(wcslen(id))));
  return ids;
}

// An event for one overlapped request, closed with it.
struct EventHandle {
  HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~EventHandle() {
    if (handle != nullptr)
      CloseHandle(handle);
  }
};

// Issues one request and waits at most `timeout` for it; a request still pending then is
// cancelled, and its end awaited, before the buffers go.
WinIoResult Request(HANDLE device, DWORD code, void* in, DWORD inBytes, void* out, DWORD outBytes,
                    std::chrono::milliseconds timeout) {
  WinIoResult result;
  EventHandle event;
  if (event.handle == nullptr) {
    result.error = GetLastError();
    return result;
  }
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.handle;
  DWORD moved = 0;
  if (DeviceIoControl(device, code, in, inBytes, out, outBytes, &moved, &overlapped)) {
    result.bytes = moved;
    return result;
  }
  const DWORD issued = GetLastError();
  if (issued != ERROR_IO_PENDING) {
    result.error = issued;
    return result;
  }
  const DWORD waited = WaitForSingleObject(event.handle, static_cast<DWORD>(timeout.count()));
  if (waited != WAIT_OBJECT_0) {
    // Cancelled, or completed after all between the wait and the cancel: the result says which.
    CancelIoEx(device, &overlapped);
    result.timedOut = true;
  }
  if (GetOverlappedResult(device, &overlapped, &moved, TRUE)) {
    result.timedOut = false;
    result.bytes = moved;
    return result;
  }
  result.error = GetLastError();
  return result;
}

// The value of an environment variable; empty when it is not set.
std::wstring Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0)
    return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size)
    return {};
  value.resize(length);
  return value;
}

// %LOCALAPPDATA%\quenvar\locks (where LOCALAPPDATA is not set, %USERPROFILE%\AppData\Local, as
// for the backups), its two folders made when missing. Empty, with `error`, when it cannot be
// had.
std::wstring LockFolder(std::uint32_t& error) {
  std::wstring folder = Environment(L"LOCALAPPDATA");
  if (folder.empty()) {
    const std::wstring profile = Environment(L"USERPROFILE");
    if (profile.empty()) {
      error = ERROR_ENVVAR_NOT_FOUND;
      return {};
    }
    folder = profile + L"\\AppData\\Local";
  }
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
    folder.pop_back();
  for (const wchar_t* part : {L"quenvar", L"locks"}) {
    folder += L'\\';
    folder += part;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      error = GetLastError();
      return {};
    }
  }
  return folder;
}

class SystemDevices final : public WinHidDevices {
 public:
  std::vector<WinHidInterface> List(std::uint32_t& error) override {
    std::vector<WinHidInterface> interfaces;
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    const HDEVINFO set =
        SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      return interfaces;
    }
    for (DWORD index = 0;; ++index) {
      SP_DEVICE_INTERFACE_DATA data{};
      data.cbSize = sizeof(data);
      if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
        // ERROR_NO_MORE_ITEMS is the list's normal end.
        if (GetLastError() != ERROR_NO_MORE_ITEMS)
          error = GetLastError();
        break;
      }
      DWORD size = 0;
      SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
      if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        continue;
      // Aligned for the structure; DevicePath runs on past its declared end.
      std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 1);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
      SP_DEVINFO_DATA device{};
      device.cbSize = sizeof(device);
      if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, &device))
        continue;
      WinHidInterface entry;
      entry.path = ToUtf8(detail->DevicePath, static_cast<int>(wcslen(detail->DevicePath)));
      entry.hardwareIds = HardwareIds(set, device);
      interfaces.push_back(std::move(entry));
    }
    SetupDiDestroyDeviceInfoList(set);
    return interfaces;
  }

  WinHandle Open(const std::string& path, bool readWrite, std::uint32_t& error) override {
    const std::wstring wide = ToWide(path);
    const HANDLE handle =
        CreateFileW(wide.c_str(), readWrite ? GENERIC_READ | GENERIC_WRITE : 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    readWrite ? FILE_FLAG_OVERLAPPED : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      return kNoWinHandle;
    }
    return reinterpret_cast<WinHandle>(handle);
  }

  std::optional<WinHidCaps> Query(WinHandle handle, std::uint32_t& error) override {
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof(attributes);
    if (!HidD_GetAttributes(AsHandle(handle), &attributes)) {
      error = GetLastError();
      return std::nullopt;
    }
    WinHidCaps caps;
    caps.vendorId = attributes.VendorID;
    caps.productId = attributes.ProductID;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(AsHandle(handle), &preparsed)) {
      error = GetLastError();
      return std::nullopt;
    }
    HIDP_CAPS hidCaps{};
    const NTSTATUS status = HidP_GetCaps(preparsed, &hidCaps);
    HidD_FreePreparsedData(preparsed);
    if (status != HIDP_STATUS_SUCCESS) {
      error = ERROR_INVALID_DATA;
      return std::nullopt;
    }
    caps.usagePage = hidCaps.UsagePage;
    caps.usage = hidCaps.Usage;
    caps.inputReportBytes = hidCaps.InputReportByteLength;
    caps.outputReportBytes = hidCaps.OutputReportByteLength;
    return caps;
  }

  WinIoResult SetOutputReport(WinHandle handle, std::span<const std::uint8_t> report,
                              std::chrono::milliseconds timeout) override {
    // The report travels in the output buffer: the request is METHOD_IN_DIRECT, whose output
    // buffer the driver reads from. A copy, since the request wants a writable pointer.
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    return Request(AsHandle(handle), IOCTL_HID_SET_OUTPUT_REPORT, nullptr, 0, buffer.data(),
                   static_cast<DWORD>(buffer.size()), timeout);
  }

  WinIoResult GetInputReport(WinHandle handle, std::span<std::uint8_t> report,
                             std::chrono::milliseconds timeout) override {
    // Byte 0 names the report wanted; the driver fills the rest.
    return Request(AsHandle(handle), IOCTL_HID_GET_INPUT_REPORT, report.data(),
                   static_cast<DWORD>(report.size()), report.data(),
                   static_cast<DWORD>(report.size()), timeout);
  }

  WinHandle TryLock(const std::string& devicePath, std::uint32_t& error) override {
    const std::wstring folder = LockFolder(error);
    if (folder.empty())
      return kNoWinHandle;
    const std::wstring file = folder + L'\\' + ToWide(WinLockFileName(devicePath));
    // Shared with no one: a second open, by any process, fails with ERROR_SHARING_VIOLATION
    // while this handle is open. The file stays when it is closed: deleting it on close would
    // let a program that opened the old file and one that made a new one both hold "the" lock.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      return kNoWinHandle;
    }
    return reinterpret_cast<WinHandle>(handle);
  }

  void Close(WinHandle handle) override { CloseHandle(AsHandle(handle)); }

  std::string ErrorText(std::uint32_t error) override {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
      return {};
    std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
    DWORD end = length;
    while (end > 0 && (text[end - 1] == L'\r' || text[end - 1] == L'\n' || text[end - 1] == L' '))
      --end;
    return ToUtf8(text, static_cast<int>(end));
  }
};

}  // namespace

WinHidDevices& SystemWinHidDevices() {
  static SystemDevices devices;
  return devices;
}

}  // namespace quenvar

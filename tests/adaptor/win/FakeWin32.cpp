/*
 * Answers SetupAPI, kernel32 and HID calls from one scripted state, so the caller under test needs
 * no real device. A device's position in `g_state.devices` travels through the enumeration
 * structures, and again inside the handle value, so later calls find the same device without a
 * lookup table. A device request is noted in `g_pending`, where the cancel and result calls pick
 * it up. The kernel32 replacements pass paths and handles that are not the fake's on to the real
 * functions. Both globals keep their contents until Reset.
 */
#include "FakeWin32.h"

#include <hidclass.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
// hidpi.h needs hidsdi.h first.
#include <hidpi.h>
}

#include <algorithm>
#include <cstring>

namespace fakewin32 {
namespace {

State g_state;

// Handles the fake hands out: the list, and one per open device (the device's index added).
const HDEVINFO kList = reinterpret_cast<HDEVINFO>(static_cast<std::uintptr_t>(0x5E700001));
// Device i gets the handle base + i, so the third device is 0x5EED0002.
constexpr std::uintptr_t kDeviceHandleBase = 0x5EED0000;

// The request in flight on a fake handle, if any.
struct Pending {
  // The address identifies the request: cancelling and fetching the result both compare against
  // it.
  OVERLAPPED* overlapped = nullptr;
  bool done = false;
  bool cancelled = false;
  DWORD bytes = 0;
  DWORD error = 0;
};
// Holds one request at a time. A second one replaces the first, whose result can then no longer be
// fetched.
Pending g_pending;

// Null and INVALID_HANDLE_VALUE fall outside this range and so count as foreign handles.
bool IsFakeDevice(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  return value >= kDeviceHandleBase && value < kDeviceHandleBase + 0x1000;
}

Device& DeviceOf(HANDLE handle) {
  return g_state.devices.at(reinterpret_cast<std::uintptr_t>(handle) - kDeviceHandleBase);
}

// Looks the function up at run time because a call by name could go through the import pointer
// defined below and land in the fake again, without end.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// --- SetupAPI ---

HDEVINFO WINAPI FakeGetClassDevsW(const GUID*, PCWSTR, HWND, DWORD flags) {
  if (flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  ++g_state.listsMade;
  return kList;
}

BOOL WINAPI FakeEnumDeviceInterfaces(HDEVINFO list, PSP_DEVINFO_DATA, const GUID*, DWORD index,
                                     PSP_DEVICE_INTERFACE_DATA data) {
  if (list != kList || data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // This error is how an enumeration ends: with two devices, indexes 0 and 1 succeed and 2 stops
  // the caller's loop.
  if (index >= g_state.devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  // Carries the index to the detail call, which has no other way to tell which device is meant.
  data->Reserved = index;
  return TRUE;
}

BOOL WINAPI FakeGetDeviceInterfaceDetailW(HDEVINFO, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size,
                                          PDWORD required, PSP_DEVINFO_DATA device) {
  const Device& d = g_state.devices.at(data->Reserved);
  // Counts bytes from the start of the structure, including the path's terminating null. With the
  // path at offset 4 and two-byte characters, 10 characters need 4 + 22 = 26 bytes.
  const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                          (d.path.size() + 1) * sizeof(wchar_t));
  // Set before the buffer is checked, so a first call without a buffer learns the size for the
  // second.
  if (required != nullptr)
    *required = needed;
  if (detail == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // `cbSize` is the size of the fixed structure, not of the whole buffer. A device scripted with
  // `detailFails` still answers the size query above and fails only once the buffer is large
  // enough.
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || d.detailFails) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, d.path.c_str(), (d.path.size() + 1) * sizeof(wchar_t));
  if (device != nullptr) {
    if (device->cbSize != sizeof(SP_DEVINFO_DATA)) {
      SetLastError(ERROR_INVALID_USER_BUFFER);
      return FALSE;
    }
    // Hands the index on to the registry property call.
    device->DevInst = data->Reserved;
  }
  return TRUE;
}

BOOL WINAPI FakeGetDeviceRegistryPropertyW(HDEVINFO, PSP_DEVINFO_DATA device, DWORD property,
                                           PDWORD type, PBYTE buffer, DWORD size, PDWORD required) {
  if (property != SPDRP_HARDWAREID) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const Device& d = g_state.devices.at(device->DevInst);
  std::wstring multi;
  // Each id ends with a null and one more null ends the list: "A" and "BC" make 6 characters, 12
  // bytes.
  for (const std::wstring& id : d.hardwareIds)
    multi += id + L'\0';
  multi += L'\0';
  const DWORD needed = static_cast<DWORD>(multi.size() * sizeof(wchar_t));
  if (required != nullptr)
    *required = needed;
  if (type != nullptr)
    *type = REG_MULTI_SZ;
  if (d.hardwareIds.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (buffer == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, multi.data(), needed);
  return TRUE;
}

BOOL WINAPI FakeDestroyDeviceInfoList(HDEVINFO list) {
  if (list != kList)
    return FALSE;
  ++g_state.listsDestroyed;
  return TRUE;
}

// --- kernel32, for the fake's handles ---

HANDLE WINAPI FakeCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                              DWORD disposition, DWORD flags, HANDLE templ) {
  // The comparison is exact, case included, and the first of two equal paths wins. A path that
  // matches no device is opened by the real system.
  for (std::size_t i = 0; i < g_state.devices.size(); ++i) {
    if (g_state.devices[i].path != path)
      continue;
    // Noted before the scripted error is applied, so refused opens appear here too, while
    // `openHandles` counts successful ones.
    g_state.creates.push_back({path, access, share, disposition, flags});
    if (g_state.devices[i].openError != 0) {
      SetLastError(g_state.devices[i].openError);
      return INVALID_HANDLE_VALUE;
    }
    ++g_state.openHandles;
    return reinterpret_cast<HANDLE>(kDeviceHandleBase + i);
  }
  static const auto real = Real<decltype(&CreateFileW)>("CreateFileW");
  return real(path, access, share, sa, disposition, flags, templ);
}

BOOL WINAPI FakeCloseHandle(HANDLE handle) {
  if (IsFakeDevice(handle)) {
    --g_state.openHandles;
    return TRUE;
  }
  static const auto real = Real<decltype(&CloseHandle)>("CloseHandle");
  return real(handle);
}

BOOL WINAPI FakeDeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inBytes, LPVOID out,
                                DWORD outBytes, LPDWORD moved, LPOVERLAPPED overlapped) {
  if (!IsFakeDevice(handle)) {
    static const auto real = Real<decltype(&DeviceIoControl)>("DeviceIoControl");
    return real(handle, code, in, inBytes, out, outBytes, moved, overlapped);
  }
  IoCall call;
  call.code = code;
  if (in != nullptr)
    call.in.assign(static_cast<std::uint8_t*>(in), static_cast<std::uint8_t*>(in) + inBytes);
  // Copied before any reply is written, so the record shows the buffer as the caller handed it in.
  if (out != nullptr)
    call.out.assign(static_cast<std::uint8_t*>(out), static_cast<std::uint8_t*>(out) + outBytes);
  call.overlapped = overlapped != nullptr;
  g_state.ios.push_back(call);

  DWORD bytes = outBytes;
  if (code == IOCTL_HID_GET_INPUT_REPORT && out != nullptr) {
    // A reply of 12 bytes to a 28-byte buffer moves 12 and leaves the rest untouched; a longer
    // reply is cut to the buffer.
    bytes = static_cast<DWORD>(std::min<std::size_t>(outBytes, g_state.inputReply.size()));
    std::memcpy(out, g_state.inputReply.data(), bytes);
  }
  g_pending = {overlapped, false, false, bytes, 0};
  switch (g_state.nextIo) {
    case IoEnd::Done:
      if (moved != nullptr)
        *moved = bytes;
      return TRUE;
    case IoEnd::Fails:
      SetLastError(g_state.ioError);
      return FALSE;
    case IoEnd::PendingThenDone:
      // The event is set before the call returns, so the caller's wait ends at once.
      g_pending.done = true;
      SetEvent(overlapped->hEvent);
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    // The event stays unset in both cases, so a wait runs into its time-out. They differ only in
    // what the cancel then finds.
    case IoEnd::PendingForever:
    case IoEnd::CompletesAtCancel:
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
  }
  return FALSE;
}

BOOL WINAPI FakeCancelIoEx(HANDLE handle, LPOVERLAPPED overlapped) {
  if (!IsFakeDevice(handle)) {
    static const auto real = Real<decltype(&CancelIoEx)>("CancelIoEx");
    return real(handle, overlapped);
  }
  ++g_state.cancels;
  // A cancel with a null pointer, or one naming another request, raises only the general count.
  if (overlapped == g_pending.overlapped && overlapped != nullptr)
    ++g_state.cancelsOfTheRequest;
  // The request finished before the cancel reached it: the cancel reports nothing to cancel, yet
  // fetching the result afterwards succeeds with the bytes moved.
  if (g_state.nextIo == IoEnd::CompletesAtCancel || g_pending.done) {
    g_pending.done = true;
    SetEvent(g_pending.overlapped->hEvent);
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  // Setting the event lets a wait after the cancel return; the result is then
  // ERROR_OPERATION_ABORTED.
  g_pending.cancelled = true;
  SetEvent(g_pending.overlapped->hEvent);
  return TRUE;
}

BOOL WINAPI FakeGetOverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, LPDWORD moved,
                                    BOOL wait) {
  if (!IsFakeDevice(handle)) {
    static const auto real = Real<decltype(&GetOverlappedResult)>("GetOverlappedResult");
    return real(handle, overlapped, moved, wait);
  }
  if (overlapped != g_pending.overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (g_pending.cancelled) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
  }
  if (!g_pending.done) {
    // A real wait would never return: the caller waited on a request it had not cancelled.
    SetLastError(wait ? ERROR_INVALID_STATE : ERROR_IO_INCOMPLETE);
    return FALSE;
  }
  *moved = g_pending.bytes;
  return TRUE;
}

}  // namespace

State& Fake() {
  return g_state;
}

// Assigns in place, so a reference obtained from Fake stays valid and sees the emptied state.
void Reset() {
  g_state = State{};
  g_pending = Pending{};
}

}  // namespace fakewin32

using namespace fakewin32;

// The import pointers the calls of WinHidSystem.cpp go through.
extern "C" {
// A call to a function declared as a DLL import goes through a pointer of this name, so defining
// it here redirects the call. The `decltype` makes the compiler reject a fake whose signature
// differs.
decltype(&SetupDiGetClassDevsW) __imp_SetupDiGetClassDevsW = FakeGetClassDevsW;
decltype(&SetupDiEnumDeviceInterfaces) __imp_SetupDiEnumDeviceInterfaces = FakeEnumDeviceInterfaces;
decltype(&SetupDiGetDeviceInterfaceDetailW) __imp_SetupDiGetDeviceInterfaceDetailW =
    FakeGetDeviceInterfaceDetailW;
decltype(&SetupDiGetDeviceRegistryPropertyW) __imp_SetupDiGetDeviceRegistryPropertyW =
    FakeGetDeviceRegistryPropertyW;
decltype(&SetupDiDestroyDeviceInfoList) __imp_SetupDiDestroyDeviceInfoList =
    FakeDestroyDeviceInfoList;
decltype(&CreateFileW) __imp_CreateFileW = FakeCreateFileW;
decltype(&CloseHandle) __imp_CloseHandle = FakeCloseHandle;
decltype(&DeviceIoControl) __imp_DeviceIoControl = FakeDeviceIoControl;
decltype(&CancelIoEx) __imp_CancelIoEx = FakeCancelIoEx;
decltype(&GetOverlappedResult) __imp_GetOverlappedResult = FakeGetOverlappedResult;

// The HID functions are called directly, not through import pointers.
void NTAPI HidD_GetHidGuid(LPGUID guid) {
  *guid = GUID{0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

BOOLEAN NTAPI HidD_GetAttributes(HANDLE handle, PHIDD_ATTRIBUTES attributes) {
  if (!IsFakeDevice(handle) || attributes->Size != sizeof(HIDD_ATTRIBUTES)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Device& d = DeviceOf(handle);
  attributes->VendorID = d.vendorId;
  attributes->ProductID = d.productId;
  attributes->VersionNumber = 0x0100;
  return TRUE;
}

// The handle itself serves as the preparsed data, which lets HidP_GetCaps find the device again
// and leaves nothing to free.
BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE handle, PHIDP_PREPARSED_DATA* data) {
  if (!IsFakeDevice(handle) || DeviceOf(handle).preparsedFails) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(handle);
  return TRUE;
}

BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA) {
  return TRUE;
}

NTSTATUS NTAPI HidP_GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps) {
  const Device& d = DeviceOf(reinterpret_cast<HANDLE>(data));
  *caps = HIDP_CAPS{};
  // Usage page and usage are the same for every device; only the report lengths are scripted.
  caps->UsagePage = 0xFF00;
  caps->Usage = 1;
  caps->InputReportByteLength = d.inputBytes;
  caps->OutputReportByteLength = d.outputBytes;
  return HIDP_STATUS_SUCCESS;
}
}

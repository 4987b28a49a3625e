// A link-time stand-in for the SetupAPI, HID and device-I/O functions WinHidSystem.cpp calls, so
// that the real file runs under wine against devices a test scripts. SetupAPI and kernel32 are
// reached through their import pointers (__imp_...), which FakeWin32.cpp defines; the HID
// functions are plain symbols, defined there too, and hid.dll and setupapi.dll are not linked.
// Kernel32 calls on handles that are not the fake's go on to the real functions, so the rest of
// the program (files, events, waits) works as usual.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fakewin32 {

struct Device {
  std::wstring path;
  std::vector<std::wstring> hardwareIds;
  USHORT vendorId = 0x0079;
  USHORT productId = 0x1851;
  USHORT inputBytes = 28;
  USHORT outputBytes = 9;
  bool detailFails = false;     // SetupDiGetDeviceInterfaceDetailW fails for it
  DWORD openError = 0;          // CreateFileW fails with it
  bool preparsedFails = false;  // HidD_GetPreparsedData fails
};

// How the next DeviceIoControl ends.
enum class IoEnd {
  Done,               // at once, successfully
  Fails,              // at once, with ioError
  PendingThenDone,    // pending; completed (event set) before the caller waits
  PendingForever,     // pending until cancelled
  CompletesAtCancel,  // pending; done just before the cancel comes (CancelIoEx finds nothing)
};

struct IoCall {
  DWORD code = 0;
  std::vector<std::uint8_t> in;
  std::vector<std::uint8_t> out;  // the output buffer as the caller passed it
  bool overlapped = false;
};

struct CreateCall {
  std::wstring path;
  DWORD access = 0;
  DWORD share = 0;
  DWORD disposition = 0;
  DWORD flags = 0;
};

struct State {
  std::vector<Device> devices;
  IoEnd nextIo = IoEnd::Done;
  DWORD ioError = ERROR_GEN_FAILURE;
  std::vector<std::uint8_t> inputReply;  // what a GET_INPUT_REPORT fills in, from byte 0
  // Noted:
  std::vector<CreateCall> creates;
  std::vector<IoCall> ios;
  int cancels = 0;
  int cancelsOfTheRequest = 0;  // CancelIoEx naming the OVERLAPPED of the pending request
  int listsMade = 0;
  int listsDestroyed = 0;
  int openHandles = 0;
};

// The fake's state; Reset() before each test.
State& Fake();
void Reset();

}  // namespace fakewin32

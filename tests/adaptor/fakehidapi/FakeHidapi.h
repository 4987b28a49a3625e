// A stand-in for the hidapi library, linked in its place by the tests of the real backend
// (HidapiTransport) and scripted per test: the interfaces it lists, how each opens and what it
// answers. It implements the C functions the backend calls and notes every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fakehidapi {

using Bytes = std::vector<std::uint8_t>;

struct FakeInterface {
  std::string path;
  std::uint16_t vendorId = 0x0079;
  std::uint16_t productId = 0x1851;
  int interfaceNumber = 0;
  std::uint16_t usagePage = 0xFF00;
  std::uint16_t usage = 0x0001;
  int collections = 1;       // hidraw lists one entry per top-level collection, same path
  int openErrno = 0;         // hid_open_path fails with this errno
  std::wstring openMessage;  // hid_error(NULL) after a failed open
  Bytes inputReport;         // what hid_get_input_report delivers; its size is the result
};

// One call into the library that moves a report.
struct Call {
  std::string function;  // "hid_write" or "hid_get_input_report"
  std::string path;
  Bytes bytes;  // written, or the request's buffer as handed in (byte 0: report id)
  std::size_t length = 0;
};

struct Script {
  std::vector<FakeInterface> interfaces;
  bool unplugged = false;  // every transfer returns -1
  std::vector<Call> calls;
  int openDevices = 0;  // hid_open_path minus hid_close
};

// The script of the running test; Reset empties it.
Script& Current();
void Reset();

}  // namespace fakehidapi

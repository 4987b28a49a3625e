/*
 * Answers hidapi's C functions from one global script instead of real devices. A test fills the
 * script through Current(), runs the backend, and then looks at the recorded calls and the count
 * of open devices. Enumeration and opening read the scripted interfaces; a handle keeps just the
 * path, and fetching a report looks the interface up again by it. The state lasts for the whole
 * process, so a test that needs a clean start calls Reset first.
 */
#include "FakeHidapi.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

// The library's opaque device: the interface it was opened on.
struct hid_device_ {
  std::string path;
};

namespace fakehidapi {
namespace {

constexpr char kVersion[] = "0.13.1-fake";
Script g_script;
// Set by a failed open and not cleared by a later successful one. hid_error hands out a pointer
// into it, which the next failed open or Reset may invalidate.
std::wstring g_lastError;
const hid_api_version g_version = {0, 13, 1};

// Returns the first interface with exactly this path, or null. The pointer goes into the script's
// vector, so it must not be kept while a test changes the list.
FakeInterface* Find(const std::string& path) {
  for (FakeInterface& i : g_script.interfaces) {
    if (i.path == path)
      return &i;
  }
  return nullptr;
}

// Widens char by char, which is right for ASCII text. The caller owns the array;
// hid_free_enumeration releases it with delete[].
wchar_t* Wide(const char* text) {
  const std::size_t n = std::strlen(text);
  auto* wide = new wchar_t[n + 1];
  for (std::size_t i = 0; i < n; ++i)
    wide[i] = static_cast<wchar_t>(text[i]);
  wide[n] = L'\0';
  return wide;
}

}  // namespace

Script& Current() {
  return g_script;
}

void Reset() {
  // Also sets the open count to 0, so handles should be closed before this: closing one afterwards
  // would take the count to -1.
  g_script = Script();
  g_lastError.clear();
}

}  // namespace fakehidapi

using fakehidapi::g_script;

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
  return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void) {
  return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id) {
  hid_device_info* head = nullptr;
  // Points at the link to fill next, so entries keep the script's order and the first needs no
  // special case. With no match, head stays null.
  hid_device_info** tail = &head;
  for (const fakehidapi::FakeInterface& i : g_script.interfaces) {
    // An id of 0 matches any device, as in hidapi itself.
    if ((vendor_id != 0 && i.vendorId != vendor_id) ||
        (product_id != 0 && i.productId != product_id)) {
      continue;
    }
    // An interface with two collections gives two entries with the same path, so the backend under
    // test meets duplicates.
    for (int c = 0; c < i.collections; ++c) {
      auto* info = new hid_device_info{};
      info->path = new char[i.path.size() + 1];
      std::memcpy(info->path, i.path.c_str(), i.path.size() + 1);
      info->vendor_id = i.vendorId;
      info->product_id = i.productId;
      info->serial_number = fakehidapi::Wide("");
      info->manufacturer_string = fakehidapi::Wide("");
      info->product_string = fakehidapi::Wide("");
      info->usage_page = i.usagePage;
      info->usage = i.usage;
      info->interface_number = i.interfaceNumber;
      *tail = info;
      tail = &info->next;
    }
  }
  return head;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
  while (devs != nullptr) {
    // Read before the entry is deleted, since the link goes with it.
    hid_device_info* next = devs->next;
    delete[] devs->path;
    delete[] devs->serial_number;
    delete[] devs->manufacturer_string;
    delete[] devs->product_string;
    delete devs;
    devs = next;
  }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
  const fakehidapi::FakeInterface* i = fakehidapi::Find(path);
  const int error = i == nullptr ? ENOENT : i->openErrno;
  if (error != 0) {
    fakehidapi::g_lastError = i != nullptr && !i->openMessage.empty()
                                  ? i->openMessage
                                  : L"Failed to open a device with path";
    // Set last, because assigning the message above may allocate and change errno.
    errno = error;
    return nullptr;
  }
  ++g_script.openDevices;
  return new hid_device_{path};
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
  --g_script.openDevices;
  delete dev;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data,
                                          size_t length) {
  // Recorded before the unplug check, so failed writes are in the list too.
  g_script.calls.push_back(
      {"hid_write", dev->path, fakehidapi::Bytes(data, data + length), length});
  if (g_script.unplugged) {
    errno = ENODEV;
    return -1;
  }
  return static_cast<int>(length);
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char* data,
                                                     size_t length) {
  // Copied before the reply overwrites the buffer, which keeps the report id the caller put in
  // byte 0.
  g_script.calls.push_back(
      {"hid_get_input_report", dev->path, fakehidapi::Bytes(data, data + length), length});
  const fakehidapi::FakeInterface* i = fakehidapi::Find(dev->path);
  if (g_script.unplugged || i == nullptr) {
    errno = ENODEV;
    return -1;
  }
  // Copies no more than the buffer holds. A 28-byte request with 8 scripted bytes returns 8 and
  // leaves the rest of the buffer alone; an empty report returns 0.
  const std::size_t n = std::min(length, i->inputReport.size());
  std::copy(i->inputReport.begin(), i->inputReport.begin() + static_cast<std::ptrdiff_t>(n), data);
  return static_cast<int>(n);
}

HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev) {
  // An open handle gives this text even after a failed transfer, so there only errno tells the
  // reason. A null handle asks about the last failed open.
  if (dev != nullptr)
    return L"Success";
  return fakehidapi::g_lastError.empty() ? nullptr : fakehidapi::g_lastError.c_str();
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void) {
  return &fakehidapi::g_version;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void) {
  return fakehidapi::kVersion;
}

}  // extern "C"

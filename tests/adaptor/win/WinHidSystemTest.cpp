// The Windows device calls (WinHidSystem.cpp) against the link-time stand-in of FakeWin32.cpp:
// what they hand SetupAPI, CreateFileW and DeviceIoControl, and how a request that does not end
// in time is cancelled and awaited. Runs under wine.
#include <gtest/gtest.h>

#include <windows.h>
// hidclass.h needs windows.h first.
#include <hidclass.h>

#include "FakeWin32.h"
#include "adaptor/win/WinHidDevices.h"

namespace quenvar {
namespace {

using fakewin32::Fake;
using fakewin32::IoEnd;

// Each test scripts devices and I/O endings in Fake(), calls the real WinHidDevices methods
// through m_devices, then checks both the returned values and the calls the fake noted. Fake() is
// global state shared by every test here, so the fixture resets it and installs one adaptor at
// index 0; devices a test adds follow from index 1. Tests also change that state between calls,
// with a handle still open, to make the next call end differently.
const std::wstring kAdaptorPath = L"\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}";
// A path with characters outside ASCII, to see it survive the UTF-8 round trip.
const std::wstring kOtherPath = L"\\\\?\\hid#vid_0079&pid_1851#\u30c6\u30b9\u30c8#{4d1e55b2}";

class WinHidSystemTest : public ::testing::Test {
 protected:
  // Reset comes first, since the adaptor pushed after it has to be in place when the test body
  // starts. Only the path and ids are given: the remaining fields keep the defaults of Device
  // (0x0079, 0x1851, 28 input bytes, 9 output bytes), which the query test expects back.
  void SetUp() override {
    fakewin32::Reset();
    Fake().devices.push_back(
        {kAdaptorPath, {L"HID\\VID_0079&PID_1851&REV_0100&MI_01", L"HID\\VID_0079&PID_1851"}});
  }
  WinHidDevices& m_devices = SystemWinHidDevices();
};

TEST_F(WinHidSystemTest, ListsEachInterfaceWithItsPathAndHardwareIdsAndDestroysTheList) {
  fakewin32::Device skipped{L"\\\\?\\hid#broken", {L"HID\\VID_0079&PID_1851"}};
  // One interface whose detail call fails costs only its own entry: three devices go in, two come
  // out, and the error stays 0.
  skipped.detailFails = true;
  Fake().devices.push_back(skipped);
  Fake().devices.push_back({kOtherPath, {}});
  std::uint32_t error = 0;
  const std::vector<WinHidInterface> list = m_devices.List(error);
  EXPECT_EQ(error, 0u);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, "\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}");
  EXPECT_EQ(list[0].hardwareIds, (std::vector<std::string>{"HID\\VID_0079&PID_1851&REV_0100&MI_01",
                                                           "HID\\VID_0079&PID_1851"}));
  // Each of the three UTF-16 units becomes three UTF-8 bytes, for example U+30C6 becomes E3 83 86.
  EXPECT_EQ(list[1].path,
            "\\\\?\\hid#vid_0079&pid_1851#\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88#{4d1e55b2}");
  EXPECT_TRUE(list[1].hardwareIds.empty());
  // The device list is made once and released once, even though one entry was skipped on the way.
  EXPECT_EQ(Fake().listsMade, 1);
  EXPECT_EQ(Fake().listsDestroyed, 1);
  // Listing opens nothing.
  EXPECT_TRUE(Fake().creates.empty());
}

TEST_F(WinHidSystemTest, OpensForUseOverlappedAndForQueriesWithNoAccessBothShared) {
  Fake().devices.push_back({kOtherPath, {}});
  std::uint32_t error = 0;
  const std::string other =
      "\\\\?\\hid#vid_0079&pid_1851#\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88#{4d1e55b2}";
  // The path goes in as UTF-8 and has to reach CreateFileW as the original wide string. The fake
  // notes opens in order, so creates[0] is the open for use and creates[1] the one for queries.
  const WinHandle use = m_devices.Open(other, true, error);
  const WinHandle query = m_devices.Open(other, false, error);
  ASSERT_NE(use, kNoWinHandle);
  ASSERT_NE(query, kNoWinHandle);
  ASSERT_EQ(Fake().creates.size(), 2u);
  EXPECT_EQ(Fake().creates[0].path, kOtherPath);
  EXPECT_EQ(Fake().creates[0].access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  // Without the overlapped flag DeviceIoControl would block until the driver answered, and no time
  // limit could be kept. The flags are compared whole, so an added flag fails here too.
  EXPECT_EQ(Fake().creates[0].flags, static_cast<DWORD>(FILE_FLAG_OVERLAPPED));
  // Windows lets a handle opened with no access rights query a device's attributes, even where
  // reading or writing would be denied.
  EXPECT_EQ(Fake().creates[1].access, 0u);
  for (const auto& create : Fake().creates) {
    EXPECT_EQ(create.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(create.disposition, static_cast<DWORD>(OPEN_EXISTING));
  }
  m_devices.Close(use);
  m_devices.Close(query);
  EXPECT_EQ(Fake().openHandles, 0);

  // The failure is scripted on the fixture's adaptor at index 0, not on the device opened above.
  // The system's code has to reach the caller unchanged.
  Fake().devices[0].openError = ERROR_SHARING_VIOLATION;
  EXPECT_EQ(
      m_devices.Open("\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}", true, error),
      kNoWinHandle);
  EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
}

TEST_F(WinHidSystemTest, QueryGivesTheAttributesAndReportLengths) {
  std::uint32_t error = 0;
  const WinHandle handle =
      m_devices.Open("\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}", false, error);
  ASSERT_NE(handle, kNoWinHandle);
  const std::optional<WinHidCaps> caps = m_devices.Query(handle, error);
  ASSERT_TRUE(caps.has_value());
  EXPECT_EQ(caps->vendorId, 0x0079);
  EXPECT_EQ(caps->productId, 0x1851);
  // Device has no field for the usage page, so no test scripts it. 0xFF00 lies in the range the
  // HID standard leaves to vendors.
  EXPECT_EQ(caps->usagePage, 0xFF00);
  EXPECT_EQ(caps->inputReportBytes, 28);
  EXPECT_EQ(caps->outputReportBytes, 9);
  // The same open handle is queried again, now without preparsed data. The result has to be empty
  // as a whole, not caps holding just the ids.
  Fake().devices[0].preparsedFails = true;
  EXPECT_FALSE(m_devices.Query(handle, error).has_value());
  EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  m_devices.Close(handle);
}

TEST_F(WinHidSystemTest, ReportsGoAsTheHidClassRequestsInTheBuffersTheDriverReads) {
  std::uint32_t error = 0;
  const WinHandle handle =
      m_devices.Open("\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}", true, error);
  ASSERT_NE(handle, kNoWinHandle);
  // Nine bytes, as the device's outputBytes says: the report number 0 first, then eight bytes of
  // data.
  const std::vector<std::uint8_t> report{0, 0xA5, 0x01, 0x5A, 0xFE, 1, 2, 3, 4};
  const WinIoResult sent = m_devices.SetOutputReport(handle, report, std::chrono::milliseconds(50));
  EXPECT_EQ(sent.error, 0u);
  EXPECT_FALSE(sent.timedOut);
  ASSERT_EQ(Fake().ios.size(), 1u);
  EXPECT_EQ(Fake().ios[0].code, static_cast<DWORD>(IOCTL_HID_SET_OUTPUT_REPORT));
  // This control code transfers its data by direct input, where the driver reads the report from
  // the buffer passed as the output argument. A report passed as the input buffer would not be the
  // data sent.
  EXPECT_TRUE(Fake().ios[0].in.empty());
  EXPECT_EQ(Fake().ios[0].out, report);
  EXPECT_TRUE(Fake().ios[0].overlapped);

  Fake().inputReply.assign(28, 0x11);
  Fake().inputReply[0] = 0;
  std::vector<std::uint8_t> in(28, 0);
  // The first request ended at once; this one goes pending, so the path that waits on the event is
  // run as well, without a real delay.
  Fake().nextIo = IoEnd::PendingThenDone;
  const WinIoResult got = m_devices.GetInputReport(handle, in, std::chrono::milliseconds(50));
  EXPECT_EQ(got.error, 0u);
  EXPECT_EQ(got.bytes, 28u);
  EXPECT_EQ(in, Fake().inputReply);
  ASSERT_EQ(Fake().ios.size(), 2u);
  EXPECT_EQ(Fake().ios[1].code, static_cast<DWORD>(IOCTL_HID_GET_INPUT_REPORT));
  // The request carries the caller's buffer as it was before the reply: the fake noted 28 zeros,
  // while the same buffer now holds the 0x11 bytes.
  EXPECT_EQ(Fake().ios[1].in, std::vector<std::uint8_t>(28, 0));  // byte 0 names report 0
  EXPECT_EQ(Fake().cancels, 0);
  m_devices.Close(handle);
}

TEST_F(WinHidSystemTest, ARequestThatDoesNotEndInTimeIsCancelledAndAwaited) {
  std::uint32_t error = 0;
  const WinHandle handle =
      m_devices.Open("\\\\?\\hid#vid_0079&pid_1851&mi_01#7&2b0e&0&0000#{4d1e55b2}", true, error);
  ASSERT_NE(handle, kNoWinHandle);
  const std::vector<std::uint8_t> report(9, 0);
  // What one scripted ending has to give. The cancels field serves two checks: how often a cancel
  // was made, and how often it named the pending request.
  struct Case {
    IoEnd end;
    bool timedOut;
    std::uint32_t error;
    int cancels;
  };
  // With PendingForever the 30 ms run out, one cancel follows and the request ends as aborted,
  // which counts as timed out. A request that fails at once gives the fake's default ioError and
  // is never cancelled.
  const Case cases[] = {
      {IoEnd::PendingForever, true, ERROR_OPERATION_ABORTED, 1},
      // It ended between the wait and the cancel: a success after all.
      {IoEnd::CompletesAtCancel, false, 0, 1},
      {IoEnd::Fails, false, ERROR_GEN_FAILURE, 0},
      {IoEnd::PendingThenDone, false, 0, 0},
  };
  for (const Case& c : cases) {
    Fake().nextIo = c.end;
    // The cases share one handle and one fake, so the counters start again at 0 for each;
    // otherwise the two cancelling cases would add up.
    Fake().cancels = 0;
    Fake().cancelsOfTheRequest = 0;
    const WinIoResult result =
        m_devices.SetOutputReport(handle, report, std::chrono::milliseconds(30));
    EXPECT_EQ(result.timedOut, c.timedOut) << static_cast<int>(c.end);
    EXPECT_EQ(result.error, c.error) << static_cast<int>(c.end);
    EXPECT_EQ(Fake().cancels, c.cancels) << static_cast<int>(c.end);
    // Every cancel has to name the request's own OVERLAPPED; a null one would cancel all of the
    // process's requests on the handle.
    EXPECT_EQ(Fake().cancelsOfTheRequest, c.cancels) << static_cast<int>(c.end);
  }
  m_devices.Close(handle);
  EXPECT_EQ(Fake().openHandles, 0);
}

TEST_F(WinHidSystemTest, ErrorTextsAreTheSystemsWordsWithoutTheLineBreak) {
  const std::string denied = m_devices.ErrorText(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(denied.empty());
  // System messages normally end in a carriage return and line feed, which would break a line of
  // output in two.
  EXPECT_NE(denied.back(), '\n');
  EXPECT_NE(denied.back(), '\r');
  EXPECT_NE(denied.back(), ' ');
  // A code the system has no message for gives an empty text.
  EXPECT_EQ(m_devices.ErrorText(0x2D2D2D2D), "");
}

}  // namespace
}  // namespace quenvar

// The USB interface behind a hidraw node, read from a sysfs tree laid out as the kernel lays
// it out, and usbhid's quirks parameter as the module shows it.
#include "adaptor/usb/UsbInterface.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenvar {
namespace {

namespace fs = std::filesystem;

// Creates missing parent directories and ends the text with a newline, as sysfs attributes do, so
// the reader has to cope with it. The temporary stream closes at the end of the statement, which
// puts the text on disk before anything reads it.
void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << '\n';
}

// One endpoint directory with the three attributes the tests look at. The address is hexadecimal
// text without a prefix: "82" is read back as 0x82.
void Endpoint(const fs::path& interface, const std::string& address, const std::string& type,
              const std::string& direction) {
  Put(interface / ("ep_" + address) / "bEndpointAddress", address);
  Put(interface / ("ep_" + address) / "type", type);
  Put(interface / ("ep_" + address) / "direction", direction);
}

class UsbSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps the tests of this fixture out of each other's trees.
    m_root = fs::temp_directory_path() /
             ("quenvar-sysfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a broken-off run may have left under the same name; creating the links below
    // would fail on existing ones.
    fs::remove_all(m_root);
    // A composite device on vhci: interface 0 a boot keyboard, interface 1 the adaptor's.
    const fs::path device = m_root / "devices/platform/vhci_hcd.0/usb3/3-1";
    Put(device / "busnum", "3");
    Put(device / "devnum", "2");
    Put(device / "idVendor", "0079");
    Put(device / "idProduct", "1851");
    // The control endpoint belongs to the device directory, one level above the interfaces, and
    // must not be counted among an interface's endpoints.
    Endpoint(device, "00", "Control", "both");
    const fs::path keyboard = device / "3-1:1.0";
    Put(keyboard / "bInterfaceNumber", "00");
    Endpoint(keyboard, "81", "Interrupt", "in");
    const fs::path adaptor = device / "3-1:1.1";
    Put(adaptor / "bInterfaceNumber", "01");
    Endpoint(adaptor, "82", "Interrupt", "in");
    Endpoint(adaptor, "02", "Interrupt", "out");
    fs::create_directories(keyboard / "0003:0079:1851.0001");
    fs::create_directories(adaptor / "0003:0079:1851.0002");
    fs::create_directories(m_root / "class/hidraw/hidraw0");
    fs::create_directories(m_root / "class/hidraw/hidraw1");
    // The way from node to interface: the device link leads to the HID device's directory, its
    // parent is the USB interface, and the parent of that is the USB device with the ids and bus
    // numbers.
    fs::create_symlink(keyboard / "0003:0079:1851.0001", m_root / "class/hidraw/hidraw0/device");
    fs::create_symlink(adaptor / "0003:0079:1851.0002", m_root / "class/hidraw/hidraw1/device");
    // Under uhid there is no USB interface above the HID device.
    fs::create_directories(m_root / "devices/virtual/misc/uhid/0003:0079:1851.0003");
    fs::create_directories(m_root / "class/hidraw/hidraw2");
    fs::create_symlink(m_root / "devices/virtual/misc/uhid/0003:0079:1851.0003",
                       m_root / "class/hidraw/hidraw2/device");
  }
  // Removes the links themselves and does not follow them.
  void TearDown() override { fs::remove_all(m_root); }

  fs::path m_root;
};

TEST_F(UsbSysfs, FindsTheInterfaceItsEndpointsAndTheDeviceNode) {
  const auto adaptor = ReadUsbPlacement(m_root, "/dev/hidraw1");
  ASSERT_TRUE(adaptor.has_value());
  EXPECT_EQ(adaptor->interfaceNumber, 1);
  EXPECT_EQ(adaptor->vendorId, 0x0079);
  EXPECT_EQ(adaptor->productId, 0x1851);
  // Bus 3 and device 2 are padded to three digits each.
  EXPECT_EQ(UsbDeviceNode(*adaptor), "/dev/bus/usb/003/002");
  ASSERT_EQ(adaptor->endpoints.size(), 2u);
  // Endpoints must come sorted by address: 0x02 is first although the tree was built with 82
  // before it. Directory listing order is unspecified, so it cannot be relied on here.
  EXPECT_EQ(adaptor->endpoints[0].address, 0x02);
  EXPECT_EQ(adaptor->endpoints[0].direction, "out");
  EXPECT_EQ(adaptor->endpoints[1].address, 0x82);
  EXPECT_EQ(adaptor->endpoints[1].type, "Interrupt");
  EXPECT_TRUE(HasInterruptOut(*adaptor));

  const auto keyboard = ReadUsbPlacement(m_root, "/dev/hidraw0");
  ASSERT_TRUE(keyboard.has_value());
  EXPECT_EQ(keyboard->interfaceNumber, 0);
  // The keyboard has an interrupt endpoint, but its direction is in, which does not count.
  EXPECT_FALSE(HasInterruptOut(*keyboard));

  EXPECT_FALSE(ReadUsbPlacement(m_root, "/dev/hidraw2").has_value());  // uhid
  EXPECT_FALSE(ReadUsbPlacement(m_root, "/dev/hidraw7").has_value());  // gone
  EXPECT_FALSE(ReadUsbPlacement(m_root, "sim:quenvar").has_value());
}

// An interface whose driver was taken away (a program that held it through libusb was killed)
// has no hidraw node: it is found through the USB device's folder, HID interfaces of the
// adaptor's ids only, and its placement read from there.
TEST_F(UsbSysfs, FindsTheAdaptorsInterfacesThatNoDriverHolds) {
  const fs::path device = m_root / "devices/platform/vhci_hcd.0/usb3/3-1";
  const fs::path devices = m_root / "bus/usb/devices";
  fs::create_directories(devices);
  fs::create_symlink(device, devices / "3-1");
  fs::create_symlink(device / "3-1:1.0", devices / "3-1:1.0");
  fs::create_symlink(device / "3-1:1.1", devices / "3-1:1.1");
  Put(device / "3-1:1.0/bInterfaceClass", "03");
  Put(device / "3-1:1.1/bInterfaceClass", "03");
  // The keyboard is bound to usbhid and has its hidraw node; the adaptor's interface has no
  // driver.
  fs::create_directories(m_root / "bus/usb/drivers/usbhid");
  fs::create_symlink(m_root / "bus/usb/drivers/usbhid", device / "3-1:1.0/driver");
  fs::create_directories(device / "3-1:1.0/0003:0079:1851.0001/hidraw/hidraw0");
  // Another vendor's unbound HID interface, and one of the adaptor's that is not HID.
  const fs::path other = m_root / "devices/platform/vhci_hcd.0/usb3/3-2";
  Put(other / "idVendor", "046d");
  Put(other / "idProduct", "c077");
  Put(other / "3-2:1.0/bInterfaceClass", "03");
  fs::create_symlink(other / "3-2:1.0", devices / "3-2:1.0");
  Put(device / "3-1:1.2/bInterfaceClass", "ff");
  Put(device / "3-1:1.2/bInterfaceNumber", "02");
  fs::create_symlink(device / "3-1:1.2", devices / "3-1:1.2");

  EXPECT_EQ(ListUnboundInterfaces(m_root, 0x0079, 0x1851), std::vector<std::string>{"usb:3-1:1.1"});
  // Held by a program through libusb, the interface shows usbfs as its driver: listed as well.
  fs::create_directories(m_root / "bus/usb/drivers/usbfs");
  fs::remove(device / "3-1:1.0/driver");
  fs::create_symlink(m_root / "bus/usb/drivers/usbfs", device / "3-1:1.0/driver");
  EXPECT_EQ(ListUnboundInterfaces(m_root, 0x0079, 0x1851),
            (std::vector<std::string>{"usb:3-1:1.0", "usb:3-1:1.1"}));
  // Given back to usbhid, whose hidraw node is not there yet: listed until it is.
  fs::remove(device / "3-1:1.0/driver");
  fs::create_symlink(m_root / "bus/usb/drivers/usbhid", device / "3-1:1.0/driver");
  fs::remove_all(device / "3-1:1.0/0003:0079:1851.0001/hidraw");
  EXPECT_EQ(ListUnboundInterfaces(m_root, 0x0079, 0x1851),
            (std::vector<std::string>{"usb:3-1:1.0", "usb:3-1:1.1"}));
  const auto placement = ReadUnboundPlacement(m_root, "usb:3-1:1.1");
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->interfaceNumber, 1);
  EXPECT_EQ(UsbDeviceNode(*placement), "/dev/bus/usb/003/002");
  EXPECT_TRUE(HasInterruptOut(*placement));
  for (const char* path : {"usb:3-1:1.7", "usb:3-1", "usb:../3-1:1.1", "/dev/hidraw1"})
    EXPECT_FALSE(ReadUnboundPlacement(m_root, path).has_value()) << path;
}

TEST(UsbhidQuirks, OnlyTheAdaptorsIdsWithTheBitCount) {
  struct Case {
    const char* quirks;
    bool found;
  };
  const Case cases[] = {
      {"", false},
      {"(null)", false},
      {"0x0079:0x1851:0x40000", true},
      {"0x0079:0x1851:0x40000\n", true},
      {"0x046d:0xc077:0x4,0x0079:0x1851:0x00040004", true},
      {"0x0079:0x1851:0x4", false},      // another quirk
      {"0x0079:0x1852:0x40000", false},  // another product
      {"0079:1851:40000", false},        // usbhid needs the literal 0x before each number
      {"0x0079:0x1851", false},
      {"0x79:0x1851:0x40000", true},  // hex digits, however many
      {"0x0079:1851:0x40000", false},
      {"0X0079:0x1851:0x40000", false},       // the literal is lower case
      {"0x0x0079:0x0x1851:0x0x40000", true},  // the number's own 0x is taken as well
      {"0x 0079:0x1851:0x40000", true},       // blanks before a number are skipped
      {"0x0079 :0x1851:0x40000", false},      // but not before the colon
      {"0x0079:0x1851:0x40000junk", true},    // what follows the third number is ignored
      {"0x10079:0x1851:0x40000", true},       // cut to 16 bits, as %hx stores it
      {"0x0079:0x1851:0x100040000", true},    // cut to 32 bits
      {"0x0079:0x1851:0x", false},
      {"0x0079:0x1851:0x40000,0x0079:0x1851:0x4", false},  // the last entry for the ids wins
      {"0x0079:0x1851:0x4,0x0079:0x1851:0x40000", true},
      {"0x0079:0x1851:0x40000,0x0079:0x1851:zz",
       true},  // an entry that does not parse is passed over
  };
  for (const auto& [quirks, found] : cases) {
    SCOPED_TRACE(quirks);
    EXPECT_EQ(QuirkSendsOutputBySetReport(quirks, 0x0079, 0x1851), found);
  }
}

}  // namespace
}  // namespace quenvar

#include "adaptor/usb/UsbInterface.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace quenvar {
namespace {

// One line of a sysfs attribute, without its newline; nullopt when it cannot be read.
std::optional<std::string> ReadAttribute(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line))
    return std::nullopt;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
    line.pop_back();
  return line;
}

// Base 0 means that the prefix decides, as in C: "0x10" is 16, "010" is 8 and "10" is 10.
// from_chars does not accept the 0x prefix, so it is cut off here.
std::optional<unsigned long> ParseNumber(std::string_view text, int base) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  if (base == 0) {
    base = 10;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      base = 16;
      text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
      base = 8;
      text.remove_prefix(1);
    }
  }
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be a number: "12ab" in base 10 stops early and gives nullopt, and so does
  // a bare "0x", which is empty once its prefix is gone. A lone "0" is kept as a decimal zero.
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

std::optional<unsigned long> ReadNumber(const std::filesystem::path& file, int base) {
  const auto text = ReadAttribute(file);
  if (!text)
    return std::nullopt;
  return ParseNumber(*text, base);
}

}  // namespace

namespace {

// The placement of the USB interface whose sysfs folder is `interface` (its parent the device).
std::optional<UsbPlacement> PlacementOfInterface(const std::filesystem::path& interface) {
  std::error_code ec;
  const std::filesystem::path device = interface.parent_path();
  const auto interfaceNumber = ReadNumber(interface / "bInterfaceNumber", 16);
  const auto bus = ReadNumber(device / "busnum", 10);
  const auto address = ReadNumber(device / "devnum", 10);
  const auto vendor = ReadNumber(device / "idVendor", 16);
  const auto product = ReadNumber(device / "idProduct", 16);
  if (!interfaceNumber || !bus || !address || !vendor || !product)
    return std::nullopt;

  UsbPlacement placement;
  placement.interfaceNumber = static_cast<int>(*interfaceNumber);
  placement.busNumber = static_cast<int>(*bus);
  placement.deviceNumber = static_cast<int>(*address);
  placement.vendorId = static_cast<std::uint16_t>(*vendor);
  placement.productId = static_cast<std::uint16_t>(*product);
  for (const auto& entry : std::filesystem::directory_iterator(interface, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("ep_"))
      continue;
    UsbEndpoint endpoint;
    const auto endpointAddress = ReadNumber(entry.path() / "bEndpointAddress", 16);
    const auto type = ReadAttribute(entry.path() / "type");
    const auto direction = ReadAttribute(entry.path() / "direction");
    if (!endpointAddress || !type || !direction)
      continue;
    endpoint.address = static_cast<std::uint8_t>(*endpointAddress);
    endpoint.type = *type;
    endpoint.direction = *direction;
    placement.endpoints.push_back(std::move(endpoint));
  }
  std::sort(placement.endpoints.begin(), placement.endpoints.end(),
            [](const UsbEndpoint& a, const UsbEndpoint& b) { return a.address < b.address; });
  return placement;
}

constexpr unsigned long kHidInterfaceClass = 0x03;

// True when a HID device below the USB interface `interface` has its hidraw node.
bool HasHidrawNode(const std::filesystem::path& interface) {
  std::error_code ec;
  for (const auto& child : std::filesystem::directory_iterator(interface, ec)) {
    std::error_code hidrawError;
    if (child.is_directory(hidrawError) &&
        !std::filesystem::is_empty(child.path() / "hidraw", hidrawError) && !hidrawError) {
      return true;
    }
  }
  return false;
}
// The driver a USB interface shows while a program holds it through libusb (usbfs's claim).
constexpr char kUserSpaceDriver[] = "usbfs";

}  // namespace

std::optional<UsbPlacement> ReadUsbPlacement(const std::filesystem::path& sysRoot,
                                             const std::string& hidrawPath) {
  const std::string node = std::filesystem::path(hidrawPath).filename().string();
  if (!node.starts_with("hidraw"))
    return std::nullopt;
  std::error_code ec;
  // The node's HID device; its parent is the USB interface, and that one's the USB device.
  const std::filesystem::path hid =
      std::filesystem::canonical(sysRoot / "class" / "hidraw" / node / "device", ec);
  if (ec)
    return std::nullopt;
  return PlacementOfInterface(hid.parent_path());
}

std::vector<std::string> ListUnboundInterfaces(const std::filesystem::path& sysRoot,
                                               std::uint16_t vendorId, std::uint16_t productId) {
  std::vector<std::string> paths;
  std::error_code ec;
  const std::filesystem::path devices = sysRoot / "bus" / "usb" / "devices";
  for (const auto& entry : std::filesystem::directory_iterator(devices, ec)) {
    // Interfaces are "B-P:C.I"; a device's own folder has no colon.
    const std::string name = entry.path().filename().string();
    if (name.find(':') == std::string::npos)
      continue;
    std::error_code linkError;
    const std::filesystem::path interface = std::filesystem::canonical(entry.path(), linkError);
    if (linkError)
      continue;
    // The adaptor's HID interfaces alone: every other device's are passed over by their ids
    // before their drivers and nodes are looked at.
    const std::filesystem::path device = interface.parent_path();
    if (ReadNumber(device / "idVendor", 16) != vendorId ||
        ReadNumber(device / "idProduct", 16) != productId ||
        ReadNumber(interface / "bInterfaceClass", 16) != kHidInterfaceClass)
      continue;
    // usbfs is what a program holding the interface through libusb shows: listed too, so that
    // a second program meets that one's lock instead of finding no adaptor. So is an interface
    // that usbhid is taking back and whose hidraw node is not there yet.
    const std::filesystem::path driver =
        std::filesystem::read_symlink(entry.path() / "driver", linkError);
    const bool kernelDriver = !linkError && driver.filename() != kUserSpaceDriver;
    if (kernelDriver && HasHidrawNode(interface))
      continue;
    paths.push_back(std::string(kUnboundInterfacePrefix) + name);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::optional<UsbPlacement> ReadUnboundPlacement(const std::filesystem::path& sysRoot,
                                                 const std::string& path) {
  if (!path.starts_with(kUnboundInterfacePrefix))
    return std::nullopt;
  const std::string name = path.substr(kUnboundInterfacePrefix.size());
  if (name.empty() || name.find('/') != std::string::npos || name.find(':') == std::string::npos)
    return std::nullopt;
  std::error_code ec;
  const std::filesystem::path interface =
      std::filesystem::canonical(sysRoot / "bus" / "usb" / "devices" / name, ec);
  if (ec)
    return std::nullopt;
  return PlacementOfInterface(interface);
}

std::string UsbDeviceNode(const UsbPlacement& placement) {
  char text[32];
  // The remainders hold each number to three digits so that the text fits the buffer. Bus 1,
  // device 12 becomes /dev/bus/usb/001/012.
  std::snprintf(text, sizeof text, "/dev/bus/usb/%03d/%03d", placement.busNumber % 1000,
                placement.deviceNumber % 1000);
  return text;
}

bool HasInterruptOut(const UsbPlacement& placement) {
  return std::any_of(
      placement.endpoints.begin(), placement.endpoints.end(),
      [](const UsbEndpoint& e) { return e.type == "Interrupt" && e.direction == "out"; });
}

bool QuirkSendsOutputBySetReport(std::string_view quirks, std::uint16_t vendorId,
                                 std::uint16_t productId) {
  // Each entry is read as usbhid reads it, with the kernel's sscanf(entry, "0x%hx:0x%hx:0x%x"):
  // the literal "0x" and ":" must be there; before each number blanks are skipped and the
  // number's own "0x" is taken as well; at least one hex digit; the value is cut to its
  // field's width; whatever follows the third number is ignored. An entry that does not give
  // all three is passed over. A later entry for the same ids replaces an earlier one.
  const auto literal = [](std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected))
      return false;
    text.remove_prefix(expected.size());
    return true;
  };
  const auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  const auto number = [&](std::string_view& text) -> std::optional<std::uint64_t> {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
      text.remove_prefix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        hexDigit(text[2]) >= 0) {
      text.remove_prefix(2);
    }
    if (text.empty() || hexDigit(text.front()) < 0)
      return std::nullopt;
    std::uint64_t value = 0;
    while (!text.empty() && hexDigit(text.front()) >= 0) {
      value = (value << 4) | static_cast<std::uint64_t>(hexDigit(text.front()));
      text.remove_prefix(1);
    }
    return value;
  };
  std::optional<std::uint32_t> bits;  // of the last entry for the ids
  while (!quirks.empty()) {
    const std::size_t comma = quirks.find(',');
    std::string_view entry = quirks.substr(0, comma);
    quirks = comma == std::string_view::npos ? std::string_view() : quirks.substr(comma + 1);
    std::optional<std::uint64_t> vendor, product, value;
    if (literal(entry, "0x") && (vendor = number(entry)) && literal(entry, ":") &&
        literal(entry, "0x") && (product = number(entry)) && literal(entry, ":") &&
        literal(entry, "0x") && (value = number(entry)) &&
        static_cast<std::uint16_t>(*vendor) == vendorId &&
        static_cast<std::uint16_t>(*product) == productId) {
      bits = static_cast<std::uint32_t>(*value);
    }
  }
  return bits && (*bits & kQuirkNoOutputReportsOnInterruptEndpoint) != 0;
}

// The order of the checks is the rule. Asking for control wins even without an OUT endpoint, while
// asking for interrupt needs one and otherwise ends at SET_REPORT through hidraw. The quirk is
// looked at after both, so it does not override an explicit request.
TransferChoice ChooseTransfer(TransferPolicy policy, const std::optional<UsbPlacement>& placement,
                              std::string_view usbhidQuirks) {
  if (!placement)
    return {Transfer::HidrawUnknown, TransferReason::NotUsb};
  if (policy == TransferPolicy::Control)
    return {Transfer::ControlPipe, TransferReason::Asked};
  if (!HasInterruptOut(*placement))
    return {Transfer::HidrawSetReport, TransferReason::NoOutEndpoint};
  if (policy == TransferPolicy::Interrupt)
    return {Transfer::HidrawInterrupt, TransferReason::Asked};
  if (QuirkSendsOutputBySetReport(usbhidQuirks, placement->vendorId, placement->productId))
    return {Transfer::HidrawSetReport, TransferReason::UsbhidQuirk};
  return {Transfer::ControlPipe, TransferReason::OutEndpoint};
}

std::string DescribeTransfer(const TransferChoice& choice,
                             const std::optional<UsbPlacement>& placement) {
  const std::string interface =
      placement ? "interface " + std::to_string(placement->interfaceNumber) : "the interface";
  switch (choice.transfer) {
    case Transfer::HidrawSetReport:
      if (choice.reason == TransferReason::UsbhidQuirk) {
        return "SET_REPORT on the control pipe (hidraw; usbhid's quirk 0x40000 for 0079:1851 "
               "keeps output reports off the interrupt OUT endpoint of " +
               interface + ")";
      }
      return "SET_REPORT on the control pipe (hidraw; " + interface +
             " has no interrupt OUT endpoint, so the kernel sends output reports so)";
    case Transfer::ControlPipe:
      if (choice.reason == TransferReason::NoDriver) {
        return "SET_REPORT on the control pipe (libusb; no kernel driver held " + interface +
               ", which is given to usbhid when the adaptor is let go)";
      }
      return "SET_REPORT on the control pipe (libusb; the kernel driver is detached from " +
             interface + " while the adaptor is held" +
             (choice.reason == TransferReason::Asked ? ", as asked)" : ")");
    case Transfer::HidrawInterrupt:
      return "the interrupt OUT endpoint (hidraw write, as asked with --transfer interrupt; a "
             "firmware that takes commands only by SET_REPORT ignores them)";
    case Transfer::HidrawUnknown:
      break;
  }
  return "a hidraw write (not a USB interface: the kernel's driver decides how it goes)";
}

std::string ControlPipeNeed(const std::string& deviceNode) {
  return "this interface has an interrupt OUT endpoint, so output reports must go as SET_REPORT "
         "through the USB device node " +
         deviceNode;
}

}  // namespace quenvar

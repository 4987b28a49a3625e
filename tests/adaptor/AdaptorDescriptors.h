// Report descriptors of the interfaces an adaptor may show, written out by hand from the HID
// items they are made of.
#pragma once

#include <cstdint>
#include <vector>

namespace quenvar::adaptortest {

// A vendor-page collection with a 27-byte input and an 8-byte output report, no report ids:
// the adaptor's own interface.
inline const std::vector<std::uint8_t> kAdaptorDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor FF00)
    0x09, 0x01,        // Usage 1
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum 0
    0x26, 0xFF, 0x00,  //   Logical Maximum 255
    0x75, 0x08,        //   Report Size 8
    0x95, 0x1B,        //   Report Count 27
    0x09, 0x01,        //   Usage 1
    0x81, 0x02,        //   Input
    0x95, 0x08,        //   Report Count 8
    0x09, 0x01,        //   Usage 1
    0x91, 0x02,        //   Output
    0xC0,              // End Collection
};

// A boot keyboard: an 8-byte input report (modifiers, reserved, six keys) and a 1-byte output
// report (five lights and three bits of padding).
inline const std::vector<std::uint8_t> kKeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              // modifier usages
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  // 8 x 1 bit
    0x81, 0x02,                                      // Input: modifiers
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              // Input: reserved byte
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02,  // Output: 5 lights
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,                                      // Output: padding
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00,
    0x29, 0x65, 0x81, 0x00,  // Input: six keys
    0xC0,
};

}  // namespace quenvar::adaptortest

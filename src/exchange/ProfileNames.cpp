/*
 * Turns tab indexes and byte values into text: tab 0 becomes F1, byte 10 becomes 0x0A.
 */
#include "exchange/ProfileNames.h"

#include <array>
#include <cstdio>

namespace quenvar {

std::string HexByte(Byte value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value));
  return text.data();
}

std::string ProfileName(int tab) {
  return "F" + std::to_string(tab + 1);
}

}  // namespace quenvar

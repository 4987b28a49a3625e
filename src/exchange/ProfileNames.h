// The names by which the command line and the JSON texts call modes, profiles and bytes.
#pragma once

#include <string>

#include "profile/ProfileSet.h"

namespace quenvar {

// ModeName: profile/ProfileSet.h.
// "F1".."F12".
std::string ProfileName(int tab);
// Upper-case hexadecimal, "0x" and two digits.
std::string HexByte(Byte value);

}  // namespace quenvar

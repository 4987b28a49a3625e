// UTF-8 from the UTF-16 and UTF-32 text the program meets: the key table's names, the HID
// library's wide strings. Standard library only; no locale is consulted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quenvar {

// Appends one code point to `out` in UTF-8. A value at or above 0x110000 is not a code point and
// becomes U+FFFD, as a lone surrogate does in ToUtf8.
inline void AppendUtf8(std::string& out, char32_t c) {
  constexpr char32_t kLastCodePoint = 0x10FFFF;
  constexpr char32_t kReplacement = 0xFFFD;
  if (c > kLastCodePoint)
    c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
inline std::string ToUtf8(std::u16string_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  constexpr std::size_t kMostBytesPerUnit = 3;  // a pair of units makes four bytes
  std::string out;
  out.reserve(text.size() * kMostBytesPerUnit);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// A path's name as UTF-8 text, for messages and names (on Windows the standard library converts
// from UTF-16; on Linux the bytes are taken as they are).
inline std::string PathUtf8(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// A path from a name in UTF-8 (the reverse of PathUtf8).
inline std::filesystem::path PathFromUtf8(std::string_view name) {
  return std::u8string(name.begin(), name.end());
}

}  // namespace quenvar

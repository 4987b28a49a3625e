// The program's texts are UTF-8 std::string_views; Qt wants QString.
#pragma once

#include <string_view>

#include <QString>

namespace quenvar {

inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quenvar

// The program's texts are UTF-8 std::string_views; Qt wants QString, in the window's language.
#pragma once

#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QString>

namespace quenvar {

inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The contexts the texts are marked in (QT_TRANSLATE_NOOP, QUENVAR_TR_NOOP): every text of the
// program, and the captions of message boxes, where a word such as "保存" reads differently.
inline constexpr const char* kTextContext = "Quenvar";
inline constexpr const char* kCaptionContext = "Caption";

// `text` in the window's language: its translation under `context` when one is loaded, the text
// itself otherwise (a text that was never marked, such as a key name or "PS3", stays as it is).
inline QString Tr(std::string_view text, const char* context = kTextContext) {
  if (text.empty())
    return QString();
  const std::string key(text);  // the lookup wants a terminated string
  return QCoreApplication::translate(context, key.c_str());
}

// A message box's caption in the window's language.
inline QString TrCaption(std::string_view caption) {
  return Tr(caption, kCaptionContext);
}

}  // namespace quenvar

// The program's texts are UTF-8 std::string_views; Qt wants QString, in the window's language.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "adaptor/DeviceTexts.h"
#include "profile/Utf8.h"

namespace quenvar {

inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths go to the file system in its own encoding. A path made from UTF-8 text is converted by
// the standard library: to UTF-16 on Windows, kept as it is on Linux, where UTF-8 is Qt's
// file-name encoding too. Neither direction throws there: Qt's UTF-8 has no invalid sequence
// (a lone surrogate becomes U+FFFD) and a Linux path's bytes are taken as they are.
inline std::filesystem::path ToPath(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                             static_cast<std::size_t>(utf8.size())));
}

inline QString FromPath(const std::filesystem::path& path) {
  return Utf8(PathUtf8(path));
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

// A message of the layers below in the window's language: its text looked up whole, and each
// placeholder filled in one pass (what an argument brings in is not looked at again) with its
// argument, itself looked up when it is a text of ours and kept as it is when it is a path or
// the system's words.
inline QString TrMessageText(const DeviceMessage& message) {
  QStringList args;
  for (const MessageArg& arg : message.args)
    args << (arg.translatable ? Tr(arg.text) : Utf8(arg.text));
  const QString text = Tr(message.text);
  switch (args.size()) {
    case 0:
      return text;
    case 1:
      return text.arg(args[0]);
    case 2:
      return text.arg(args[0], args[1]);
    default:
      return text.arg(args[0], args[1], args[2]);
  }
}

// A message box's caption in the window's language.
inline QString TrCaption(std::string_view caption) {
  return Tr(caption, kCaptionContext);
}

}  // namespace quenvar

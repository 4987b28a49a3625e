// The cheat sheet of a mode's profiles as a PDF, PNG or SVG file's bytes: for each profile the
// controller picture with every key on it, a table of every input with its key and turbo, and
// the mouse settings. No Qt in this header: the command-line tool asks for a sheet through it.
#pragma once

#include <optional>
#include <string>

#include "profile/ProfileSet.h"

namespace quenvar {

enum class SheetFormat { Pdf, Png, Svg };
enum class SheetPaper { A4, Letter };
enum class SheetLanguage { Japanese, English };

struct SheetRequest {
  int mode = 0;
  std::optional<int> profile;  // tab 0..11; none: all twelve, one page each
  SheetFormat format = SheetFormat::Pdf;
  SheetPaper paper = SheetPaper::A4;
  std::string source;  // UTF-8, shown in each page's heading (the file's name); may be empty
};

struct SheetResult {
  bool ok = false;
  std::string bytes;   // the whole file when ok
  std::string reason;  // why not, when not ok
};

// The pages are one after the other: in a PDF as its pages, in a PNG or SVG one below the other.
// Needs a QGuiApplication; the texts are in the language the application has installed.
SheetResult RenderSheet(const ProfileSet& set, const SheetRequest& request);

// The same for a program without a window: makes the application on the offscreen platform
// when there is none (it stays for the rest of the process) and speaks `language`.
SheetResult RenderSheetWithoutWindow(const ProfileSet& set, const SheetRequest& request,
                                     SheetLanguage language);

// The language named by LANGUAGE (a colon-separated list, its first entry for Japanese or
// English) or else by LC_ALL, LC_MESSAGES or LANG: Japanese for "ja...", English otherwise.
SheetLanguage LanguageFromEnvironment();

}  // namespace quenvar

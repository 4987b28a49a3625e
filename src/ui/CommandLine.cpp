/*
 * Turns the arguments into one result struct in a single left-to-right pass, and builds the texts
 * for help and version. Nothing is printed and the process is not ended here: the caller acts on
 * the returned action. Qt's options are recognised from a table only so that they and their values
 * are not mistaken for errors or for the profile file. The pass stops at the first help, version
 * or error, so later arguments go unread.
 */
#include "ui/CommandLine.h"

#include <algorithm>
#include <array>

#ifndef QUENVAR_VERSION
#error "QUENVAR_VERSION must name the project's version"
#endif

namespace quenvar {
namespace {

constexpr std::string_view kLanguageOption = "--lang";

// Qt's own options, which QApplication reads and removes (with one dash or two), and whether
// each takes the next argument as its value.
struct QtOption {
  std::string_view name;
  bool takesValue;
};
constexpr std::array kQtOptions = {
    QtOption{"platform", true},
    QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},
    QtOption{"plugin", true},
    QtOption{"qwindowgeometry", true},
    QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true},
    QtOption{"display", true},
    QtOption{"geometry", true},
    QtOption{"style", true},
    QtOption{"stylesheet", true},
    QtOption{"session", true},
    QtOption{"name", true},
    QtOption{"title", true},
    QtOption{"reverse", false},
    QtOption{"widgetcount", false},
    QtOption{"sync", false},
    QtOption{"nograb", false},
    QtOption{"dograb", false},
};

// The Qt option `arg` names ("-style", "--style=Fusion"), or none.
const QtOption* QtOptionNamed(std::string_view arg) {
  if (!arg.starts_with('-'))
    return nullptr;
  // "--style=Fusion" loses two dashes and is cut at '=', giving "style"; without '=', find returns
  // npos and substr keeps the whole rest.
  arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
  const std::string_view name = arg.substr(0, arg.find('='));
  const auto* found = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                   [&](const QtOption& o) { return o.name == name; });
  return found != kQtOptions.end() ? found : nullptr;
}

}  // namespace

EditorCommandLine ParseEditorCommandLine(std::span<const char* const> args) {
  EditorCommandLine line;
  // Returns a copy of the result, so a language or file read before the error is still in it.
  const auto fail = [&line](std::string error) {
    line.action = EditorAction::Error;
    line.error = std::move(error);
    return line;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a file name, and after "--" so does anything that starts with a dash.
    if (!optionsEnded && arg.starts_with('-') && arg != "-") {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help" || arg == "-h") {
        line.action = EditorAction::Help;
        return line;
      } else if (arg == "--version") {
        line.action = EditorAction::Version;
        return line;
      } else if (arg == kLanguageOption) {
        if (i + 1 >= args.size())
          return fail("--lang needs a language: ja or en");
        // The next argument is taken whatever it looks like: "--lang --help" sets the language to
        // "--help" and shows no help.
        line.language = args[++i];
        line.languageGiven = true;
      } else if (arg.starts_with(kLanguageOption) && arg.size() > kLanguageOption.size() &&
                 arg[kLanguageOption.size()] == '=') {
        // For "--lang=ja" the '=' is at index 6 and the value starts at 7. "--language" fails the
        // '=' test and ends up as an unknown option.
        line.language = std::string(arg.substr(kLanguageOption.size() + 1));
        line.languageGiven = true;
      } else if (const QtOption* qt = QtOptionNamed(arg)) {
        // "-style Fusion" skips an extra argument, or Fusion would become the file;
        // "-style=Fusion" carries its value itself. With no argument left, the index passes the
        // end and the loop finishes without an error.
        if (qt->takesValue && arg.find('=') == std::string_view::npos)
          ++i;  // its value, for QApplication
      } else {
        return fail("unknown option '" + std::string(arg) + "'");
      }
      continue;
    }
    if (!line.file.empty())
      return fail("one FILE at most, not '" + line.file + "' and '" + std::string(arg) + "'");
    line.file = std::string(arg);
  }
  return line;
}

std::string EditorUsage(std::string_view program) {
  std::string text = "Usage: ";
  text += program;
  text +=
      " [OPTION]... [FILE]\n"
      "Edit the key and mouse mappings kept in a Quenvar adaptor. FILE is a profile file (.hsp)\n"
      "to open at start.\n"
      "\n"
      "Options:\n"
      "  --lang ja|en   the windows' language (otherwise LANGUAGE, then the locale)\n"
      "  --help         print this help and exit\n"
      "  --version      print the version and exit\n"
      "\n"
      "Qt's own options (-platform, -style, -display, ...) are accepted as well.\n"
      "An unknown option ends the program with exit status 2.\n";
  return text;
}

std::string EditorVersion(std::string_view program) {
  std::string text(program);
  // Joined at compile time, so QUENVAR_VERSION has to be defined as a quoted string literal.
  text += " " QUENVAR_VERSION "\n";
  return text;
}

}  // namespace quenvar

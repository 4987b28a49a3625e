// The editor's start-up: the look the layout was drawn for, the main window shown modally, and
// the end of the program when it closes. Nothing is saved at exit.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include "adaptor/HidTransport.h"

namespace quenvar {

class InterfaceLister;

// Which adaptor the program talks to, and what its title adds.
struct EditorVariant {
  std::unique_ptr<HidTransport> (*makeTransport)();
  const char* titleSuffix = "";  // UTF-8
  // Under DefaultBackupFolder(), a folder of this name beside it keeps the backups instead
  // (the demo's simulated adaptor must not push the real adaptor's backups out); empty: none.
  const char* backupFolderName = "";
  // The adaptor's interfaces for "デバイス情報…", over the transport made above; null: the
  // transport's list of adaptors.
  std::unique_ptr<InterfaceLister> (*makeLister)(HidTransport& transport) = nullptr;
};

inline constexpr const char* kDemoTitleSuffix = QT_TRANSLATE_NOOP("Quenvar", " (デモ / demo)");

// The languages the windows speak. Japanese is the texts' own language; English is the
// translation, and the choice for every other language as well.
enum class UiLanguage { Japanese, English };

// The language asked for by name: "ja" or "en", with or without a region or encoding
// ("ja_JP.UTF-8", "en-GB"); none for anything else.
std::optional<UiLanguage> LanguageNamed(std::string_view name);

// The windows' language: `--lang ja|en` when given, else the first entry of LANGUAGE (a list
// separated by colons, as gettext reads it) that names Japanese or English, else the system
// locale's language (LC_ALL, LC_MESSAGES, LANG): Japanese for Japanese, English otherwise.
// `localeName` is the system locale's name ("ja_JP"), as QLocale::system().name() gives it.
UiLanguage ChooseLanguage(std::optional<UiLanguage> option, const char* languageVariable,
                          const QString& localeName);

// Installs the program's translation for `language` and Qt's own (the file dialogs, the standard
// buttons, the edit boxes' menu), and makes it the default locale. Needs the QApplication.
// Returns false when a translation that should be there is missing; the windows then show the
// texts they can.
bool InstallTranslations(UiLanguage language);

// The style and font the layout was drawn for, and the application's names. Needs the
// QApplication; EditorMain calls it before the window is made.
void ApplyApplicationLook();

// True when a window can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY) or a Qt
// platform is chosen explicitly (QT_QPA_PLATFORM). Only asked on Linux and other X11 systems.
bool DisplayAvailable();

// The whole program: says so plainly and returns 2 when there is no display, otherwise makes
// the QApplication and runs the main window until it closes. An exception that reaches it is
// reported on standard error and ends the program with EXIT_FAILURE.
int EditorMain(int argc, char** argv, EditorVariant variant);

}  // namespace quenvar

// The editor's start-up: the look the layout was drawn for, the main window shown modally, and
// the end of the program when it closes. Nothing is saved at exit.
#pragma once

#include <memory>

#include <QString>

#include "adaptor/HidTransport.h"

namespace quenvar {

// Which adaptor the program talks to, and what its title adds.
struct EditorVariant {
  std::unique_ptr<HidTransport> (*makeTransport)();
  const char* titleSuffix = "";  // UTF-8
  // Under DefaultBackupFolder(), a folder of this name beside it keeps the backups instead
  // (the demo's simulated adaptor must not push the real adaptor's backups out); empty: none.
  const char* backupFolderName = "";
};

inline constexpr const char* kDemoTitleSuffix = " (デモ / demo)";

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

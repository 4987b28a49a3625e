#include "ui/EditorApp.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#ifdef __linux__
#include "editing/evdev/EvdevButtonSource.h"
#endif
#include "ui/DialogFont.h"
#include "ui/MainWindow.h"

namespace quenvar {
namespace {

// Exit code when no window can be shown.
constexpr int kNoDisplayExitCode = 2;

// The style the layout's pixel sizes were checked in; desktop themes with larger margins would
// clip the 13-unit-high buttons.
constexpr const char* kStyleName = "Fusion";

// Registry-style key name the program registers under; nothing is ever stored there.
constexpr const char* kOrganisationName = "Local AppWizard-Generated Applications";

// The installed desktop entry, without its ".desktop".
constexpr const char* kDesktopFileName = "org.quenvar.Editor";

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The page's mouse-button source: the kernel's input devices where they can be read, otherwise
// the buttons the window receives.
std::unique_ptr<ButtonEventSource> MakeButtonSource(QueuedButtonSource*& fallback) {
#ifdef __linux__
  return MakeMouseButtonSource(fallback);
#else
  auto queued = std::make_unique<QueuedButtonSource>();
  fallback = queued.get();
  return queued;
#endif
}

}  // namespace

void ApplyApplicationLook() {
  // Replacing a style re-polishes everything: only when the platform chose another one.
  if (QApplication::style()->name().compare(QLatin1String(kStyleName), Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(kStyleName)));
  QApplication::setFont(DialogFont());
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

namespace {

// Shows the main window modally over the variant's adaptor and returns once it has closed.
int RunMainWindow(const EditorVariant& variant) {
  ApplyApplicationLook();

  std::unique_ptr<HidTransport> transport = variant.makeTransport();
  SystemClock clock;
  QtMessagePresenter messages;
  QtFileChooser files;
  QueuedButtonSource* fallback = nullptr;
  std::unique_ptr<ButtonEventSource> buttons = MakeButtonSource(fallback);
  const QString suffix = QString::fromUtf8(variant.titleSuffix);
  MainWindowDeps deps{*transport, clock, messages, files, std::move(buttons), fallback, suffix};
  if (*variant.backupFolderName != '\0' && !DefaultBackupFolder().empty())
    deps.backupFolder = DefaultBackupFolder().parent_path() / variant.backupFolderName;
  MainWindow window(std::move(deps));
  window.exec();  // the modal result is not looked at
  return 0;
}

}  // namespace

bool DisplayAvailable() {
#if defined(__unix__) && !defined(__APPLE__)
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

int EditorMain(int argc, char** argv, EditorVariant variant) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "%s: no display to show the editor on: neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set.\nStart it from a graphical desktop session, or under a virtual display "
                 "(xvfb-run -a %s).\n",
                 argv[0], argv[0]);
    return kNoDisplayExitCode;
  }
  // The last line: nothing is meant to throw, but if something does the user is told why the
  // window went away instead of meeting a bare abort.
  try {
    QApplication app(argc, argv);
    return RunMainWindow(variant);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped by an unexpected error: %s\n", argv[0], e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", argv[0]);
  }
  return EXIT_FAILURE;
}

}  // namespace quenvar

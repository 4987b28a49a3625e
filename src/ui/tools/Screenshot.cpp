// Takes the picture of the main window for the documentation: the demo program on tab F2 after
// its first poll found the simulated adaptor, in Japanese unless another language is named.
// "denied" makes the adaptor refuse the open (the access bar over the controls), "dark" puts a
// dark palette on the window.
//   xvfb-run -a -s "-screen 0 1280x1200x24" quenvar_ui_screenshot docs/screenshot.png [ja|en]
//       [denied] [dark]
#include <cstdio>
#include <memory>
#include <optional>

#include <cstring>

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/QueuedButtonSource.h"
#include "ui/EditorApp.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"

namespace {
// Long enough for the first poll (900 ms) and the redraw after it.
constexpr int kSettleMilliseconds = 1500;

// A dark desktop's palette: light text on dark surfaces, tooltips and bars among them.
QPalette DarkPalette() {
  QPalette dark;
  const auto set = [&dark](QPalette::ColorRole role, int grey) {
    dark.setColor(role, QColor(grey, grey, grey));
  };
  set(QPalette::Window, 0x2d);
  set(QPalette::WindowText, 0xee);
  set(QPalette::Base, 0x1e);
  set(QPalette::AlternateBase, 0x2d);
  set(QPalette::Text, 0xf0);
  set(QPalette::Button, 0x3c);
  set(QPalette::ButtonText, 0xee);
  set(QPalette::Light, 0x50);
  set(QPalette::Mid, 0x80);
  set(QPalette::ToolTipBase, 0x45);
  set(QPalette::ToolTipText, 0xf0);
  return dark;
}
}  // namespace

int main(int argc, char** argv) {
  const std::optional<quenvar::UiLanguage> language =
      argc >= 3 ? quenvar::LanguageNamed(argv[2]) : quenvar::UiLanguage::Japanese;
  bool denied = false;
  bool dark = false;
  bool known = true;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "denied") == 0)
      denied = true;
    else if (std::strcmp(argv[i], "dark") == 0)
      dark = true;
    else
      known = false;
  }
  if (argc < 2 || !language || !known) {
    std::fprintf(stderr, "usage: %s <picture.png> [ja|en] [denied] [dark]\n", argv[0]);
    return 2;
  }
  if (!quenvar::DisplayAvailable()) {
    std::fprintf(stderr, "%s: no display; run it under xvfb-run\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  quenvar::ApplyApplicationLook();
  if (dark)
    QApplication::setPalette(DarkPalette());
  quenvar::InstallTranslations(*language);
  quenvar::SimulatedAdaptor adaptor;
  if (denied)
    adaptor.SetFaults(quenvar::FaultSchedule().OpenDenied());
  quenvar::SystemClock clock;
  quenvar::QtMessagePresenter messages;
  quenvar::QtFileChooser files;
  auto source = std::make_unique<quenvar::QueuedButtonSource>();
  quenvar::QueuedButtonSource* fallback = source.get();
  quenvar::MainWindowDeps deps{adaptor,
                               clock,
                               messages,
                               files,
                               std::move(source),
                               fallback,
                               quenvar::Tr(quenvar::kDemoTitleSuffix)};
  // The helper as built, so that the bar offers its Fix as an installed editor does.
  deps.udevHelper = QStringLiteral(QUENVAR_UDEV_HELPER_BUILT);
  quenvar::MainWindow dlg(std::move(deps));
  dlg.show();
  dlg.Tabs()->Bar()->setCurrentIndex(1);  // F2, as a click on its header selects it
  int result = 1;
  QTimer::singleShot(kSettleMilliseconds, &app, [&] {
    result = dlg.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
    if (result != 0)
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    app.quit();
  });
  app.exec();
  return result;
}

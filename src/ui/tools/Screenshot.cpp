// Takes the picture of the main window for the documentation: the demo program on tab F2 after
// its first poll found the simulated adaptor, in Japanese unless another language is named.
//   xvfb-run -a -s "-screen 0 1280x1200x24" quenvar_ui_screenshot docs/screenshot.png [ja|en]
#include <cstdio>
#include <memory>
#include <optional>

#include <QApplication>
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
}  // namespace

int main(int argc, char** argv) {
  const std::optional<quenvar::UiLanguage> language =
      argc == 3 ? quenvar::LanguageNamed(argv[2]) : quenvar::UiLanguage::Japanese;
  if ((argc != 2 && argc != 3) || !language) {
    std::fprintf(stderr, "usage: %s <picture.png> [ja|en]\n", argv[0]);
    return 2;
  }
  if (!quenvar::DisplayAvailable()) {
    std::fprintf(stderr, "%s: no display; run it under xvfb-run\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  quenvar::ApplyApplicationLook();
  quenvar::InstallTranslations(*language);
  quenvar::SimulatedAdaptor adaptor;
  quenvar::SystemClock clock;
  quenvar::QtMessagePresenter messages;
  quenvar::QtFileChooser files;
  auto source = std::make_unique<quenvar::QueuedButtonSource>();
  quenvar::QueuedButtonSource* fallback = source.get();
  quenvar::MainWindow dlg({adaptor, clock, messages, files, std::move(source), fallback,
                           quenvar::Tr(quenvar::kDemoTitleSuffix)});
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

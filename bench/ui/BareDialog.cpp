// The anchor of bench_ui's start-up figures: a plain Qt program that shows one QDialog with as
// many widgets of the same kinds and texts as the editor's window, laid out by hand, in the
// editor's style and font, and nothing of the editor behind it (it links Qt Widgets alone).
//   bench_ui_bare STYLE FAMILIES PIXELS FD   families separated by commas
// Writes "shown" to descriptor FD once the dialog is on screen and painted, then a line
// "memory PEAK_KIB PRIVATE_KIB".
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QStyleFactory>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "BareDialogLayout.h"
#include "ChildMemory.h"

int main(int argc, char** argv) {
  if (argc != 5)
    return 2;
  const int fd = std::atoi(argv[4]);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setStyle(QStyleFactory::create(QString::fromUtf8(argv[1])));
  QFont font;
  font.setFamilies(QString::fromUtf8(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts));
  font.setPixelSize(std::atoi(argv[3]));
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);

  QDialog dialog;
  quenvar::bench::BuildBareDialog(dialog);
  dialog.show();
  while (dialog.windowHandle() == nullptr || !dialog.windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
  const auto say = [fd](const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
  };
  say("shown");
  say("memory " + quenvar::bench::OwnMemoryFigures());
  return 0;
}

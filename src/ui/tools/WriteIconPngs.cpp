// Writes the program's icon as PNG files, one per shipped size, for the desktop's icon theme:
//   quenvar_icon_png <folder>   ->   <folder>/quenvar-editor-<size>.png
#include <cstdio>

#include <QDir>
#include <QString>

#include "ui/AppIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[1]);
    return 1;
  }
  for (int size : quenvar::kAppIconSizes) {
    const QString path = QStringLiteral("%1/quenvar-editor-%2.png").arg(folder).arg(size);
    if (!quenvar::PaintAppIcon(size).save(path, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
      return 1;
    }
  }
  return 0;
}

// What the desktop test needs besides xdotool, as a second X client:
//   quenvar_desktop_helper drag FILE   a small window that starts an XDND drag of FILE (as a
//                                      file manager does) when a mouse button goes down in it
//   quenvar_desktop_helper shot PNG    the whole screen as a picture
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

class DragSource final : public QLabel {
 public:
  explicit DragSource(const QString& file) : QLabel(QStringLiteral("drag me")), m_file(file) {
    setWindowTitle(QStringLiteral("quenvar-drag-source"));
    setAlignment(Qt::AlignCenter);
    resize(160, 80);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(m_file)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction done = drag->exec(Qt::CopyAction);
    std::printf("drop %s\n", done == Qt::CopyAction ? "accepted" : "refused");
    std::fflush(stdout);
  }

 private:
  QString m_file;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "shot") == 0) {
    const bool saved =
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]));
    return saved ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "drag") == 0) {
    DragSource source(QString::fromLocal8Bit(argv[2]));
    source.move(0, 0);
    source.show();
    return app.exec();
  }
  std::fprintf(stderr, "usage: %s drag FILE | shot PNG\n", argv[0]);
  return 2;
}

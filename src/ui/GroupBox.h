// A framed group with its caption set into the top edge of the frame, the way the layout was
// drawn: the frame's top line runs through the middle of the caption's line, so a group's
// controls may start just below its caption.
#pragma once

#include <QString>
#include <QWidget>

namespace quenvar {

class GroupBox final : public QWidget {
  Q_OBJECT

 public:
  GroupBox(const QString& caption, QWidget* parent);
  QString Caption() const { return m_caption; }

  // Pixels from the frame's left edge to the caption, and the clear space on each side of it.
  static constexpr int kCaptionIndent = 8;
  static constexpr int kCaptionGap = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_caption;
};

}  // namespace quenvar

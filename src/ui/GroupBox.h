// A framed group with its caption set into the top edge of the frame, the way the layout was
// drawn: the frame's top line runs through the middle of the caption's line, so a group's
// controls may start just below its caption. A caption with a run of spaces in it is two: the
// first at the left, the second ending at the right ("ボタン   連射/連射ホールド" names a
// column at the group's right), so the second stays above its column whatever the font and
// language.
#pragma once

#include <QFontMetrics>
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
  // The least room between the two parts of a caption.
  static constexpr int kCaptionPartsGap = 8;

  // The two parts of `caption`: the text before its first run of two spaces or more and the
  // text after it; a caption without such a run is all first part.
  struct CaptionParts {
    QString left;
    QString right;
  };
  static CaptionParts SplitCaption(const QString& caption);
  // The width a group needs to show `caption` whole with its frame corners.
  static int CaptionWidth(const QFontMetrics& metrics, const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_caption;
};

}  // namespace quenvar

// The controller picture: the generic pad of a mode's console family, drawn from its SVG, with
// each input's key name on a leader line beside the pad, the mode's labels on the inputs, turbo
// marked, and the inputs that a held key drives lit. Drawn as vectors onto any QPainter (a
// widget at any scale, a PDF, an SVG, an image), so it never blurs.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "editing/ProfileEditor.h"
#include "profile/ProfileSet.h"

class QFont;
class QPainter;
class QPalette;
class QSvgRenderer;

namespace quenvar {

class PictureText;

// What the picture shows of one slot.
struct PadSlotView {
  QString keyName;    // the key's name as the page shows it; empty for no key
  QString turboText;  // "連射", "連射ホールド"; empty for none
  bool lit = false;
};

// What the picture shows of one profile.
struct PadContent {
  int mode = 0;
  std::array<PadSlotView, kSlotCount> inputs{};
  bool rightStickMouse = false;  // the mouse drives the right stick (else the left)
};

// The content of `record` in `mode`, in the window's language. `armedSlot` shows the armed
// text in place of its key, as the page's button does.
PadContent ContentOf(ConstProfileRecord record, int mode, int armedSlot = kNoSlot);

// The colours the picture is drawn in. From a palette for the window (dark themes included);
// PaperColours for a printed or exported sheet.
struct PadColours {
  QColor background;  // behind everything; transparent leaves the target's
  QColor body;
  QColor line;
  QColor input;
  QColor text;
  QColor muted;
  QColor highlight;
  QColor highlightText;
  friend bool operator==(const PadColours&, const PadColours&) = default;
};
PadColours ColoursOf(const QPalette& palette);
PadColours PaperColours();

// The faces the picture and the sheet are written in: Latin from DejaVu Sans, Japanese from
// the first CJK face installed. The CJK faces' figures inside a word ("L1") come out of a PDF
// without their text (pdftotext drops them), DejaVu's do not.
QStringList SheetFamilies();

// A slot as a person knows it in `mode`: its label where that names it alone ("○-1"), else its
// group and label ("左スティック 左上↖"); in the window's language.
QString SlotName(int slot, int mode);

class ControllerPicture {
 public:
  // The picture of `mode`'s family. Invalid (IsValid false, nothing drawn) only when the
  // program's own SVG resource is missing or broken.
  // `colours` are the ones it will first be painted with (its SVG is read in them once).
  explicit ControllerPicture(int mode, const PadColours& colours = PaperColours());
  ~ControllerPicture();
  ControllerPicture(const ControllerPicture&) = delete;
  ControllerPicture& operator=(const ControllerPicture&) = delete;

  bool IsValid() const;
  int Mode() const { return m_mode; }
  // The picture's own coordinates: the SVG's view box, pad and labels inside.
  static QRectF ViewBox();

  // In picture coordinates; empty where the slot does not exist in the mode. The element is the
  // input's shape, the label the box of its key name at the end of its leader line.
  QRectF ElementBounds(int slot) const;
  QRectF LabelBounds(int slot) const;
  // The slot whose element or label holds `point` (picture coordinates), the smallest element
  // where they overlap; kNoSlot for none.
  int SlotAt(QPointF point) const;

  // Where ViewBox lands when drawn into `target`: scaled to fit, centred, aspect kept.
  static QRectF FittedRect(const QRectF& target);
  // Draws into `target` (the painter's coordinates), fitted as FittedRect says. Where `exposed`
  // (the painter's coordinates) is given, only what reaches into it is drawn, and the painter
  // must be clipped to it: a widget draws what the screen shows of it, not the whole picture.
  void Paint(QPainter& painter, const QRectF& target, const PadContent& content,
             const PadColours& colours, const QRectF& exposed = {});

 private:
  // The mode's label of `slot` drawn on its input, or beside it where it does not fit.
  void PaintInputLabel(QPainter& painter, int slot, int mode, bool lit, const PadColours& colours,
                       const PictureText& texts) const;
  // Everything drawn for `slot` lies inside this (picture coordinates): its input, the labels
  // on and beside it, its key name, turbo badge and leader line.
  QRectF SlotExtent(int slot) const;
  // The part of the picture the mouse's stick mark may draw on, around `ring`.
  static QRectF RingExtent(const QRectF& ring);
  void LayOutLabels();
  QSvgRenderer& RendererFor(const PadColours& colours);

  int m_mode;
  QByteArray m_source;  // the SVG in its own colours
  std::unique_ptr<QSvgRenderer> m_renderer;
  PadColours m_rendererColours;  // the colours m_renderer was loaded with
  std::array<QRectF, kSlotCount> m_elements{};
  std::array<QRectF, kSlotCount> m_labels{};
  std::array<bool, kSlotCount> m_labelOnLeft{};
  QRectF m_leftRing;
  QRectF m_rightRing;
  bool m_valid = false;
};

}  // namespace quenvar

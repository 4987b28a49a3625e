// One builder for every window: turns the rows of a dialog template into widgets placed in
// pixels through DluToPixels. The widgets take the parent's font.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "ui/DialogTemplates.h"
#include "ui/DialogUnits.h"

namespace quenvar {

struct BuiltControl {
  const ControlRow* row;
  QWidget* widget;  // owned by the parent
};

class BuiltDialog {
 public:
  BuiltDialog() = default;
  explicit BuiltDialog(std::vector<BuiltControl> controls) : m_controls(std::move(controls)) {}

  // The widget of control `id`, or nullptr. kStaticId finds nothing.
  QWidget* Control(int id) const;
  template <typename T>
  T* Get(int id) const {
    return dynamic_cast<T*>(Control(id));
  }
  // Every control in template order.
  const std::vector<BuiltControl>& Controls() const { return m_controls; }

 private:
  std::vector<BuiltControl> m_controls;
};

// Where a row's widget goes, in pixels inside its parent. A drop-down list is given its closed
// height, kClosedListHeightDlu, whatever its row says.
PixelRect WidgetRect(const ControlRow& row, DialogBaseUnits base);

// Makes one widget per row, as a child of `parent`, in row order (so the keyboard tab order is
// the template's), and puts group boxes beneath the controls they frame. Buttons never become
// the default through focus ("auto default" off); the one with kStyleDefaultButton is the
// default.
BuiltDialog BuildControls(QWidget* parent, std::span<const ControlRow> rows, DialogBaseUnits base);

// Room for the texts. A layout in dialog units is drawn for one language and one font; a longer
// translation or a wider font would be cut. Where a control lacks room, a vertical strip of the
// missing pixels is let into the dialog at the control's right edge: everything from there on
// moves right and whatever spans the strip (the control itself, its group, the dialog) grows.
// Every row keeps its order and its neighbours; columns stay columns.
struct Widening {
  int at = 0;     // x in pixels, in the coordinates of the controls' parent
  int extra = 0;  // pixels let in
  friend bool operator==(const Widening&, const Widening&) = default;
};

// Space kept between a label's text and the control to its right.
inline constexpr int kLabelTextGap = 3;
// Strips closer than this are one: the right edges of one column drawn a unit apart.
inline constexpr int kWideningMergeDistance = 3;

// The widths of texts in fonts, each text measured once in each font: shaping a text is most of
// what making room for texts costs, and a dialog's controls share their fonts and many texts.
class TextWidths {
 public:
  int Of(const QFont& font, const QString& text);

 private:
  QHash<QFont, QHash<QString, int>> m_widths;
};

// The pixels `control` lacks to show `text` whole, inside its frame and margins; 0 when it fits.
// Widths already measured in `widths` are not measured again.
int MissingWidth(const BuiltControl& control, const QString& text, TextWidths& widths);

// Every text `control` shows now: a label's, a button's, each item of a list, a group's caption.
QStringList ShownTexts(const BuiltControl& control);

// The strips that give each control room for its shown texts and for `moreTexts(control)` (texts
// it shows later, e.g. a label's text in another mode), sorted by position, close ones merged.
std::vector<Widening> WideningsFor(
    const BuiltDialog& built,
    const std::function<QStringList(const BuiltControl&)>& moreTexts = nullptr);

// Sorts `widenings` by position and merges close ones (the larger extra wins).
std::vector<Widening> MergeWidenings(std::vector<Widening> widenings);

// `rect` with the strips let in: its left edge moves by the strips at or left of it, its right
// edge by those at or left of it.
QRect Widened(const QRect& rect, std::span<const Widening> widenings);
// The pixels all strips add.
int TotalExtra(std::span<const Widening> widenings);

// Moves and widens every control of `built` for `widenings`.
void ApplyWidenings(const BuiltDialog& built, std::span<const Widening> widenings);

}  // namespace quenvar

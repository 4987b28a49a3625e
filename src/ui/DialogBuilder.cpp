/*
 * Creates a dialog's widgets from a table of rows measured in dialog units, and works out how much
 * room their texts lack. BuildControls comes first; WideningsFor then measures the built controls
 * and returns x positions, each with the extra pixels needed there. ApplyWidenings uses these like
 * vertical cuts: what lies right of a cut moves, and what reaches across it grows. Each built
 * control points to its row, so the table must outlive the result.
 */
#include "ui/DialogBuilder.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include "ui/AppIcon.h"
#include "ui/GroupBox.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"

namespace quenvar {
namespace {

// A label whose row has room for two lines or more wraps its text at word breaks.
constexpr int kTwoLineLabelDlu = 16;
constexpr int kPictureIconSize = 32;

QWidget* MakeWidget(const ControlRow& row, QWidget* parent) {
  const QString caption = Tr(row.caption);
  switch (row.kind) {
    case ControlKind::GroupBox:
      return new GroupBox(caption, parent);
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      // Characters that look like markup are shown as they stand.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(row.rect.cy >= kTwoLineLabelDlu);
      label->setText(caption);
      return label;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setPixmap(AppIcon().pixmap(kPictureIconSize, kPictureIconSize));
      return picture;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      button->setDefault((row.style & kStyleDefaultButton) != 0);
      return button;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(caption, parent);
      edit->setReadOnly((row.style & kStyleReadOnly) != 0);
      edit->setFrame((row.style & kStyleBorder) != 0);
      return edit;
    }
    case ControlKind::DropDownList: {
      auto* list = new QComboBox(parent);
      list->setEditable(false);
      return list;
    }
    case ControlKind::TabStrip:
      return new TabStrip(parent);
  }
  // BuildControls uses the result at once, so a new kind needs its own case above.
  return nullptr;
}

}  // namespace

QWidget* BuiltDialog::Control(int id) const {
  // This id does not identify one control, so it finds nothing even if rows carry it. For other
  // ids the first matching row wins.
  if (id == kStaticId)
    return nullptr;
  for (const auto& control : m_controls)
    if (control.row->id == id)
      return control.widget;
  return nullptr;
}

PixelRect WidgetRect(const ControlRow& row, DialogBaseUnits base) {
  DluRect rect = row.rect;
  // The row's own height is not used for a list; position and width are.
  if (row.kind == ControlKind::DropDownList)
    rect.cy = kClosedListHeightDlu;
  return DluToPixels(rect, base);
}

BuiltDialog BuildControls(QWidget* parent, std::span<const ControlRow> rows, DialogBaseUnits base) {
  std::vector<BuiltControl> controls;
  controls.reserve(rows.size());
  for (const auto& row : rows) {
    QWidget* widget = MakeWidget(row, parent);
    const PixelRect r = WidgetRect(row, base);
    widget->setGeometry(r.x, r.y, r.width, r.height);
    widget->setEnabled((row.style & kStyleDisabled) == 0);
    // Stores the address of the caller's row, not a copy.
    controls.push_back({&row, widget});
  }
  // Later siblings are drawn over earlier ones; a frame must never cover what it frames. The
  // groups keep their order among themselves, so a later group's caption stands over an
  // earlier group's frame where the two touch.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    if (it->row->kind == ControlKind::GroupBox)
      it->widget->lower();
  return BuiltDialog(std::move(controls));
}

// Measures a text once for each font and answers repeats from the hash. WideningsFor shares one
// such cache among all controls, whose texts may recur.
int TextWidths::Of(const QFont& font, const QString& text) {
  QHash<QString, int>& widths = m_widths[font];
  const auto found = widths.constFind(text);
  if (found != widths.constEnd())
    return *found;
  const int width = QFontMetrics(font).horizontalAdvance(text);
  widths.insert(text, width);
  return width;
}

// Returns how many pixels the control is too narrow for `text`, or 0 if it fits: a need of 100 in
// a widget 90 wide gives 10.
int MissingWidth(const BuiltControl& control, const QString& text, TextWidths& widths) {
  if (text.isEmpty())
    return 0;
  const QWidget* widget = control.widget;
  const QFont& font = widget->font();
  const QFontMetrics metrics = widget->fontMetrics();
  int needed = 0;
  switch (control.row->kind) {
    case ControlKind::Label: {
      // A label of several lines needs its widest line.
      for (const QString& line : text.split(QLatin1Char('\n')))
        needed = std::max(needed, widths.Of(font, line));
      needed += kLabelTextGap;
      break;
    }
    case ControlKind::PushButton: {
      const QStyle* style = widget->style();
      // Margin and frame count twice, for the left and the right side.
      needed = widths.Of(font, text) +
               2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
      break;
    }
    case ControlKind::DropDownList: {
      // The style's own answer for a closed list showing this text: frame, margins, arrow.
      const auto* list = static_cast<const QComboBox*>(widget);
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = false;
      option.currentText = text;
      const QSize content(widths.Of(font, text), metrics.height());
      needed =
          widget->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, widget).width();
      break;
    }
    case ControlKind::GroupBox:
      needed = GroupBox::CaptionWidth(metrics, text);
      break;
    // Edits, pictures and the tab strip never ask for more room.
    default:
      return 0;
  }
  return std::max(0, needed - widget->width());
}

QStringList ShownTexts(const BuiltControl& control) {
  const QWidget* widget = control.widget;
  switch (control.row->kind) {
    case ControlKind::Label:
      return {static_cast<const QLabel*>(widget)->text()};
    case ControlKind::PushButton:
      return {static_cast<const QPushButton*>(widget)->text()};
    case ControlKind::DropDownList: {
      const auto* list = static_cast<const QComboBox*>(widget);
      QStringList items;
      // Every item counts, not just the current one, because the user may select any of them.
      for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
      return items;
    }
    case ControlKind::GroupBox:
      return {static_cast<const GroupBox*>(widget)->Caption()};
    default:
      return {};
  }
}

// Joins cuts that lie close together, so that controls with nearly the same right edge do not each
// add their extra. The largest extra is kept, not the sum: 8 and 12 become 12.
std::vector<Widening> MergeWidenings(std::vector<Widening> widenings) {
  std::ranges::sort(widenings, {}, &Widening::at);
  std::vector<Widening> merged;
  for (const Widening& w : widenings) {
    // The distance is taken from the first cut of a run, so a run cannot creep on. If the limit
    // were 10, cuts at 100, 106 and 112 would become 100 and 112.
    if (!merged.empty() && w.at - merged.back().at < kWideningMergeDistance)
      merged.back().extra = std::max(merged.back().extra, w.extra);
    else
      merged.push_back(w);
  }
  return merged;
}

std::vector<Widening> WideningsFor(
    const BuiltDialog& built, const std::function<QStringList(const BuiltControl&)>& moreTexts) {
  std::vector<Widening> widenings;
  TextWidths widths;
  for (const BuiltControl& control : built.Controls()) {
    QStringList texts = ShownTexts(control);
    // Lets the caller name texts the control may show later, so that room is made for them now.
    if (moreTexts)
      texts << moreTexts(control);
    int missing = 0;
    for (const QString& text : texts)
      missing = std::max(missing, MissingWidth(control, text, widths));
    // The cut stands at the control's right edge, so the control itself grows while those further
    // right move.
    if (missing > 0)
      widenings.push_back({control.widget->geometry().x() + control.widget->width(), missing});
  }
  return MergeWidenings(std::move(widenings));
}

// Compares with the original edges only, so the order of the cuts does not matter. With a cut of 8
// at 100, a rectangle from 10 to 100 grows to 108, while one from 110 to 160 moves to 118 and
// keeps its width.
QRect Widened(const QRect& rect, std::span<const Widening> widenings) {
  const int left = rect.x();
  // Not QRect::right(), which is one less than x plus width.
  const int right = rect.x() + rect.width();
  int newLeft = left;
  int newRight = right;
  for (const Widening& w : widenings) {
    if (w.at <= left)
      newLeft += w.extra;
    if (w.at <= right)
      newRight += w.extra;
  }
  return QRect(newLeft, rect.y(), newRight - newLeft, rect.height());
}

// This is how far anything right of all the cuts moves.
int TotalExtra(std::span<const Widening> widenings) {
  int total = 0;
  for (const Widening& w : widenings)
    total += w.extra;
  return total;
}

// The cuts refer to the geometry before widening, so applying the same list a second time would
// widen the controls again.
void ApplyWidenings(const BuiltDialog& built, std::span<const Widening> widenings) {
  if (widenings.empty())
    return;
  for (const BuiltControl& control : built.Controls())
    control.widget->setGeometry(Widened(control.widget->geometry(), widenings));
}

}  // namespace quenvar

#include "ui/DialogBuilder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
  return nullptr;
}

}  // namespace

QWidget* BuiltDialog::Control(int id) const {
  if (id == kStaticId)
    return nullptr;
  for (const auto& control : m_controls)
    if (control.row->id == id)
      return control.widget;
  return nullptr;
}

PixelRect WidgetRect(const ControlRow& row, DialogBaseUnits base) {
  DluRect rect = row.rect;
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

}  // namespace quenvar

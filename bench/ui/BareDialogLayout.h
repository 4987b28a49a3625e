// The bare dialog of bench_ui's side-by-side figures: as many Qt widgets of the same kinds and
// texts as the editor's window, placed by hand from the layout's rows, without the editor behind
// them. Header-only, so that bench_ui_bare links Qt Widgets and nothing else.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "ui/DialogTemplates.h"

namespace quenvar::bench {

// Fills `dialog`; returns the widget that stands for the mapping page, parent of its controls.
inline QWidget* BuildBareDialog(QDialog& dialog) {
  dialog.resize(884, 648);
  const auto make = [](const ControlRow& row, QWidget* parent) -> QWidget* {
    const QString text = QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size()));
    switch (row.kind) {
      case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
      case ControlKind::Label:
        return new QLabel(text, parent);
      case ControlKind::PushButton:
        return new QPushButton(text, parent);
      case ControlKind::Edit:
        return new QLineEdit(parent);
      case ControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        list->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        return list;
      }
      case ControlKind::TabStrip: {
        auto* tabs = new QTabWidget(parent);
        tabs->addTab(new QWidget, QStringLiteral("F1"));
        return tabs;
      }
      case ControlKind::Picture:
        return new QLabel(parent);
    }
    return nullptr;
  };
  // Sizes in pixels at 7 x 17 base units, lists 28 pixels high when closed.
  const auto place = [](QWidget* w, const ControlRow& row) {
    const int height = row.kind == ControlKind::DropDownList ? 28 : row.rect.cy * 17 / 8;
    w->setGeometry(row.rect.x * 7 / 4, row.rect.y * 17 / 8, row.rect.cx * 7 / 4, height);
  };
  QWidget* page = nullptr;
  for (const auto& row : quenvar::kMainControls) {
    QWidget* w = make(row, &dialog);
    place(w, row);
    if (row.kind == ControlKind::TabStrip)
      page = static_cast<QTabWidget*>(w)->widget(0);
  }
  for (const auto& row : quenvar::kPageControls)
    place(make(row, page), row);
  return page;
}

}  // namespace quenvar::bench

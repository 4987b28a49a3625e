// One builder for every window: turns the rows of a dialog template into widgets placed in
// pixels through DluToPixels. The widgets take the parent's font.
#pragma once

#include <span>
#include <vector>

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

}  // namespace quenvar

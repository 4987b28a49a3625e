// What the editor and the key capture need of the mapping page that shows them.
#pragma once

#include <string_view>

namespace quenvar {

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A rectangle in screen coordinates; left and top edges inside, right and bottom outside.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  constexpr bool Contains(ScreenPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
};

class EditorView {
 public:
  virtual ~EditorView() = default;
  // Enables or disables, before returning, the 37 assignment buttons in SlotControlTable order
  // and then the Clear button. The Default button and the selectors are never touched.
  virtual void SetAssignmentControlsEnabled(bool enabled) = 0;
  // A modal message box owned by the page, OK only, no icon; returns once it was closed.
  // Texts are UTF-8.
  virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
  // Screen rectangle of the slot's assignment button, also while the button is disabled.
  virtual ScreenRect ButtonScreenRect(int slot) const = 0;
};

}  // namespace quenvar

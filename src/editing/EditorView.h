// What the editor and the key capture need of the mapping page that shows them.
#pragma once

namespace quenvar {

struct ProfileSet;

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
  // Enables or disables, before returning, the 37 assignment buttons in kSlotOrder
  // and then the Clear button. The Default button and the selectors are never touched.
  virtual void SetAssignmentControlsEnabled(bool enabled) = 0;
  // The editor has a redraw pending or a slot armed: the page tick must run until neither holds
  // (ProfileEditor::NeedsTicks). Called again while it runs; the page may sleep otherwise.
  virtual void WakeTick() = 0;
  // Screen rectangle of the slot's assignment button, also while the button is disabled.
  virtual ScreenRect ButtonScreenRect(int slot) const = 0;
  // Every committed change of the set passes here, after the commit: `set` is the whole set as
  // it is now, `tab` and `mode` where the change was made (for a replaced set, where the editor
  // stood). A commit that changed no byte is not reported.
  virtual void SetChanged(const ProfileSet& set, int tab, int mode) {
    (void)set;
    (void)tab;
    (void)mode;
  }
};

}  // namespace quenvar

// A mapping page without windows: the real editor, capture, sampler (fed through the queued
// source) and modifier state, over a view that lays the 37 assignment buttons out on a grid in
// screen coordinates. The fixture keeps the refusals the capture returned, as the page shows them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/EditorView.h"
#include "editing/ExtraButtonSampler.h"
#include "editing/KeyCapture.h"
#include "editing/ProfileEditor.h"
#include "editing/QueuedButtonSource.h"

namespace quenvar::test {

struct ShownMessage {
  std::string text;
  std::string caption;
  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

class GridView final : public EditorView {
 public:
  static constexpr int kLeft = 1200;  // the page sits away from the screen's origin
  static constexpr int kTop = 300;
  static constexpr int kColumns = 8;
  static constexpr int kWidth = 60;  // buttons 50 x 13 with gaps between them
  static constexpr int kHeight = 20;

  GridView() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const int x = kLeft + (slot % kColumns) * kWidth;
      const int y = kTop + (slot / kColumns) * kHeight;
      rects[static_cast<std::size_t>(slot)] = {x, y, x + 50, y + 13};
    }
  }

  void SetAssignmentControlsEnabled(bool on) override { enabled = on; }
  void WakeTick() override { ++wakes; }
  ScreenRect ButtonScreenRect(int slot) const override {
    return rects[static_cast<std::size_t>(slot)];
  }

  std::array<ScreenRect, kSlotCount> rects{};
  bool enabled = true;
  int wakes = 0;
  std::vector<ShownMessage> messages;  // the refusals the capture returned, in order
};

// Below every button: over the page, on no button.
inline constexpr ScreenPoint kOnNoButton{GridView::kLeft + 5, GridView::kTop + 400};

class CaptureFixture : public ::testing::Test {
 public:
  CaptureFixture() {
    editor.Start();
    sampler.Init();
    editor.SelectTab(2);  // F3: free of the F1 lock
    editor.TakeRedrawRequest();
  }

  ScreenPoint Centre(int slot) const {
    const ScreenRect r = view.ButtonScreenRect(slot);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // One message through the capture; a refusal it returns is kept as the page would show it.
  bool Send(CaptureKind kind, ScreenPoint at, std::uint8_t virtualKey = 0) {
    return SendMessage({kind, at, virtualKey});
  }
  bool SendMessage(const CaptureMessage& message) {
    const CaptureOutcome outcome = capture.PreTranslate(message);
    if (outcome.message)
      view.messages.push_back(
          {std::string(outcome.message->text), std::string(outcome.message->caption)});
    return outcome.consumed;
  }
  bool Send(CaptureKind kind, std::uint8_t virtualKey = 0) {
    return Send(kind, m_cursor, virtualKey);
  }
  bool MoveTo(ScreenPoint at) {
    m_cursor = at;
    return Send(CaptureKind::MouseMove, at);
  }
  bool MoveTo(int slot) { return MoveTo(Centre(slot)); }
  bool Key(std::uint8_t virtualKey) { return Send(CaptureKind::KeyDown, virtualKey); }
  // A key down sent to the focused button of `pressedSlot` (kNoSlot: to no slot's button), or
  // the keyboard's repeat of a key held down.
  bool Press(std::uint8_t virtualKey, int pressedSlot, bool repeat = false) {
    return SendMessage({CaptureKind::KeyDown, m_cursor, virtualKey, pressedSlot, repeat});
  }
  // One page tick as the page runs it: its message through the capture, then the sampler while
  // a slot is armed, then the capture's counter.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Send(CaptureKind::Other);
      if (editor.ArmedSlot() != kNoSlot)
        sampler.Sample();
      capture.CaptureTick();
    }
  }
  // Hover and click: arms the slot on any tab but F1.
  void Arm(int slot) {
    MoveTo(slot);
    Send(CaptureKind::LeftButtonDown);
  }
  ConstProfileRecord Record() const { return editor.CurrentRecord(); }
  // Sets up the set as a loaded file would (a replaced set, committed); F3 of mode 0 is current.
  void EditSet(const std::function<void(ProfileSet&)>& edit) {
    ProfileSet set = editor.Set();
    edit(set);
    editor.ReplaceSet(set);
  }
  std::array<Byte, kRecordSize> RecordBytes() {
    std::array<Byte, kRecordSize> bytes{};
    std::ranges::copy(Record().bytes(), bytes.begin());
    return bytes;
  }

  GridView view;
  ProfileEditor editor{view};
  ExtraButtonSampler sampler{std::make_unique<QueuedButtonSource>()};
  QueuedButtonSource& buttons = static_cast<QueuedButtonSource&>(*sampler.Source());
  ModifierKeyState keys;
  KeyCapture capture{editor, sampler, keys};

 private:
  ScreenPoint m_cursor = kOnNoButton;  // where the last mouse move left the cursor
};

}  // namespace quenvar::test

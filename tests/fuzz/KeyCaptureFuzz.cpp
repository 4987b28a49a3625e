// The key capture with the extra-button sampler, driven by a stream of mouse moves, clicks, key
// presses (repeated ones, and Space or Enter on a focused slot's button), side-button changes,
// modifier changes, ticks and tab and mode changes. Contract: a captured key lands in one slot only
// (its count in a record never rises above one when the capture changes that record); F1's keys
// never change; turbo bytes, dead zone, stick options and the bytes after the records are never
// touched by the capture; nothing crashes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "editing/EditorView.h"
#include "editing/ExtraButtonSampler.h"
#include "editing/KeyCapture.h"
#include "editing/ProfileEditor.h"
#include "editing/QueuedButtonSource.h"
#include "fuzz/FuzzSupport.h"
#include "profile/DefaultProfileSet.h"

using namespace quenvar;
using quenvar::fuzz::Check;
using quenvar::fuzz::FuzzReader;

namespace {

// The editor's state, read through its accessors.
ProfileSet EditorSet(const ProfileEditor& editor) {
  return editor.Set();
}
ModeBlock EditorWorking(const ProfileEditor& editor) {
  return editor.Working();
}
int EditorMode(const ProfileEditor& editor) {
  return editor.Mode();
}

// Passes one message to the capture. The only message it may hand back is the refusal to arm
// on F1, and only while F1 is shown.
void Pass(KeyCapture& capture, const ProfileEditor& editor, const CaptureMessage& message) {
  const CaptureOutcome outcome = capture.PreTranslate(message);
  if (outcome.message) {
    Check(*outcome.message == kArmF1Refusal, "the capture handed back a message other than F1's");
    Check(editor.Tab() == 0, "the capture refused to arm on a tab other than F1");
  }
}

// Steps played from one input at most.
constexpr int kMaxSteps = 256;
// Ticks one step may run: past the arming time-out.
constexpr int kMaxTicksPerStep = kArmTimeoutTicks + 20;

// The 37 buttons on a grid in screen coordinates, away from the origin.
class GridView final : public EditorView {
 public:
  static constexpr int kLeft = 1200;
  static constexpr int kTop = 300;
  static constexpr int kColumns = 8;
  static constexpr int kPitchX = 60;
  static constexpr int kPitchY = 20;
  static constexpr int kWidth = 50;
  static constexpr int kHeight = 13;

  void SetAssignmentControlsEnabled(bool) override {}
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int slot) const override {
    const int x = kLeft + (slot % kColumns) * kPitchX;
    const int y = kTop + (slot / kColumns) * kPitchY;
    return {x, y, x + kWidth, y + kHeight};
  }
  ScreenPoint Centre(int slot) const {
    const ScreenRect r = ButtonScreenRect(slot);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

constexpr CaptureKind kClicks[] = {CaptureKind::LeftButtonDown, CaptureKind::LeftDoubleClick,
                                   CaptureKind::RightButtonDown, CaptureKind::MiddleButtonDown,
                                   CaptureKind::Other};
constexpr ModifierSide kSides[] = {ModifierSide::LeftShift,   ModifierSide::RightShift,
                                   ModifierSide::LeftControl, ModifierSide::RightControl,
                                   ModifierSide::LeftAlt,     ModifierSide::RightAlt};

// Everything in a record the capture must leave as the factory made it: the turbo bytes, the
// dead zone and the options; and for F1 the keys too.
void CheckRecordAgainstFactory(ConstProfileRecord record, ConstProfileRecord factory, int tab) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Check(record.turbo(slot) == factory.turbo(slot), "the capture changed a turbo byte");
    if (tab == 0)
      Check(record.keyCode(slot) == factory.keyCode(slot), "a key of F1 changed");
  }
  Check(record.deadZone() == factory.deadZone(), "the capture changed the dead zone");
  Check(record.options() == factory.options(), "the capture changed the stick options");
}

void CheckBlock(const ModeBlock& block, const ModeBlock& previous, int mode) {
  const ModeBlock factory = DefaultModeBlock(mode);
  for (std::size_t i = kRecordsSize; i < kBlockSize; ++i)
    Check(block.bytes[i] == factory.bytes[i], "the capture changed the bytes after the records");
  for (int tab = 0; tab < kProfileCount; ++tab) {
    const ConstProfileRecord record = block.Record(tab);
    CheckRecordAgainstFactory(record, factory.Record(tab), tab);
    // A key whose count in the record went up is now in one slot only.
    std::array<int, 256> now{};
    std::array<int, 256> before{};
    for (int slot = 0; slot < kSlotCount; ++slot) {
      ++now[record.keyCode(slot)];
      ++before[previous.Record(tab).keyCode(slot)];
    }
    for (int code = 0; code < 256; ++code) {
      if (code != kNoKey && now[code] > before[code])
        Check(now[code] == 1, "a captured key is in two slots of one profile");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzReader input({data, size});
  GridView view;
  ProfileEditor editor(view);
  ExtraButtonSampler sampler(std::make_unique<QueuedButtonSource>());
  auto& buttons = static_cast<QueuedButtonSource&>(*sampler.Source());
  ModifierKeyState keys;
  KeyCapture capture(editor, sampler, keys);
  editor.Start();
  sampler.Init();

  ScreenPoint cursor{0, 0};
  for (int step = 0; step < kMaxSteps && !input.Empty(); ++step) {
    const ProfileSet setBefore = EditorSet(editor);
    switch (input.Below(8)) {
      case 0: {
        // Onto a button, or near one, or anywhere.
        const int slot = input.Below(kSlotCount + 1);
        if (slot < kSlotCount) {
          cursor = view.Centre(slot);
          cursor.x += input.Below(64) - 32;
        } else {
          cursor = {input.Int16(), input.Int16()};
        }
        Pass(capture, editor, {CaptureKind::MouseMove, cursor, 0});
        break;
      }
      case 1:
        Pass(capture, editor,
             {kClicks[input.Below(static_cast<int>(std::size(kClicks)))], cursor, 0});
        break;
      case 2: {
        const CaptureKind kind = input.Bit() ? CaptureKind::SystemKeyDown : CaptureKind::KeyDown;
        CaptureMessage key{kind, cursor, input.Byte()};
        // A key the keyboard repeats; Space or Enter on a focused slot's button (or none).
        key.repeat = input.Bit();
        if (input.Bit())
          key.pressedSlot = input.Below(kSlotCount + 1) - 1;
        Pass(capture, editor, key);
        break;
      }
      case 3: {
        const int ticks = input.Below(kMaxTicksPerStep);
        for (int i = 0; i < ticks; ++i) {
          // As the page's tick does: the mice are read only while a slot is armed.
          Pass(capture, editor, {CaptureKind::Other, cursor, 0});
          if (editor.ArmedSlot() != kNoSlot)
            sampler.Sample();
          capture.CaptureTick();
        }
        break;
      }
      case 4:
        // Buttons outside 0..4 too: the source must ignore them.
        buttons.Push(input.Below(7) - 1, input.Bit());
        break;
      case 5: {
        const std::uint8_t choice = input.Byte();
        if (choice == 0xFF)
          keys.ReleaseAll();
        else
          keys.Update(kSides[choice % std::size(kSides)], (choice & 0x80) != 0);
        break;
      }
      case 6:
        editor.SelectTab(input.Below(kProfileCount));
        break;
      default:
        editor.SelectMode(input.Below(kModeCount));
        break;
    }
    // Blocks that did not change still hold what was checked before.
    const ProfileSet set = EditorSet(editor);
    for (int mode = 0; mode < kModeCount; ++mode) {
      if (set.Block(mode).bytes != setBefore.Block(mode).bytes)
        CheckBlock(set.Block(mode), setBefore.Block(mode), mode);
    }
    // Between steps the set holds every edit.
    const int mode = EditorMode(editor);
    Check(EditorWorking(editor).bytes == set.Block(mode).bytes,
          "the working block differs from the set after a step");
    Check(buttons.Pending() <= QueuedButtonSource::kCapacity, "the button queue outgrew its bound");
  }
  return 0;
}

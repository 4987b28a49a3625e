// How a key reaches a slot: the page hands every message to PreTranslate before dispatching it,
// and calls CaptureTick on every tick. Hover, click to arm, press a key or mouse button, take its
// code away from the other slots of the profile, assign and commit, or give up after a time-out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "editing/EditorView.h"
#include "editing/ExtraButtonSampler.h"
#include "editing/KeyTranslation.h"
#include "editing/ProfileEditor.h"

namespace quenvar {

enum class CaptureKind {
  MouseMove,
  LeftButtonDown,
  LeftDoubleClick,  // the second press of a quick double click, in place of a left button down
  RightButtonDown,
  MiddleButtonDown,
  KeyDown,
  SystemKeyDown,  // Alt, F10 and keys pressed with Alt
  Other,          // any other message, the page tick included
};

struct CaptureMessage {
  CaptureKind kind = CaptureKind::Other;
  ScreenPoint cursor{};         // screen coordinates
  std::uint8_t virtualKey = 0;  // virtual-key value of a key message
  // Key downs only: Space or Enter sent to the assignment button of this slot, which has the
  // keyboard focus; it arms the slot as a click does. kNoSlot for every other message.
  int pressedSlot = kNoSlot;
  // Key downs only: the keyboard repeats a key held down. A repeat never assigns: the key that
  // armed a slot, held, must not become its key.
  bool repeat = false;
};

// Stands in for the platform's left/right modifier state.
class KeyStateProbe {
 public:
  virtual ~KeyStateProbe() = default;
  virtual bool LeftShiftDown() const = 0;
  virtual bool LeftControlDown() const = 0;
  virtual bool LeftAltDown() const = 0;
};

// A KeyStateProbe kept by the window layer: it reports each press and release of a modifier key
// (ModifierFromXkbKeycode gives the side) before it hands the key message to PreTranslate.
// Presses made while another window had the focus are not seen, and their releases arrive
// without a press, which leaves the side up.
class ModifierKeyState final : public KeyStateProbe {
 public:
  void Update(ModifierSide side, bool down);
  // Everything up, e.g. when the window loses the focus and the releases will go elsewhere.
  void ReleaseAll() { m_down = 0; }
  bool IsDown(ModifierSide side) const;

  bool LeftShiftDown() const override { return IsDown(ModifierSide::LeftShift); }
  bool LeftControlDown() const override { return IsDown(ModifierSide::LeftControl); }
  bool LeftAltDown() const override { return IsDown(ModifierSide::LeftAlt); }

 private:
  std::uint8_t m_down = 0;  // bit n set while the side with enum value n is down
};

// A key's capture value as the capture reads it: the generic Shift, Ctrl and Alt (0x10, 0x11,
// 0x12) become their left or right side (0xA0..0xA5) by what `keys` says is down; every other
// value stays.
std::uint8_t SidedVirtualKey(std::uint8_t virtualKey, const KeyStateProbe& keys);

// The capture values of mouse buttons 0..4: left, right, middle (their virtual keys), the fourth
// and the fifth button.
inline constexpr std::uint8_t kButtonCaptureValues[] = {0x01, 0x02, 0x04, 0xFD, 0xFE};

inline constexpr std::uint16_t kDoubleClickGuardTicks = 20;  // a click on the armed button counts
                                                             // only after more ticks than this
inline constexpr std::uint16_t kArmTimeoutTicks = 200;       // disarm after more ticks than this

inline constexpr std::string_view kArmF1Text =
    QUENVAR_TR_NOOP("Quenvar", "F1の設定内容は変更できません。");
inline constexpr std::string_view kArmF1Caption = QUENVAR_TR_NOOP("Caption", "エラー");
inline constexpr EditorMessage kArmF1Refusal{kArmF1Text, kArmF1Caption};

// What PreTranslate made of a message.
struct CaptureOutcome {
  bool consumed = false;  // the message must not be dispatched
  // A refusal for the page to show once the capture has returned.
  std::optional<EditorMessage> message;
  // A key was assigned that other slots of the profile held: `assignedSlot` has it now, and
  // the slots in `keyTakenFrom` lost it. Empty when no other slot held it (or it was no key).
  int assignedSlot = kNoSlot;
  Byte assignedKey = 0;
  std::vector<int> keyTakenFrom;
};

class KeyCapture {
 public:
  // All three must outlive the capture.
  KeyCapture(ProfileEditor& editor, ExtraButtonSampler& sampler, const KeyStateProbe& keys);

  // Never waits on the user: a refusal comes back in the outcome, and the capture's work is done
  // before the caller shows it.
  [[nodiscard]] CaptureOutcome PreTranslate(const CaptureMessage& message);
  void CaptureTick();

 private:
  ProfileEditor& m_editor;
  ExtraButtonSampler& m_sampler;
  const KeyStateProbe& m_keys;
};

}  // namespace quenvar

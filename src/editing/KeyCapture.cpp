#include "editing/KeyCapture.h"

#include <optional>

#include "editing/SlotOrder.h"
#include "profile/KeyCodeTable.h"

namespace quenvar {
namespace {

// Capture values besides the virtual keys of keys. The three mouse buttons have the values of
// their own virtual keys, which the key table's mouse rows carry as their capture codes.
constexpr Byte kCaptureNoKey = 0x00;  // double click on the armed button: empty the slot
constexpr Byte kCaptureLeftButton = kButtonCaptureValues[0];
constexpr Byte kCaptureRightButton = kButtonCaptureValues[1];
constexpr Byte kCaptureMiddleButton = kButtonCaptureValues[2];
constexpr Byte kCaptureButton4 = kButtonCaptureValues[3];
constexpr Byte kCaptureButton5 = kButtonCaptureValues[4];
constexpr Byte kCaptureIgnore = 0xFF;  // no key-table row carries it

// Generic modifier virtual keys and their left and right variants.
constexpr Byte kVkShift = 0x10;
constexpr Byte kVkControl = 0x11;
constexpr Byte kVkMenu = 0x12;  // Alt
constexpr Byte kVkLeftShift = 0xA0;
constexpr Byte kVkRightShift = 0xA1;
constexpr Byte kVkLeftControl = 0xA2;
constexpr Byte kVkRightControl = 0xA3;
constexpr Byte kVkLeftMenu = 0xA4;
constexpr Byte kVkRightMenu = 0xA5;
constexpr Byte kVkEscape = 0x1B;  // no key-table row carries it: it can never be assigned

// The fourth and fifth buttons, the only ones the capture takes from the sampler.
constexpr std::uint8_t kExtraButtons = kButton4 | kButton5;

bool PassesFilter(CaptureKind kind) {
  switch (kind) {
    case CaptureKind::KeyDown:
    case CaptureKind::SystemKeyDown:
    case CaptureKind::LeftButtonDown:
    case CaptureKind::RightButtonDown:
    case CaptureKind::MiddleButtonDown:
    case CaptureKind::LeftDoubleClick:
      return true;
    case CaptureKind::MouseMove:
    case CaptureKind::Other:
      return false;
  }
  return false;
}

}  // namespace

void ModifierKeyState::Update(ModifierSide side, bool down) {
  if (side == ModifierSide::None)
    return;
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(side));
  m_down = static_cast<std::uint8_t>(down ? (m_down | bit) : (m_down & ~bit));
}

bool ModifierKeyState::IsDown(ModifierSide side) const {
  if (side == ModifierSide::None)
    return false;
  return (m_down & (1u << static_cast<unsigned>(side))) != 0;
}

std::uint8_t SidedVirtualKey(std::uint8_t virtualKey, const KeyStateProbe& keys) {
  switch (virtualKey) {
    case kVkShift:
      return keys.LeftShiftDown() ? kVkLeftShift : kVkRightShift;
    case kVkControl:
      return keys.LeftControlDown() ? kVkLeftControl : kVkRightControl;
    case kVkMenu:
      return keys.LeftAltDown() ? kVkLeftMenu : kVkRightMenu;
    default:
      return virtualKey;
  }
}

KeyCapture::KeyCapture(ProfileEditor& editor, ExtraButtonSampler& sampler,
                       const KeyStateProbe& keys)
    : m_editor(editor), m_sampler(sampler), m_keys(keys) {}

CaptureOutcome KeyCapture::PreTranslate(const CaptureMessage& message) {
  CaptureOutcome outcome;
  bool& consumed = outcome.consumed;

  if (message.kind == CaptureKind::MouseMove) {
    // Buttons may overlap; the later slot of kSlotOrder wins, so slot 11 beats every other.
    int hovered = kNoSlot;
    const EditorView& view = m_editor.View();
    for (const int slot : kSlotOrder) {
      if (view.ButtonScreenRect(slot).Contains(message.cursor))
        hovered = slot;
    }
    m_editor.HoverSlot(hovered);
    consumed = true;
  }

  // Space or Enter on a focused slot's button arms it as a click does. Unlike the click it stops
  // here: it must not be taken as the slot's key, nor press the button.
  if (message.kind == CaptureKind::KeyDown && message.pressedSlot != kNoSlot && !message.repeat &&
      m_editor.ArmedSlot() == kNoSlot) {
    if (m_editor.Tab() == 0) {
      outcome.message = kArmF1Refusal;
    } else if (m_editor.ArmSlot(message.pressedSlot)) {
      m_sampler.Resume();
    }
    consumed = true;
    m_sampler.RememberState();
    return outcome;
  }

  if (message.kind == CaptureKind::LeftButtonDown && m_editor.HoveredSlot() != kNoSlot &&
      m_editor.ArmedSlot() == kNoSlot) {
    if (m_editor.Tab() == 0) {
      outcome.message = kArmF1Refusal;
    } else {
      m_editor.ArmHoveredSlot();
      // The sampler was asleep while nothing was armed: the buttons held now are its starting
      // state, so none of them counts as a new press.
      m_sampler.Resume();
      // Falls through as a left button down with 0 ticks, which captures nothing.
    }
  }

  // Esc gives the arming up, as the time-out does: the slot keeps its key. Consumed, so that it
  // goes nowhere else (the main window would close on it).
  if (m_editor.ArmedSlot() != kNoSlot && message.kind == CaptureKind::KeyDown &&
      message.virtualKey == kVkEscape) {
    if (!message.repeat)
      m_editor.Commit();
    consumed = true;
    m_sampler.RememberState();
    return outcome;
  }

  const int armed = m_editor.ArmedSlot();
  if (armed != kNoSlot && ((PassesFilter(message.kind) && !message.repeat) ||
                           m_sampler.NewlyPressed(kExtraButtons) != 0)) {
    const bool onArmedButton = armed == m_editor.HoveredSlot();
    Byte value = kCaptureIgnore;
    if (message.kind == CaptureKind::LeftDoubleClick) {
      value = onArmedButton ? kCaptureNoKey : kCaptureIgnore;
    } else if (message.kind == CaptureKind::LeftButtonDown) {
      value = onArmedButton && m_editor.ArmTicks() > kDoubleClickGuardTicks ? kCaptureLeftButton
                                                                            : kCaptureIgnore;
    } else if (message.kind == CaptureKind::RightButtonDown) {
      value = kCaptureRightButton;
    } else if (message.kind == CaptureKind::MiddleButtonDown) {
      value = kCaptureMiddleButton;
    } else if (m_sampler.NewlyPressed(kButton4) != 0) {
      value = kCaptureButton4;
    } else if (m_sampler.NewlyPressed(kButton5) != 0) {
      value = kCaptureButton5;
    } else {
      // Alt would otherwise go on to the window's menu handling.
      if (message.virtualKey == kVkMenu)
        consumed = true;
      value = SidedVirtualKey(message.virtualKey, m_keys);
    }

    // The key leaves every other slot of this profile; other profiles and modes keep it.
    if (const std::optional<Byte> code = CodeForCapture(value)) {
      const ConstProfileRecord record = m_editor.CurrentRecord();
      for (int other = 0; other < kSlotCount; ++other)
        if (other != armed && *code != kNoKey && record.keyCode(other) == *code)
          outcome.keyTakenFrom.push_back(other);
      outcome.assignedSlot = armed;
      outcome.assignedKey = *code;
      m_editor.AssignKey(armed, *code);
    }
  }

  m_sampler.RememberState();
  return outcome;
}

void KeyCapture::CaptureTick() {
  if (m_editor.ArmTicks() == kArmTicksStopped)
    return;
  if (m_editor.CountArmTick() > kArmTimeoutTicks)
    m_editor.Commit();
}

}  // namespace quenvar

#include "ui/KeyTesterMode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "editing/ExtraButtonSampler.h"
#include "picture/ControllerPicture.h"
#include "ui/Accessibility.h"
#include "ui/CaptureInput.h"
#include "ui/KeyNames.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

constexpr std::uint8_t kExtraButtonBits = kButton4 | kButton5;

// The capture value of a key's release: its side for Shift, Ctrl and Alt, as its press had.
std::uint8_t ReleasedValue(std::uint8_t virtualKey, ModifierSide side) {
  switch (side) {
    case ModifierSide::LeftShift:
      return 0xA0;
    case ModifierSide::RightShift:
      return 0xA1;
    case ModifierSide::LeftControl:
      return 0xA2;
    case ModifierSide::RightControl:
      return 0xA3;
    case ModifierSide::LeftAlt:
      return 0xA4;
    case ModifierSide::RightAlt:
      return 0xA5;
    case ModifierSide::None:
      break;
  }
  return virtualKey;
}

bool Matches(const QKeyEvent& key, const QKeySequence& sequence) {
  if (sequence.isEmpty())
    return false;
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
  return QKeySequence(pressed).matches(sequence) == QKeySequence::ExactMatch;
}

}  // namespace

KeyTesterMode::KeyTesterMode(MappingPage& page, QueuedButtonSource* fallback, bool tickTimer,
                             QObject* parent)
    : QObject(parent), m_page(page), m_fallback(fallback), m_useTimer(tickTimer) {
  m_tick.setInterval(kPageTickPeriod);
  m_tick.setTimerType(Qt::PreciseTimer);
  connect(&m_tick, &QTimer::timeout, this, &KeyTesterMode::OnTick);
  // Installed after the page's filter, so it sees every event first.
  qApp->installEventFilter(this);
}

KeyTesterMode::~KeyTesterMode() {
  qApp->removeEventFilter(this);
}

void KeyTesterMode::SetActive(bool active) {
  if (active == m_active)
    return;
  m_active = active;
  m_tester.ReleaseAll();
  m_keys.ReleaseAll();
  m_unassignable = false;
  if (active) {
    ProfileEditor& editor = m_page.Editor();
    if (editor.ArmedSlot() != kNoSlot)
      editor.Commit();  // disarms; the record is as it was, so no step is recorded
    ExtraButtonSampler& sampler = m_page.Sampler();
    sampler.Resume();
    m_extraButtons = sampler.Current() & kExtraButtonBits;
    if (m_useTimer)
      m_tick.start();
  } else {
    m_tick.stop();
  }
  emit activeChanged(active);
  emit changed();
}

std::array<bool, kSlotCount> KeyTesterMode::Lit() const {
  const ProfileEditor& editor = m_page.Editor();
  return m_tester.Lit(editor.CurrentRecord(), editor.Mode());
}

QString KeyTesterMode::Line(bool spoken) const {
  if (m_unassignable)
    return Tr(kTesterUnassignableText);
  const std::optional<Byte> last = m_tester.Last();
  if (!last)
    return Tr(kTesterIdleText);
  const ProfileEditor& editor = m_page.Editor();
  const int mode = editor.Mode();
  const QString key = DisplayKeyName(*last).trimmed();
  const std::vector<int> inputs = SlotsDrivenBy(editor.CurrentRecord(), *last, mode);
  if (!inputs.empty()) {
    QStringList names;
    for (int slot : inputs)
      names << (spoken ? SpokenLabel(SlotName(slot, mode)) : SlotName(slot, mode));
    return Tr(kTesterDrivesText).arg(key, names.join(QStringLiteral(", ")));
  }
  const std::vector<int> tabs = ProfilesDriving(editor.Working(), *last, mode);
  if (tabs.empty())
    return Tr(kTesterNowhereText).arg(key);
  QStringList profiles;
  for (int tab : tabs)
    profiles << QStringLiteral("F%1").arg(tab + 1);
  return Tr(kTesterElsewhereText).arg(key, profiles.join(QStringLiteral(", ")));
}

void KeyTesterMode::OnTick() {
  if (!m_active)
    return;
  ExtraButtonSampler& sampler = m_page.Sampler();
  sampler.Sample();
  const std::uint8_t now = sampler.Current() & kExtraButtonBits;
  for (const auto& [bit, value] : {std::pair{kButton4, kButtonCaptureValues[3]},
                                   std::pair{kButton5, kButtonCaptureValues[4]}}) {
    if ((now & bit) != 0 && (m_extraButtons & bit) == 0)
      Press(TesterKeyCode(value));
    else if ((now & bit) == 0 && (m_extraButtons & bit) != 0)
      Release(TesterKeyCode(value));
  }
  m_extraButtons = now;
}

bool KeyTesterMode::IsTesterWidget(const QObject* watched) const {
  if (!watched->isWidgetType())
    return false;
  const auto* widget = static_cast<const QWidget*>(watched);
  const auto inside = [widget](const QWidget* area) {
    return area != nullptr && (widget == area || area->isAncestorOf(widget));
  };
  return inside(&m_page) || inside(m_picture.data());
}

void KeyTesterMode::Press(std::optional<Byte> code) {
  m_unassignable = !code.has_value();
  if (code)
    m_tester.Press(*code);
  emit changed();
}

void KeyTesterMode::Release(std::optional<Byte> code) {
  if (code && m_tester.Release(*code))
    emit changed();
}

bool KeyTesterMode::eventFilter(QObject* watched, QEvent* event) {
  if (!m_active)
    return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Every key is the tester's, none a shortcut, but the one that ends the mode.
    if (Matches(*static_cast<QKeyEvent*>(event), m_toggleKey))
      return false;
    event->accept();
    return true;
  }
  // The right button is a button to test, not a menu's: no context menu over the page or the
  // picture opens while the tester runs.
  if (event->type() == QEvent::ContextMenu && IsTesterWidget(watched)) {
    event->accept();
    return true;
  }
  const std::optional<CaptureInput> input =
      ReadCaptureInput(*watched, *event, m_page, m_lastCursor);
  if (!input)
    return false;
  if (event->type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
      SetActive(false);
      return true;
    }
    m_keys.Update(input->modifier, true);
    if (!input->message.repeat)
      Press(TesterKeyCode(SidedVirtualKey(input->message.virtualKey, m_keys)));
    return true;
  }
  if (event->type() == QEvent::KeyRelease) {
    if (input->keyDown == false) {
      // The capture reads presses only; a release is read by the same translation.
      const auto& key = static_cast<const QKeyEvent&>(*event);
      const std::uint8_t virtualKey =
          VirtualKeyOfNative({key.nativeScanCode(), key.nativeVirtualKey()});
      Release(TesterKeyCode(ReleasedValue(virtualKey, input->modifier)));
      m_keys.Update(input->modifier, false);
    }
    return true;
  }
  if (!input->pointer || input->button < 0 || !IsTesterWidget(watched))
    return false;
  if (input->pointer)
    m_lastCursor = input->message.cursor;
  // Taken here, so the page does not see the button: the window-fed source hears it from here.
  if (m_fallback != nullptr)
    m_fallback->Push(input->button, input->buttonDown);
  // The fourth and fifth buttons come from the sampler, as for the capture.
  if (input->button < 3) {
    const std::optional<Byte> code =
        TesterKeyCode(kButtonCaptureValues[static_cast<std::size_t>(input->button)]);
    if (input->buttonDown)
      Press(code);
    else
      Release(code);
  }
  return true;
}

}  // namespace quenvar

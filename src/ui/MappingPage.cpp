#include "ui/MappingPage.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "editing/KeyTranslation.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "ui/DialogFont.h"
#include "ui/ModeLabelTable.h"
#include "ui/QtText.h"
#include "ui/SlotControlTable.h"
#include "ui/WheelGuard.h"

namespace quenvar {
namespace {

template <std::size_t N>
void AddItems(QComboBox* list, const std::array<std::string_view, N>& items) {
  for (std::string_view item : items)
    list->addItem(Utf8(item));
}

// Selects `index`, or nothing when it is outside the list.
void SelectIndex(QComboBox* list, int index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// The buttons a press or release changes in the sampler's set: left, right, middle, back,
// forward are buttons 0..4; others are not tracked.
int SamplerButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 0;
    case Qt::RightButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::BackButton:
      return 3;
    case Qt::ForwardButton:
      return 4;
    default:
      return -1;
  }
}

ScreenPoint ToScreenPoint(QPointF global) {
  const QPoint p = global.toPoint();
  return {p.x(), p.y()};
}

// The platform's own words for a key event; KeyTranslation makes the capture's values of them.
NativeKey NativeKeyOf(const QKeyEvent& key) {
  return {key.nativeScanCode(), key.nativeVirtualKey()};
}

// Alt itself, F10 and keys pressed with Alt are system keys: the capture takes Alt (left or right)
// out of the window's menu handling, and F10 would otherwise open the menu bar.
bool IsSystemKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Alt || key.key() == Qt::Key_AltGr || key.key() == Qt::Key_F10 ||
         (key.modifiers() & Qt::AltModifier) != 0;
}

// The capture's view of an input event; none for events that are not input. A double click
// arrives as press, release, double click, release, so the double click stands in for the
// second press; only the left button has a double-click kind of its own (a double click on the
// armed button empties the slot).
std::optional<CaptureMessage> ToCaptureMessage(const QEvent& event, ScreenPoint lastCursor) {
  switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      CaptureMessage message{CaptureKind::Other, ToScreenPoint(mouse.globalPosition()), 0};
      if (event.type() == QEvent::MouseMove) {
        message.kind = CaptureKind::MouseMove;
      } else if (event.type() == QEvent::MouseButtonPress) {
        if (mouse.button() == Qt::LeftButton)
          message.kind = CaptureKind::LeftButtonDown;
        if (mouse.button() == Qt::RightButton)
          message.kind = CaptureKind::RightButtonDown;
        if (mouse.button() == Qt::MiddleButton)
          message.kind = CaptureKind::MiddleButtonDown;
      } else if (event.type() == QEvent::MouseButtonDblClick) {
        if (mouse.button() == Qt::LeftButton)
          message.kind = CaptureKind::LeftDoubleClick;
      }
      return message;
    }
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      return CaptureMessage{IsSystemKey(key) ? CaptureKind::SystemKeyDown : CaptureKind::KeyDown,
                            lastCursor, VirtualKeyOfNative(NativeKeyOf(key))};
    }
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      return CaptureMessage{CaptureKind::Other, lastCursor, 0};
    default:
      return std::nullopt;
  }
}

}  // namespace

MappingPage::MappingPage(QWidget* tabStrip, MessagePresenter& messages,
                         std::unique_ptr<ButtonEventSource> source, QueuedButtonSource* fallback,
                         bool tickTimer)
    : QWidget(tabStrip),
      m_messages(messages),
      m_sampler(std::move(source)),
      m_fallback(fallback),
      m_useTickTimer(tickTimer) {
  setVisible(false);
  setFont(DialogFont());
  // White behind the controls; the group captions take their background from here too.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // The menu of the main window must not open over the page, where the right button assigns.
  setContextMenuPolicy(Qt::PreventContextMenu);
  SetUpControls();
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
    if (s != Qt::ApplicationActive) {
      m_keys.ReleaseAll();
      m_captureKeyHeld = false;  // its release goes elsewhere
    }
  });
}

MappingPage::~MappingPage() {
  qApp->removeEventFilter(this);
}

void MappingPage::SetUpControls() {
  // The controls, bound by the slot table.
  m_controls = BuildControls(this, kPageTemplate.controls, BaseUnitsOf(font()));
  BindControls();
  m_tooltips.Watch(this, m_assignButtons);
  // Moves reach a widget only with tracking on, and the capture needs every one.
  setMouseTracking(true);
  for (QWidget* child : findChildren<QWidget*>())
    child->setMouseTracking(true);

  // The editor starts from the factory set; its Commit applies the F1 lock and asks for the first
  // redraw, which starts the page tick.
  ApplyModeLabels(0);
  m_editor.Start();
  m_session.Start(m_editor.Set());
  // The selectors' items; none is selected until the first redraw.
  FillSelectors();
  // The sampler; without a mouse source the fourth and fifth buttons are simply not seen.
  m_sampler.Init();
  // Labels 1078 and 1083 one pixel smaller than the others, so their longer texts fit.
  m_labelFont = SmallLabelFont();
  for (int id : {kIdModeLabelCross, kIdModeLabelSquare})
    if (QWidget* label = m_controls.Control(id))
      label->setFont(m_labelFont);

  ConnectControls();
}

void MappingPage::BindControls() {
  for (const auto& row : kSlotControlTable) {
    const auto slot = static_cast<std::size_t>(row.slot);
    m_assignButtons[slot] = m_controls.Get<QPushButton>(row.buttonId);
    if (row.turboId != 0)
      m_turboLists[slot] = m_controls.Get<QComboBox>(row.turboId);
  }
  m_sensitivityList = m_controls.Get<QComboBox>(kIdSensitivitySelector);
  m_deadZoneList = m_controls.Get<QComboBox>(kIdDeadZoneSelector);
  m_yAxisList = m_controls.Get<QComboBox>(kIdYAxisSelector);
  m_stickList = m_controls.Get<QComboBox>(kIdStickSelector);
  m_clearButton = m_controls.Get<QPushButton>(kClearButtonId);
}

void MappingPage::FillSelectors() {
  for (const auto& row : kSlotControlTable)
    if (row.turboId != 0)
      AddItems(m_turboLists[static_cast<std::size_t>(row.slot)], kTurboItems);
  AddItems(m_stickList, kStickItems);
  AddItems(m_yAxisList, kYAxisItems);
  AddItems(m_deadZoneList, kLevelItems);
  AddItems(m_sensitivityList, kLevelItems);
  auto* wheelGuard = new WheelGuard(this);
  for (QComboBox* list : findChildren<QComboBox*>()) {
    list->setCurrentIndex(-1);
    wheelGuard->Guard(list);
  }
}

void MappingPage::ConnectControls() {
  // `activated` comes only from the user's choice, never from a selection the redraw sets.
  connect(m_clearButton, &QPushButton::clicked, this, [this] {
    if (const std::optional<EditorMessage> refusal = m_editor.ClearProfile())
      ShowEditorMessage(*refusal);
  });
  connect(m_controls.Get<QPushButton>(kDefaultButtonId), &QPushButton::clicked, this,
          [this] { m_editor.RestoreDefaultProfile(); });
  connect(m_stickList, &QComboBox::activated, this, [this](int i) { m_editor.SetStick(i); });
  connect(m_yAxisList, &QComboBox::activated, this, [this](int i) { m_editor.SetYDirection(i); });
  connect(m_deadZoneList, &QComboBox::activated, this, [this](int i) { m_editor.SetDeadZone(i); });
  connect(m_sensitivityList, &QComboBox::activated, this,
          [this](int i) { m_editor.SetSensitivity(i); });
  for (const auto& row : kSlotControlTable) {
    if (row.turboId == 0)
      continue;
    const int slot = row.slot;
    connect(m_turboLists[static_cast<std::size_t>(slot)], &QComboBox::activated, this,
            [this, slot](int i) { m_editor.SetTurbo(slot, i); });
  }
}

QPushButton* MappingPage::AssignmentButton(int slot) const {
  if (slot < 0 || slot >= kSlotCount)
    return nullptr;
  return m_assignButtons[static_cast<std::size_t>(slot)];
}

void MappingPage::ApplyModeLabels(int mode) {
  for (const auto& row : kModeLabelTable)
    if (auto* label = m_controls.Get<QLabel>(row.labelId))
      label->setText(Utf8(SlotLabel(row.slot, mode)));
}

void MappingPage::RedrawPage() {
  const ConstProfileRecord record = m_editor.CurrentRecord();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QPushButton* button = m_assignButtons[static_cast<std::size_t>(slot)];
    // Where the touch pad does not exist its button shows nothing, armed or not.
    if (!SlotExistsInMode(slot, m_editor.Mode())) {
      button->setText(QString());
      continue;
    }
    if (slot == m_editor.ArmedSlot()) {
      button->setText(Utf8(kArmedButtonText));
    } else {
      const auto name = NameOf(record.keyCode(slot));
      button->setText(name ? QString::fromUtf16(name->data(), qsizetype(name->size())) : QString());
    }
    // The slot's turbo selector, where it has one, shows its turbo byte; 3 shows nothing.
    if (QComboBox* turbo = m_turboLists[static_cast<std::size_t>(slot)])
      SelectIndex(turbo, record.turbo(slot) & 3);
  }
  SelectIndex(m_stickList, record.rightStick() ? 1 : 0);
  SelectIndex(m_yAxisList, record.invertY() ? 1 : 0);
  // A dead zone or sensitivity without a level selects nothing.
  SelectIndex(m_deadZoneList, DeadZoneLevel(record.deadZone()).value_or(0) - 1);
  SelectIndex(m_sensitivityList, record.sensitivity() - 1);
}

void MappingPage::OnPageTick() {
  if (!PassToCapture({CaptureKind::Other, m_lastCursor, 0})) {
    // The mice are read only while a slot waits for a key; arming takes up the buttons held.
    if (m_editor.ArmedSlot() != kNoSlot)
      m_sampler.Sample();
    m_capture.CaptureTick();
    if (m_editor.TakeRedrawRequest())
      RedrawPage();
  }
  // Nothing armed and nothing to redraw: the tick sleeps until the editor wakes it.
  if (!m_editor.NeedsTicks() && m_tickTimerId != 0) {
    killTimer(m_tickTimerId);
    m_tickTimerId = 0;
  }
}

void MappingPage::WakeTick() {
  if (m_useTickTimer && m_tickTimerId == 0)
    m_tickTimerId = startTimer(kPageTickPeriod, Qt::PreciseTimer);
}

void MappingPage::SetAssignmentControlsEnabled(bool enabled) {
  // A disabled push button would swallow the presses over it; made transparent, they reach the
  // page beneath, where the capture sees them (and refuses the arming on F1).
  const auto apply = [enabled](QWidget* control) {
    control->setEnabled(enabled);
    control->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
  };
  for (const auto& row : kSlotControlTable)
    apply(m_assignButtons[static_cast<std::size_t>(row.slot)]);
  apply(m_clearButton);
}

void MappingPage::SetChanged(const ProfileSet& set, int tab, int mode) {
  m_session.OnSetChanged(set, {tab, mode});
}

void MappingPage::ShowEditorMessage(const EditorMessage& message) {
  m_messages.Show(this, Utf8(message.text), Utf8(message.caption));
}

ScreenRect MappingPage::ButtonScreenRect(int slot) const {
  const QPushButton* button = AssignmentButton(slot);
  if (button == nullptr)
    return {};
  const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height()};
}

void MappingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void MappingPage::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc while a page control has the focus neither hide the page nor reach the main
  // window, which would close on Esc.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void MappingPage::timerEvent(QTimerEvent* event) {
  if (m_tickTimerId != 0 && event->timerId() == m_tickTimerId) {
    OnPageTick();
    return;
  }
  QWidget::timerEvent(event);
}

bool MappingPage::IsPageWidget(const QWidget* widget) const {
  return widget == this || isAncestorOf(widget);
}

bool MappingPage::KeysBelongToCapture() const {
  return m_editor.ArmedSlot() != kNoSlot || m_captureKeyHeld;
}

bool MappingPage::eventFilter(QObject* watched, QEvent* event) {
  // Before a key press is delivered the window's shortcuts (undo, redo) may take it; accepted
  // here, it is delivered as a key instead and reaches the capture.
  if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
      KeysBelongToCapture()) {
    event->accept();
    return true;
  }
  // An application-wide filter sees an input event once for its window and again for every
  // widget it propagates to; only the first widget delivery is spontaneous.
  if (!watched->isWidgetType() || !event->spontaneous())
    return false;
  auto* widget = static_cast<QWidget*>(watched);

  // Anywhere in the program: the modifier keys' sides and, for the fallback source, the buttons.
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (!(event->type() == QEvent::KeyRelease && key->isAutoRepeat())) {
        m_keys.Update(ModifierOfNative(NativeKeyOf(*key)), event->type() == QEvent::KeyPress);
        m_captureKeyHeld = event->type() == QEvent::KeyPress && KeysBelongToCapture();
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      const int button = SamplerButton(static_cast<const QMouseEvent*>(event)->button());
      if (m_fallback != nullptr && button >= 0)
        m_fallback->Push(button, event->type() != QEvent::MouseButtonRelease);
      break;
    }
    default:
      break;
  }

  if (!IsPageWidget(widget))
    return false;
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonRelease)
    m_lastCursor = ToScreenPoint(static_cast<const QMouseEvent*>(event)->globalPosition());
  const auto message = ToCaptureMessage(*event, m_lastCursor);
  if (!message)
    return false;
  ++m_inputMessagesSeen;
  return PassToCapture(*message);
}

bool MappingPage::PassToCapture(const CaptureMessage& message) {
  // The capture's refusal is shown once the capture has returned. Its box runs a nested loop, and
  // the page tick goes on meanwhile: what arrives then is handled without passing the capture,
  // so no second refusal opens over the first; the capture resumes once the box is closed.
  if (m_showingCaptureMessage)
    return false;
  const CaptureOutcome outcome = m_capture.PreTranslate(message);
  if (outcome.message) {
    m_showingCaptureMessage = true;
    ShowEditorMessage(*outcome.message);
    m_showingCaptureMessage = false;
  }
  return outcome.consumed;
}

}  // namespace quenvar

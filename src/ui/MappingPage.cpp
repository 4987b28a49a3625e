#include "ui/MappingPage.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "editing/KeyTranslation.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "ui/CaptureInput.h"
#include "ui/DialogFont.h"
#include "ui/GroupBox.h"
#include "ui/KeyNames.h"
#include "ui/ModeLabelTable.h"
#include "ui/QtText.h"
#include "ui/SlotControlTable.h"
#include "ui/WheelGuard.h"

namespace quenvar {
namespace {

constexpr int kKeyCodeCount = 256;  // every value of a slot's key byte

// A frame over a button, in the palette's highlight, the button's face tinted with it: the slot
// whose key was just taken. Mouse input goes through it.
class TakenKeyMark final : public QWidget {
 public:
  explicit TakenKeyMark(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  static constexpr int kWidth = 3;  // pixels of frame around the button

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(60);
    painter.fillRect(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth), tint);
    QPen pen(palette().color(QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int inset = kWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
  }
};

// The blank first item of a turbo selector ("no rapid fire") as a screen reader says it.
constexpr std::string_view kNoTurboSpoken = QT_TRANSLATE_NOOP("Quenvar", "連射なし");

template <std::size_t N>
void AddItems(QComboBox* list, const std::array<std::string_view, N>& items) {
  for (std::string_view item : items)
    list->addItem(Tr(item));
}

// Selects `index`, or nothing when it is outside the list.
void SelectIndex(QComboBox* list, int index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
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
  m_tickTimer.setTimerType(Qt::PreciseTimer);
  m_tickTimer.setInterval(kPageTickPeriod);
  connect(&m_tickTimer, &QTimer::timeout, this, &MappingPage::OnPageTick);
  setVisible(false);
  setFont(DialogFont());
  // The page is a sheet like an edit box's: the palette's Base behind its Text, white behind
  // black on a light desktop and light on dark on a dark one. Roles, not colours, so the page
  // follows whatever palette the application has now or gets later; its labels and group
  // captions take the same pair (SetUpControls).
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  // The menu of the main window must not open over the page, where the right button assigns.
  setContextMenuPolicy(Qt::PreventContextMenu);
  InstallAccessibleInterfaces();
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
  for (QLabel* label : findChildren<QLabel*>())
    label->setForegroundRole(foregroundRole());
  // Moves reach a widget only with tracking on, and the capture needs every one.
  setMouseTracking(true);
  for (QWidget* child : findChildren<QWidget*>())
    child->setMouseTracking(true);

  // The editor starts from the factory set; its Commit applies the F1 lock and asks for the first
  // redraw, which starts the page tick.
  ApplyModeLabels(0);
  m_editor.Start();
  m_session.Start(m_editor.Set());
  m_session.SetListener([this] { emit HistoryChanged(); });
  // The selectors' items; none is selected until the first redraw.
  FillSelectors();
  // The sampler; without a mouse source the fourth and fifth buttons are simply not seen.
  m_sampler.Init();
  // The two mode labels with the longest texts one pixel smaller than the others, so they fit.
  m_labelFont = SmallLabelFont();
  for (int id : {kIdModeLabelCross, kIdModeLabelSquare})
    if (QWidget* label = m_controls.Control(id))
      label->setFont(m_labelFont);
  MakeRoomForTexts();

  ConnectControls();

  m_keyTakenMark = new TakenKeyMark(this);
  m_keyTakenTimer.setSingleShot(true);
  m_keyTakenTimer.setInterval(kKeyTakenNoticeTime);
  connect(&m_keyTakenTimer, &QTimer::timeout, this, &MappingPage::EndKeyTakenNotice);
}

void MappingPage::MakeRoomForTexts() {
  // Beyond what the controls show now: the mode labels' texts in every mode, and on the
  // assignment buttons every key name and the armed text. The buttons share one font, so the
  // widest of those texts is the only one that can want more room.
  const QFontMetrics buttonMetrics(m_assignButtons.front()->font());
  QString widestButtonText = Tr(kArmedButtonText);
  QStringList names = LegendNamesToMakeRoomFor();
  for (int code = 0; code < kKeyCodeCount; ++code)
    names << DisplayKeyName(static_cast<Byte>(code));
  // Each text measured once: shaping a text is what this costs, at every start.
  names.removeDuplicates();
  int widest = buttonMetrics.horizontalAdvance(widestButtonText);
  for (const QString& name : names) {
    if (name.isEmpty())
      continue;
    const int width = buttonMetrics.horizontalAdvance(name);
    if (width > widest) {
      widest = width;
      widestButtonText = name;
    }
  }
  const auto moreTexts = [&](const BuiltControl& control) {
    QStringList texts;
    for (const auto& row : kModeLabelTable)
      if (row.labelId == control.row->id)
        for (int mode = 0; mode < kModeCount; ++mode)
          texts << Tr(SlotLabel(row.slot, mode));
    if (std::ranges::find(m_assignButtons, control.widget) != m_assignButtons.end())
      texts << widestButtonText;
    return texts;
  };
  m_widenings = WideningsFor(m_controls, moreTexts);
  ApplyWidenings(m_controls, m_widenings);
}

void MappingPage::BindControls() {
  for (const auto& row : kSlotControlTable) {
    const auto slot = static_cast<std::size_t>(row.slot);
    m_assignButtons[slot] = m_controls.Get<QPushButton>(row.buttonId);
    if (row.turboId != 0)
      m_turboLists[slot] = m_controls.Get<QComboBox>(row.turboId);
  }
  for (const auto& row : kSlotControlTable) {
    QPushButton* button = m_assignButtons[static_cast<std::size_t>(row.slot)];
    if (QLabel* label = LabelBefore(m_controls, button)) {
      m_slotLabels[static_cast<std::size_t>(row.slot)] = label;
      label->setBuddy(button);
    }
  }
  m_sensitivityList = m_controls.Get<QComboBox>(kIdSensitivitySelector);
  m_deadZoneList = m_controls.Get<QComboBox>(kIdDeadZoneSelector);
  m_yAxisList = m_controls.Get<QComboBox>(kIdYAxisSelector);
  m_stickList = m_controls.Get<QComboBox>(kIdStickSelector);
  m_clearButton = m_controls.Get<QPushButton>(kClearButtonId);
}

void MappingPage::FillSelectors() {
  for (const auto& row : kSlotControlTable)
    if (row.turboId != 0) {
      QComboBox* turbo = m_turboLists[static_cast<std::size_t>(row.slot)];
      AddItems(turbo, kTurboItems);
      turbo->setItemData(0, Tr(kNoTurboSpoken), Qt::AccessibleTextRole);
    }
  AddItems(m_stickList, kStickItems);
  AddItems(m_yAxisList, kYAxisItems);
  AddItems(m_deadZoneList, kLevelItems);
  AddItems(m_sensitivityList, kLevelItems);
  // Which end of the levels is which.
  m_deadZoneList->setToolTip(Tr(kDeadZoneTip));
  m_sensitivityList->setToolTip(Tr(kSensitivityTip));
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
    if (auto* label = m_controls.Get<QLabel>(row.labelId)) {
      label->setText(Tr(SlotLabel(row.slot, mode)));
      label->setAccessibleName(SpokenLabel(label->text()));
    }
  // A button that shows nothing in this mode is no stop for Tab either.
  for (int slot = 0; slot < kSlotCount; ++slot)
    m_assignButtons[static_cast<std::size_t>(slot)]->setFocusPolicy(
        SlotExistsInMode(slot, mode) ? Qt::StrongFocus : Qt::NoFocus);
  NameSelectors();
}

void MappingPage::NameSelectors() {
  const auto joined = [](const QStringList& words) {
    QStringList present;
    for (const QString& word : words)
      if (!word.isEmpty())
        present << word;
    return present.join(QLatin1Char(' '));
  };
  for (const auto& row : kSlotControlTable) {
    QComboBox* turbo = m_turboLists[static_cast<std::size_t>(row.slot)];
    const QLabel* label = m_slotLabels[static_cast<std::size_t>(row.slot)];
    if (turbo == nullptr || label == nullptr)
      continue;
    const GroupBox::CaptionParts group = GroupBox::SplitCaption(GroupCaptionAround(*turbo));
    turbo->setAccessibleName(joined({group.left, SpokenLabel(label->text()), group.right}));
  }
  for (QComboBox* option : {m_stickList, m_yAxisList, m_deadZoneList, m_sensitivityList}) {
    QLabel* label = LabelBefore(m_controls, option);
    if (label == nullptr)
      continue;
    label->setBuddy(option);
    option->setAccessibleName(joined(
        {GroupBox::SplitCaption(GroupCaptionAround(*option)).left, LabelAsName(label->text())}));
  }
}

int MappingPage::SlotOfButton(const QAbstractButton& button) const {
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (m_assignButtons[static_cast<std::size_t>(slot)] == &button)
      return slot;
  return kNoSlot;
}

QString MappingPage::AccessibleSlotName(const QAbstractButton& button) {
  const int slot = SlotOfButton(button);
  if (slot == kNoSlot)
    return {};
  QStringList words{GroupBox::SplitCaption(GroupCaptionAround(button)).left};
  if (const QLabel* label = m_slotLabels[static_cast<std::size_t>(slot)];
      label != nullptr && !label->text().isEmpty())
    words << SpokenLabel(label->text());
  QString name = words.join(QLatin1Char(' '));
  if (!button.text().isEmpty())
    name += QStringLiteral(": ") + button.text();
  return name;
}

QString MappingPage::AccessibleSlotDescription(const QAbstractButton& button) {
  const int slot = SlotOfButton(button);
  if (slot == kNoSlot)
    return {};
  // The button's tooltip is brought up to date too, so that both say the same.
  m_tooltips.Refresh();
  if (!m_keyTakenNotice.isEmpty() && std::ranges::find(m_noticeSlots, slot) != m_noticeSlots.end())
    return m_keyTakenNotice + QLatin1Char('\n') + button.toolTip();
  return button.toolTip();
}

QString MappingPage::SlotNameForNotice(int slot) const {
  const QLabel* label = m_slotLabels[static_cast<std::size_t>(slot)];
  const QString group = GroupBox::SplitCaption(GroupCaptionAround(*AssignmentButton(slot))).left;
  if (label == nullptr || label->text().isEmpty())
    return group;
  const QString spoken = SpokenLabel(label->text());
  for (int other = 0; other < kSlotCount; ++other) {
    const QLabel* otherLabel = m_slotLabels[static_cast<std::size_t>(other)];
    if (other != slot && otherLabel != nullptr && otherLabel->text() == label->text())
      return group + QLatin1Char(' ') + spoken;
  }
  return spoken;
}

void MappingPage::TellKeyTaken(const CaptureOutcome& outcome) {
  QStringList lines;
  for (int slot : outcome.keyTakenFrom) {
    QString line = Tr(kKeyTakenText);
    line.replace(QLatin1String("%1"), SlotNameForNotice(slot));
    line.replace(QLatin1String("%2"), DisplayKeyName(outcome.assignedKey));
    lines << line;
  }
  m_keyTakenNotice = lines.join(QLatin1Char('\n'));
  m_noticeSlots = outcome.keyTakenFrom;
  m_noticeSlots.insert(m_noticeSlots.begin(), outcome.assignedSlot);

  const QPushButton* lost = AssignmentButton(outcome.keyTakenFrom.front());
  const int w = TakenKeyMark::kWidth;
  m_keyTakenMark->setGeometry(lost->geometry().adjusted(-w, -w, w, w));
  m_keyTakenMark->show();
  m_keyTakenMark->raise();
  m_keyTakenTimer.start();
  for (int slot : m_noticeSlots) {
    QAccessibleEvent changed(AssignmentButton(slot), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void MappingPage::EndKeyTakenNotice() {
  m_keyTakenMark->hide();
  m_keyTakenNotice.clear();
  const std::vector<int> told = std::exchange(m_noticeSlots, {});
  for (int slot : told) {
    QAccessibleEvent changed(AssignmentButton(slot), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void MappingPage::PressSlotButton(QAbstractButton& button) {
  const int slot = SlotOfButton(button);
  if (slot == kNoSlot)
    return;
  button.setFocus(Qt::OtherFocusReason);
  // As Space on the focused button; with a value no key carries, so that it assigns nothing
  // while a slot is armed already.
  PassToCapture({CaptureKind::KeyDown, m_lastCursor, kUnmappedKey, slot, false});
}

void MappingPage::ShowSlotMenu(QAbstractButton& button) {
  const int slot = SlotOfButton(button);
  if (slot != kNoSlot)
    OpenSlotMenu(slot, button.mapToGlobal(QPoint(0, button.height())));
}

bool MappingPage::TakeContextMenuRequest(QWidget& target, const QContextMenuEvent& request) {
  if (!IsPageWidget(&target))
    return false;
  // Over a locked (disabled) button the request comes to the page itself: the hovered slot's.
  int slot = kNoSlot;
  if (auto* button = qobject_cast<QAbstractButton*>(&target))
    slot = SlotOfButton(*button);
  else if (&target == this && request.reason() == QContextMenuEvent::Mouse)
    slot = m_editor.HoveredSlot();
  if (slot == kNoSlot)
    return false;
  // While a slot waits, the right button, the menu key and Shift are keys to assign; the request
  // that follows one of them, or comes while armed, opens nothing.
  if (m_editor.ArmedSlot() != kNoSlot || m_captureKeyHeld || m_captureButtonHeld ||
      (request.reason() == QContextMenuEvent::Mouse && m_captureButtonJustReleased))
    return true;
  const QPushButton* button = AssignmentButton(slot);
  OpenSlotMenu(slot, request.reason() == QContextMenuEvent::Mouse
                         ? request.globalPos()
                         : button->mapToGlobal(QPoint(0, button->height())));
  return true;
}

void MappingPage::OpenSlotMenu(int slot, const QPoint& globalAt) {
  if (m_slotMenu == nullptr) {
    m_slotMenu = new QMenu(this);
    connect(m_slotMenu->addAction(Tr(kRemoveAssignmentText)), &QAction::triggered, this,
            [this] { RemoveAssignment(m_menuSlot); });
    m_cancelAction = m_slotMenu->addAction(Tr(kCancelArmingText));
    connect(m_cancelAction, &QAction::triggered, this, [this] {
      if (m_editor.ArmedSlot() != kNoSlot)
        m_editor.Commit();  // as Esc: the slot keeps its key
    });
  }
  m_menuSlot = slot;
  m_cancelAction->setVisible(m_editor.ArmedSlot() != kNoSlot);
  m_slotMenu->popup(globalAt);
}

void MappingPage::RemoveAssignment(int slot) {
  if (slot == kNoSlot)
    return;
  if (m_editor.Tab() == 0) {
    ShowEditorMessage(kArmF1Refusal);
    return;
  }
  // As a double click on the armed button: the no-key code, committed as one step.
  m_editor.AssignKey(slot, kNoKey);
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
      button->setText(Tr(kArmedButtonText));
    } else {
      button->setText(KeyNameOnButton(record.keyCode(slot)));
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
  emit Redrawn();
}

void MappingPage::ClickSlot(int slot, bool doubleClick) {
  QPushButton* button = AssignmentButton(slot);
  if (button == nullptr || m_showingCaptureMessage)
    return;
  const ScreenRect rect = ButtonScreenRect(slot);
  const ScreenPoint over{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (button->isEnabled())
    button->setFocus(Qt::MouseFocusReason);
  PassToCapture({CaptureKind::MouseMove, over, 0});
  PassToCapture(
      {doubleClick ? CaptureKind::LeftDoubleClick : CaptureKind::LeftButtonDown, over, 0});
  // The pointer is where it really is again for the next hit test.
  PassToCapture({CaptureKind::MouseMove, m_lastCursor, 0});
}

void MappingPage::OnPageTick() {
  if (!PassToCapture({CaptureKind::Other, m_lastCursor, 0})) {
    // The mice are read only while a slot waits for a key; arming takes up the buttons held.
    if (m_editor.ArmedSlot() != kNoSlot)
      m_sampler.Sample();
    m_capture.CaptureTick();
    RedrawIfPending();
  }
  // Nothing armed and nothing to redraw: the tick sleeps until the editor wakes it.
  if (!m_editor.NeedsTicks())
    m_tickTimer.stop();
}

void MappingPage::RedrawIfPending() {
  if (m_editor.TakeRedrawRequest())
    RedrawPage();
}

void MappingPage::WakeTick() {
  if (!m_useTickTimer)
    return;
  if (!m_tickTimer.isActive())
    m_tickTimer.start();
  // A commit shows as soon as the event that made it has been handled, not a tick later; the
  // commits of one event share one redraw.
  if (m_editor.RedrawPending() && !m_redrawQueued) {
    m_redrawQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_redrawQueued = false;
          RedrawIfPending();
        },
        Qt::QueuedConnection);
  }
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
  QString text = Tr(message.text);
  // The refusal on F1 says where to go instead.
  if (message == kArmF1Refusal)
    text += QStringLiteral("\n") + Tr(kFirstStartHintText);
  m_messages.Show(this, text, TrCaption(message.caption));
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
  painter.fillRect(rect(), palette().color(backgroundRole()));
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

bool MappingPage::IsPageWidget(const QWidget* widget) const {
  return widget == this || isAncestorOf(widget);
}

bool MappingPage::KeysBelongToCapture() const {
  return m_editor.ArmedSlot() != kNoSlot || m_captureKeyHeld;
}

bool MappingPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu && watched->isWidgetType())
    return TakeContextMenuRequest(*static_cast<QWidget*>(watched),
                                  *static_cast<const QContextMenuEvent*>(event));
  const std::optional<CaptureInput> input =
      ReadCaptureInput(*watched, *event, *this, m_lastCursor, m_assignButtons);
  if (!input || !TakeInput(*input))
    return false;
  event->accept();  // taken: for a shortcut's look this makes the press a key again
  return true;
}

bool MappingPage::TakeInput(const CaptureInput& input) {
  // Before a key press is delivered the window's shortcuts may take it: not while a slot waits.
  if (input.beforeShortcuts)
    return KeysBelongToCapture();
  // Anywhere in the program: the modifier keys' sides and, for the fallback source, the buttons.
  if (input.keyDown) {
    m_keys.Update(input.modifier, *input.keyDown);
    m_captureKeyHeld = *input.keyDown && KeysBelongToCapture();
  }
  const bool captureButtonWasHeld = m_captureButtonHeld;
  if (input.button >= 0)
    m_captureButtonHeld =
        input.buttonDown && (m_editor.ArmedSlot() != kNoSlot || m_captureButtonHeld);
  m_captureButtonJustReleased = captureButtonWasHeld && !m_captureButtonHeld;
  if (m_fallback != nullptr && input.button >= 0)
    m_fallback->Push(input.button, input.buttonDown);
  if (!input.forPage)
    return false;
  if (input.pointer)
    m_lastCursor = input.message.cursor;
  ++m_inputMessagesSeen;
  return PassToCapture(input.message);
}

bool MappingPage::PassToCapture(const CaptureMessage& message) {
  // The capture's refusal is shown once the capture has returned. Its box runs a nested loop, and
  // the page tick goes on meanwhile: what arrives then is handled without passing the capture,
  // so no second refusal opens over the first; the capture resumes once the box is closed.
  if (m_showingCaptureMessage)
    return false;
  const CaptureOutcome outcome = m_capture.PreTranslate(message);
  if (!outcome.keyTakenFrom.empty())
    TellKeyTaken(outcome);
  if (outcome.message) {
    m_showingCaptureMessage = true;
    ShowEditorMessage(*outcome.message);
    m_showingCaptureMessage = false;
  }
  return outcome.consumed;
}

}  // namespace quenvar

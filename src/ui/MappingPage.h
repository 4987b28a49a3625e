// The mapping page (kPageTemplate): one profile record laid out like a game pad, inside the main
// window's tab strip. It owns the editor and is its view, runs the 15 ms page tick and hands
// every input event bound for it or one of its controls to the key capture before dispatch.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <QFont>
#include <QTimer>
#include <QWidget>

#include "editing/EditSession.h"
#include "editing/ExtraButtonSampler.h"
#include "editing/KeyCapture.h"
#include "editing/ProfileEditor.h"
#include "editing/QueuedButtonSource.h"
#include "ui/Accessibility.h"
#include "ui/DialogBuilder.h"
#include "ui/KeyUsageTooltips.h"
#include "ui/UiServices.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace quenvar {

struct CaptureInput;

inline constexpr std::chrono::milliseconds kPageTickPeriod{15};
inline constexpr std::string_view kArmedButtonText = QT_TRANSLATE_NOOP("Quenvar", "キー入力");
// When an assignment takes the key off another slot: that slot's button stays marked, and the
// notice stays in the descriptions of both buttons, this long. %1 names the slot that lost the
// key, %2 the key (the English text says it).
inline constexpr std::chrono::milliseconds kKeyTakenNoticeTime{3000};
inline constexpr std::string_view kKeyTakenText =
    QT_TRANSLATE_NOOP("Quenvar", "%1 の割り当てを外しました");
// The entries of a slot's context menu.
inline constexpr std::string_view kRemoveAssignmentText =
    QT_TRANSLATE_NOOP("Quenvar", "割り当てを解除");
inline constexpr std::string_view kCancelArmingText = QT_TRANSLATE_NOOP("Quenvar", "キャンセル");
// The dead-zone and sensitivity selectors' tooltips.
inline constexpr std::string_view kDeadZoneTip = QT_TRANSLATE_NOOP(
    "Quenvar",
    "マウスを動かしてからスティックが動き出すまでの遊び: 1 が最も小さく、9 が最も大きい。");
inline constexpr std::string_view kSensitivityTip = QT_TRANSLATE_NOOP(
    "Quenvar", "マウスの動きに対するスティックの速さ: 1 が最も遅く、9 が最も速い。");
// The way out of the locked F1: the line over the page at the first start, and the line the
// F1 refusal adds under the design's text.
inline constexpr std::string_view kFirstStartHintText = QT_TRANSLATE_NOOP(
    "Quenvar",
    "F1はQuenvarの固定プロファイルです。F2〜F12を選び、入力のボタンをクリックしてキーを押して"
    "ください。");

// Items of the dead-zone and sensitivity selectors (the others: profile/SlotLabels.h); the item
// index is the level less one.
inline constexpr std::array<std::string_view, 9> kLevelItems = {"1", "2", "3", "4", "5",
                                                                "6", "7", "8", "9"};

class MappingPage final : public QWidget, public EditorView, public SlotButtonInfo {
  Q_OBJECT

 public:
  // `source` feeds the extra-button sampler; when it is the window-fed fallback, `fallback`
  // points at it (owned by `source`) and the page pushes the mouse buttons it sees into it.
  // `messages` must outlive the page. The page runs its set-up at once (SetUpControls) and stays
  // hidden until the main window has placed it. The page tick runs only while the editor needs
  // it (a slot armed, a redraw pending), and a redraw asked for also runs as soon as the event
  // loop is back, ahead of the tick. Without `tickTimer` neither runs by itself: the caller
  // (tests) calls OnPageTick.
  MappingPage(QWidget* tabStrip, MessagePresenter& messages,
              std::unique_ptr<ButtonEventSource> source, QueuedButtonSource* fallback,
              bool tickTimer = true);
  ~MappingPage() override;

  ProfileEditor& Editor() { return m_editor; }
  const ProfileEditor& Editor() const { return m_editor; }
  // The undo history and sync point of the editor's set; it records from the end of set-up.
  EditSession& Session() { return m_session; }
  const BuiltDialog& Controls() const { return m_controls; }
  // The strips let into the page's layout so that every text fits (DialogBuilder.h), in the
  // page's coordinates; the main window lets them into its own layout around the page.
  const std::vector<Widening>& Widenings() const { return m_widenings; }
  QPushButton* AssignmentButton(int slot) const;
  ExtraButtonSampler& Sampler() { return m_sampler; }

  // Sets the labels of kModeLabelTable to the texts of `mode`.
  void ApplyModeLabels(int mode);
  // Refreshes the 37 buttons and 15 selectors from the editor. Selections set here raise no
  // edit: the selectors edit only on the user's choice.
  void RedrawPage();
  // Redraws now if the editor asked for it, as the next tick would: before a box opens over the
  // page, so that it shows what the box reports.
  void RedrawIfPending();
  // The page tick: its own message passes the capture first, then the sampler (while a slot is
  // armed), the capture's tick and the redraw if one was asked for; then the tick stops while
  // the editor needs no ticks (ProfileEditor::NeedsTicks).
  void OnPageTick();

  // How many input events the capture has been handed before dispatch: each one bound for the
  // page counts once.
  std::uint64_t InputMessagesSeen() const { return m_inputMessagesSeen; }

  // EditorView.
  void SetAssignmentControlsEnabled(bool enabled) override;
  void WakeTick() override;
  ScreenRect ButtonScreenRect(int slot) const override;
  void SetChanged(const ProfileSet& set, int tab, int mode) override;

  // SlotButtonInfo: "十字キー 上↑: W" and the key-usage tooltip, made when a screen reader asks.
  QString AccessibleSlotName(const QAbstractButton& button) override;
  QString AccessibleSlotDescription(const QAbstractButton& button) override;
  void PressSlotButton(QAbstractButton& button) override;
  void ShowSlotMenu(QAbstractButton& button) override;

  // The context menu of an assignment button (right button, menu key, Shift+F10, a screen
  // reader's "show menu"): "割り当てを解除" empties the slot as one undoable step (refused on F1
  // with the F1 message), and while a slot is armed "キャンセル" gives the arming up. Kept, so
  // that its entries are the same each time; null until first opened.
  QMenu* SlotMenu() const { return m_slotMenu; }
  // The mark over a button whose key an assignment has just taken; hidden otherwise.
  QWidget* KeyTakenMark() const { return m_keyTakenMark; }

  // True while the page tick runs: a slot is armed or a redraw is pending.
  bool IsTickRunning() const { return m_tickTimer.isActive(); }

  // A click on the assignment button of `slot`, for a control that stands for it elsewhere (the
  // controller picture): the capture sees the pointer over the button and a left press (or the
  // double click's second press) there, with all that follows (arming, the F1 refusal, the left
  // button as a key); the button then has the focus, as after a click.
  void ClickSlot(int slot, bool doubleClick = false);

 signals:
  // The undo history or the sync point of the session changed (EditSession's listener).
  void HistoryChanged();
  // After every RedrawPage: what the page shows has changed.
  void Redrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpControls();
  void BindControls();
  // Widens the layout where a text the page can show would be cut.
  void MakeRoomForTexts();
  void FillSelectors();
  void ConnectControls();
  bool IsPageWidget(const QWidget* widget) const;
  // The slot of an assignment button, or kNoSlot.
  int SlotOfButton(const QAbstractButton& button) const;
  // Each selector named by what it sets, from the texts of its group and label as they are now
  // ("ボタン ○-1 連射/連射ホールド", "マウス移動 デッドゾーン"); the labels name their controls.
  void NameSelectors();
  // Whether the window's shortcuts must stand aside so the key goes to the capture.
  bool KeysBelongToCapture() const;
  // One input event read by ReadCaptureInput: the modifier state and the fallback source follow
  // it, and when it is bound for the page the capture gets its message. True when the event was
  // consumed and must be dropped.
  bool TakeInput(const CaptureInput& input);
  // Hands one message to the capture; true when it was consumed and must be dropped.
  bool PassToCapture(const CaptureMessage& message);
  // An outcome of the editor or the capture, in a box owned by the page; returns once closed.
  void ShowEditorMessage(const EditorMessage& message);
  // A context-menu request for the page or one of its controls; true when it was the page's to
  // answer (a slot's menu, or none at all while the keys and buttons belong to the capture).
  bool TakeContextMenuRequest(QWidget& target, const QContextMenuEvent& request);
  void OpenSlotMenu(int slot, const QPoint& globalAt);
  // Says that an assignment took its key off other slots: on screen, by a mark over the first of
  // them, and on the accessibility bus, by a description change of the assigned button (which
  // has the focus when armed by keyboard) and of theirs. No box: nothing waits on the user.
  void TellKeyTaken(const CaptureOutcome& outcome);
  void EndKeyTakenNotice();
  // A slot as the notice names it: its label in words, with its group where the label alone is
  // the same as another slot's ("十字キー 上↑").
  QString SlotNameForNotice(int slot) const;
  void RemoveAssignment(int slot);

  MessagePresenter& m_messages;
  ExtraButtonSampler m_sampler;
  QueuedButtonSource* m_fallback;
  ModifierKeyState m_keys;
  EditSession m_session;
  ProfileEditor m_editor{*this};
  KeyCapture m_capture{m_editor, m_sampler, m_keys};

  BuiltDialog m_controls;
  std::vector<Widening> m_widenings;
  std::array<QPushButton*, kSlotCount> m_assignButtons{};
  std::array<QComboBox*, kSlotCount> m_turboLists{};  // 11 bound, the rest nullptr
  std::array<QLabel*, kSlotCount> m_slotLabels{};     // the label of each slot's row
  QComboBox* m_sensitivityList = nullptr;
  QComboBox* m_deadZoneList = nullptr;
  QComboBox* m_yAxisList = nullptr;
  QComboBox* m_stickList = nullptr;
  QPushButton* m_clearButton = nullptr;
  QFont m_labelFont;
  KeyUsageTooltips m_tooltips{m_editor};  // the buttons' key-usage tooltips
  QTimer m_tickTimer;                     // the page tick; stopped while it sleeps
  ScreenPoint m_lastCursor;               // where the pointer was at the last mouse event
  std::uint64_t m_inputMessagesSeen = 0;
  bool m_showingCaptureMessage = false;  // a refusal of the capture is on screen
  // A key went down while a slot was armed and has not come up yet: the keys pressed with it
  // (the Z of a Ctrl+Z whose Ctrl was captured) are no shortcut either.
  bool m_captureKeyHeld = false;
  // The same for a mouse button: the context-menu request that follows a right press the capture
  // took opens no menu.
  bool m_captureButtonHeld = false;
  // The last input released such a button. Where the context menu is asked for on the right
  // button's release (Windows), the request comes right after it, and opens no menu either.
  bool m_captureButtonJustReleased = false;
  QMenu* m_slotMenu = nullptr;
  QWidget* m_keyTakenMark = nullptr;
  QTimer m_keyTakenTimer;          // ends the notice
  QString m_keyTakenNotice;        // empty while there is none
  std::vector<int> m_noticeSlots;  // the buttons whose description carries it
  QAction* m_cancelAction = nullptr;
  int m_menuSlot = kNoSlot;  // the slot whose menu is open or was opened last
  bool m_useTickTimer;
  bool m_redrawQueued = false;  // a redraw is posted to run once the current event is handled
};

}  // namespace quenvar

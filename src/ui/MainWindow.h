// The main window (kMainTemplate): product, mode and file groups along the top, the tab strip with
// the mapping page, and the device buttons at the bottom. It owns the adaptor link and the
// page, forwards tab and mode changes to the editor, runs the file flows and the 900 ms poll.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include "adaptor/AdaptorLink.h"
#include "adaptor/DeviceOperations.h"
#include "editing/EditHistory.h"
#include "editing/FileFlows.h"
#include "editing/QueuedButtonSource.h"
#include "legends/KeyLegends.h"
#include "profile/ProfileFile.h"
#include "ui/BackupDialog.h"
#include "ui/DeviceInfoDialog.h"
#include "ui/DialogBuilder.h"
#include "ui/SaveQuestion.h"
#include "ui/UiServices.h"
#include "ui/WaitCursor.h"
#include "ui/WindowSettings.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace quenvar {

class AccessBar;
class KeyboardLegends;
class TabStrip;
class MappingPage;
class ControllerPanel;
class ProfileClipboard;

// The About box's menu text.
inline constexpr std::string_view kAboutMenuText = QT_TRANSLATE_NOOP("Quenvar", "&コピーライト");
// The context menu's entry that loads a backup of the adaptor, just above the About entry.
inline constexpr std::string_view kRestoreMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "バックアップから復元…");
// The context menu's history entries, above the About entry.
inline constexpr std::string_view kUndoMenuText = QT_TRANSLATE_NOOP("Quenvar", "元に戻す");
inline constexpr std::string_view kRedoMenuText = QT_TRANSLATE_NOOP("Quenvar", "やり直し");

// The smallest the window can be made: the top row's groups and a part of the page.
inline constexpr QSize kMinimumWindowSize{480, 320};
// What the desktop's title bar and borders take beside the window, allowed for when the window
// is made to fit a small screen.
inline constexpr QSize kWindowFrameAllowance{16, 48};

// Shown grey in the empty product name box while no adaptor is held; never its text.
inline constexpr std::string_view kNotConnectedText = QT_TRANSLATE_NOOP("Quenvar", "未接続");

// Told after a file loaded that holds values the editor never writes: %1 how many, %2 where
// ("PS3 F1–F12; PS4 F3").
inline constexpr std::string_view kUnusualValuesText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "このファイルには、このエディタが書き込まない値があります: %1 個、%2。\n"
                      "そのまま読み込みました。Quenvarに書き込む前に確かめてください"
                      "（quenvar-cli check で一覧できます）。");
inline constexpr std::string_view kUnusualValuesCaption = QT_TRANSLATE_NOOP("Caption", "注意");

// What the window is built with: the HID layer, the clock the write's busy poll waits on, the
// dialogs it asks the user through, and the mouse-button source of the page. All references
// must outlive the window.
struct MainWindowDeps {
  HidTransport& transport;
  Clock& clock;
  MessagePresenter& messages;
  FileChooser& files;
  std::unique_ptr<ButtonEventSource> buttonSource;  // null: no fourth and fifth buttons
  QueuedButtonSource* fallbackSource = nullptr;     // set when buttonSource is the fallback
  QString titleSuffix;                              // after the title, e.g. for the demo
  // Tests drive both timers by hand (Poll, MappingPage::OnPageTick): the timers are then
  // started and stopped as usual but never fire.
  bool manualTimers = false;
  // Asked before unsaved changes would be lost with the window; null: the platform's box.
  SaveQuestion* saveQuestion = nullptr;
  // Where Write and Reset keep the adaptor's backups; empty: DefaultBackupFolder().
  std::filesystem::path backupFolder{};
  // Picks the backup to load; null: the dialog.
  BackupChooser* backupChooser = nullptr;
  // The settings file (WindowSettings); empty: nothing is kept between runs.
  QString settingsPath{};
  // The adaptor's interfaces for "デバイス情報…"; null: the transport's own list of adaptors.
  InterfaceLister* interfaceLister = nullptr;
  // The key names the buttons show first; the program passes the user's choice.
  LegendChoice legends = LegendChoice::Design;
  // Where the poll looks for the udev rule when the adaptor may not be opened; empty: udev's
  // own folders (SystemUdevRuleFolders).
  std::vector<std::filesystem::path> udevRuleFolders{};
  // What the access bar's Fix has pkexec run; empty: the installed helper (kUdevHelperPath).
  QString udevHelper{};
};

// The first start's hint line (kFirstStartHintText, MappingPage.h) has a button to close it.
inline constexpr std::string_view kHintCloseText = QT_TRANSLATE_NOOP("Quenvar", "閉じる");
// The "how to assign a key" page of the Help menu.
inline constexpr std::string_view kKeyHelpText = QT_TRANSLATE_NOOP(
    "Quenvar",
    "キーの割り当て方:\n"
    "1. F2〜F12のタブを選びます（F1は固定で変更できません）。\n"
    "2. 入力のボタンをクリックすると「キー入力」と表示されます。\n"
    "3. 割り当てるキーを押すか、マウスの右・中・4・5ボタンをクリックします。少し待ってからもう一度"
    "左クリックすると左ボタン、ダブルクリックで空になります。\n"
    "Esc、F1〜F12、Num Lockは割り当てられません。「キー入力」の間は、Ctrl+Zなどのキーもそのボタンに"
    "割り当てられます。");
inline constexpr std::string_view kKeyHelpCaption =
    QT_TRANSLATE_NOOP("Caption", "キーの割り当て方");
// Tooltips: %1 is the current mode's name.
inline constexpr std::string_view kOpenTip = QT_TRANSLATE_NOOP(
    "Quenvar",
    "プロファイルファイル（.hsp）を開き、全モードのプロファイルをエディタに読み込みます。");
inline constexpr std::string_view kSaveTip =
    QT_TRANSLATE_NOOP("Quenvar",
                      "全モードのプロファイルを、横に表示しているファイルに保存します（まだなければ"
                      "名前を尋ねます）。");
inline constexpr std::string_view kReadTip = QT_TRANSLATE_NOOP(
    "Quenvar", "Quenvarから %1 のプロファイル F1〜F12 を読み出し、エディタの %1 に入れます。");
inline constexpr std::string_view kWriteTip = QT_TRANSLATE_NOOP(
    "Quenvar",
    "エディタの %1 のプロファイル F1〜F12 をQuenvarに書き込みます。その前にQuenvarの内容を"
    "バックアップします。");
inline constexpr std::string_view kResetTip = QT_TRANSLATE_NOOP(
    "Quenvar",
    "Quenvarとエディタの %1 のプロファイルを工場出荷時の設定に戻します。確認のあと、その前に"
    "バックアップします。");

class MainWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowDeps deps, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's end, however it comes: its size and position are kept for the next run.
  void done(int result) override;
  // A termination signal came: ends the window as its close does, without the question about
  // unsaved changes, after closing any box above it.
  void EndBySignal();

  // The file buttons "開く" and "保存", and Save As…: FileFlows' Open, Save and SaveAs. Save
  // returns whether the set reached a file: false when the name question was cancelled or the
  // write failed (the failure was shown).
  void OpenProfileFile();
  bool SaveProfileFile();
  bool SaveProfileFileAs();
  // Opens `path` as "開く" does, after the same question while there are unsaved edits (a
  // dropped file, a recent file, the command line).
  bool OpenProfilePath(const QString& path);
  // The device buttons: Read and Reset ask first while there are unsaved edits, and Reset asks
  // in any case, naming the mode; an answer of cancel leaves the editor and the adaptor as they
  // were.
  void ReadAdaptor();
  void WriteAdaptor();
  void ResetAdaptor();
  // Ctrl+Tab and Ctrl+PgDown (1), Ctrl+Shift+Tab and Ctrl+PgUp (-1): the next or previous
  // profile tab, F12 followed by F1.
  void StepProfile(int step);
  // The Help menu's page on assigning a key.
  void ShowKeyHelp();
  // The Adaptor menu's "デバイス情報…": probes the adaptor's interfaces (the link lets the
  // adaptor go for it and the poll takes it up again at once) and shows the result in a window
  // of its own, which stays open beside the main window.
  void ShowDeviceInformation();
  DeviceInfoDialog* DeviceInformation() const { return m_deviceInfo; }
  // The menu bar, and a menu entry by its row's name (MainMenu.h); null for none.
  QMenuBar* MenuBar() const { return m_menuBar; }
  QAction* MenuAction(std::string_view name) const;
  QMenu* RecentMenu() const { return m_recentMenu; }
  // The first start's hint line over the page (null at any other start); hidden once dismissed.
  QWidget* HintLine() const { return m_hintLine; }
  bool HintShown() const { return m_hintLine != nullptr && !m_hintLine->isHidden(); }
  // The bar above the controls while the adaptor is plugged in but may not be opened; null
  // until a search first found it so.
  AccessBar* AccessProblemBarIfMade() const { return m_accessBar; }
  // The size the window needs for the whole layout: the canvas and the bars above it.
  QSize LayoutSize() const;
  // Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y, and the context menu's entries: the whole set of the step
  // before (after), then its profile shown, its file name back for a load. False when there was
  // nothing to undo (redo).
  bool Undo();
  bool Redo();
  QAction* UndoAction() const { return m_undoAction; }
  QAction* RedoAction() const { return m_redoAction; }
  // The window's context menu (outside the mapping page): undo, redo, the About box. Built once.
  QMenu* ContextMenu() const { return m_contextMenu; }
  // One tick of the connection poll (every kPollPeriod while the poll timer runs).
  void Poll();
  // Opens the About box and returns once it is closed.
  void ShowAboutBox();
  // The context menu's "バックアップから復元…": lists the adaptor's backups and loads the chosen
  // one into the editor as one step that undo takes back, as a file load is. The file name and
  // the sync point stay: the set is in no file and not in the adaptor yet (Write puts each mode
  // back).
  void RestoreFromBackup();

  MappingPage* Page() const { return m_page; }
  // Which names the key buttons show (the View menu's choice).
  KeyboardLegends& Legends() const { return *m_legends; }
  // Below the page: the key tester, the cheat sheet's buttons and the controller picture; null
  // in a build without them (QUENVAR_WITH_PICTURE off).
  ControllerPanel* Panel() const { return m_panel; }
  TabStrip* Tabs() const { return m_tabStrip; }
  ProfileClipboard& Clipboard() const { return *m_clipboard; }
  const BuiltDialog& Controls() const { return m_controls; }
  // The scroll area that holds every control, and the canvas they sit on (the layout's size).
  QScrollArea* ScrollArea() const { return m_scrollArea; }
  QWidget* Canvas() const { return m_canvas; }
  // The strips let into the window's layout so that every text fits, the page's included.
  const std::vector<Widening>& Widenings() const { return m_widenings; }
  DeviceOperations& Operations() { return m_operations; }
  BackupStore& Backups() { return m_backups; }
  bool IsPollTimerRunning() const { return m_pollTimerRunning; }
  // The file Save writes without asking; empty until a load or save-as.
  QString FileName() const;
  FileFlows& Files() { return *m_fileFlows; }

 protected:
  // Enter never closes the window (the OK command does nothing); Esc, the close box and Alt+F4
  // end it through reject(), which asks first while there are unsaved changes.
  void accept() override {}
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class WindowPort;
  class EditorAccess;
  class FilePort;

  void SetUpControls(const QString& titleSuffix);
  // The window's and the page's strips let in so that every text fits, the canvas sized to the
  // layout, and the page placed in the tab strip.
  void LayOut(const DialogBaseUnits& base);
  // The tab strip, the mode selector and the buttons to what they do.
  void ConnectControls();
  // Everything that shows key names shows them again, after the legends changed.
  void ShowKeyNamesAgain();
  // The View menu's choice of key names: one checkable entry per LegendChoice, named
  // "<name>-<choice>" ("legends-jp"), kept in the settings when chosen.
  void CreateLegendsMenu(QMenu& menu, std::string_view name);
  // The window's size: the whole layout where the screen has room, and its minimum.
  void FitToScreen();
  void OnModeChanged(int mode);
  void CreateMenus();
  void CreateContextMenu();
  void CreateHintLine();
  // The access bar, made at its first use.
  AccessBar& AccessProblemBar();
  void MakeRoomForAccessBar(bool shown);
  void FillRecentMenu();
  // The tooltips that name the current mode.
  void UpdateModeTooltips();
  // Window settings read back at start: the mode and the size and position.
  void RestoreSettings();
  // Once shown: the room the bars above the canvas really take, where the screen has it, so
  // that the whole layout shows without scrolling.
  void GrowToContent();
  // Names for a screen reader where the boxes and the mode selector have no text of their own.
  void NameBoxes();
  // Tab and Shift+Tab go as the eye does: the row above the tabs left to right, the tab headers,
  // the page in its own order, then the buttons below it left to right.
  void OrderTabStops();
  // The modified mark in the title and the state of the history actions, from the session.
  void OnHistoryChanged();
  void ApplyHistoryMove(const HistoryMove& move);
  // Runs a device operation; one that succeeded is a sync point for its mode, and a Write or
  // Reset that failed after the backup leaves the set saved nowhere.
  void RunDeviceOperation(OperationResult (DeviceOperations::*operation)());
  void ShowMessage(const QString& text, const QString& caption, const QString& details = QString());
  void StartPollTimer();
  void StopPollTimer();

  HidTransport& m_transport;
  Clock& m_clock;
  AdaptorLink m_link;  // before the device operations, which hold on to it
  MessagePresenter& m_messages;
  FileChooser& m_files;
  std::unique_ptr<SaveQuestion> m_ownSaveQuestion;  // the platform's box, when none was given
  SaveQuestion& m_saveQuestion;
  std::unique_ptr<BackupChooser> m_ownBackupChooser;  // the dialog, when none was given
  BackupChooser& m_backupChooser;
  std::unique_ptr<ButtonEventSource> m_buttonSource;  // handed to the page at set-up
  QueuedButtonSource* m_fallbackSource;
  bool m_manualTimers;
  std::unique_ptr<WindowPort> m_windowPort;
  std::unique_ptr<EditorAccess> m_editorAccess;
  BackupStore m_backups;  // before the device operations, which keep their backups in it
  DeviceOperations m_operations;
  std::unique_ptr<FilePort> m_filePort;
  std::unique_ptr<FileFlows> m_fileFlows;  // made with the page, whose editor it works on
  WaitCursor m_waitCursor;

  QScrollArea* m_scrollArea = nullptr;
  QWidget* m_canvas = nullptr;
  BuiltDialog m_controls;
  std::vector<Widening> m_widenings;
  TabStrip* m_tabStrip = nullptr;
  MappingPage* m_page = nullptr;
  KeyboardLegends* m_legends = nullptr;  // a child of the window
  ControllerPanel* m_panel = nullptr;
  std::unique_ptr<ProfileClipboard> m_clipboard;  // the tab menu: copy, paste, default
  QLineEdit* m_productBox = nullptr;
  QLineEdit* m_fileBox = nullptr;
  QComboBox* m_modeSelector = nullptr;
  QAction* m_undoAction = nullptr;
  QAction* m_redoAction = nullptr;
  QAction* m_aboutAction = nullptr;
  QMenu* m_contextMenu = nullptr;
  QMenuBar* m_menuBar = nullptr;
  QMenu* m_recentMenu = nullptr;
  QWidget* m_hintLine = nullptr;
  AccessBar* m_accessBar = nullptr;
  QString m_udevHelper;  // what its Fix runs
  WindowSettings m_settings;
  std::unique_ptr<InterfaceLister> m_ownLister;  // the transport's list, when none was given
  InterfaceLister& m_lister;
  QPointer<DeviceInfoDialog> m_deviceInfo;
  bool m_sizeSettled = false;       // the size came from the settings, or was grown once shown
  QString m_title;                  // the title without the modified mark
  bool m_pollTimerRunning = false;  // started, though with manual timers it never fires
  QTimer m_pollTimer;               // every kPollPeriod while it runs: Poll
};

}  // namespace quenvar

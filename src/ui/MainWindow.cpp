#include "ui/MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "profile/ProfileFile.h"
#include "ui/AboutDialog.h"
#include "ui/Accessibility.h"
#include "ui/AppIcon.h"
#include "ui/DialogFont.h"
#include "ui/GroupBox.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyboardLegends.h"
#include "ui/MappingPage.h"
#include "ui/ProfileClipboard.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"
#include "ui/WheelGuard.h"

namespace quenvar {
namespace {

// A file that could not be used: what failed and the file, in one sentence each status; the
// system's words go into the box's details. (A file of the wrong format has kWrongFormatText.)
struct FileErrorText {
  FileStatus status;
  std::string_view text;  // %1: the file's path
};
constexpr FileErrorText kFileErrorTexts[] = {
    {FileStatus::CannotOpen, QT_TRANSLATE_NOOP("Quenvar", "Cannot open the file:\n%1")},
    {FileStatus::CannotCreate, QT_TRANSLATE_NOOP("Quenvar", "Cannot create the file:\n%1")},
    {FileStatus::ReadError, QT_TRANSLATE_NOOP("Quenvar", "Cannot read the file:\n%1")},
    {FileStatus::WriteError, QT_TRANSLATE_NOOP("Quenvar", "Cannot write the file:\n%1")},
    {FileStatus::WrongFormat, QT_TRANSLATE_NOOP("Quenvar", "Not a profile file:\n%1")},
};

std::string_view FileErrorTextFor(FileStatus status) {
  for (const FileErrorText& row : kFileErrorTexts) {
    if (row.status == status)
      return row.text;
  }
  return kFileErrorTexts[0].text;
}

}  // namespace

// The poll and the device operations reach the window through this.
class MainWindow::WindowPort final : public MainWindowPort {
 public:
  explicit WindowPort(MainWindow& dlg) : m_dlg(dlg) {}
  void ShowConnection(std::string_view productText, bool deviceButtonsEnabled) override {
    m_dlg.m_productBox->setText(Tr(productText));
    // "書き込み", "リセット" and "読み込み", in the order they always changed in.
    for (const int id : {kIdWrite, kIdReset, kIdRead}) {
      if (QWidget* button = m_dlg.m_controls.Control(id))
        button->setEnabled(deviceButtonsEnabled);
    }
  }
  void SetPollTimerRunning(bool running) override {
    if (running)
      m_dlg.StartPollTimer();
    else
      m_dlg.StopPollTimer();
  }
  void SetWaitCursor(bool shown) override {
    if (shown)
      m_dlg.m_waitCursor.Begin();
    else
      m_dlg.m_waitCursor.End();
  }
  void ShowMessage(const DeviceMessage& message) override {
    // A Read or Reset has changed the profiles: the page shows them before the box says so.
    m_dlg.m_page->RedrawIfPending();
    m_dlg.ShowMessage(TrMessageText(message), TrCaption(message.caption), Utf8(message.details));
  }
  // The box keeps its texts; its tooltip says what is wrong and how to mend it, and standard
  // error says it once per run for whoever started the editor from a terminal.
  void ShowAccessProblem(bool denied, std::string_view reason) override {
    if (!denied) {
      m_dlg.m_productBox->setToolTip(QString());
      return;
    }
    const QString hint = Tr(kAccessDeniedHint).arg(Utf8(reason));
    m_dlg.m_productBox->setToolTip(hint);
    if (!m_hintPrinted) {
      m_hintPrinted = true;
      std::fprintf(stderr, "%s\n", hint.toLocal8Bit().constData());
    }
  }

 private:
  MainWindow& m_dlg;
  bool m_hintPrinted = false;
};

// ... and the editor of the page through this; the editor's state changes only by its own
// methods.
class MainWindow::EditorAccess final : public EditorPort {
 public:
  explicit EditorAccess(MainWindow& dlg) : m_dlg(dlg) {}
  int Mode() const override { return Editor().Mode(); }
  int Tab() const override { return Editor().Tab(); }
  const ModeBlock& Working() const override { return Editor().Working(); }
  void ReplaceWorking(const ModeBlock& block) override { Editor().ReplaceWorking(block); }
  void Commit() override { Editor().Commit(); }

 private:
  ProfileEditor& Editor() const { return m_dlg.m_page->Editor(); }
  MainWindow& m_dlg;
};

// ... and the file flows through this.
class MainWindow::FilePort final : public FileFlowPort {
 public:
  explicit FilePort(MainWindow& dlg) : m_dlg(dlg) {}
  std::optional<std::filesystem::path> ChooseOpenPath() override {
    return ToOptionalPath(m_dlg.m_files.ChooseOpenPath(&m_dlg));
  }
  std::optional<std::filesystem::path> ChooseSavePath() override {
    return ToOptionalPath(m_dlg.m_files.ChooseSavePath(&m_dlg));
  }
  SaveAnswer AskToSave() override { return m_dlg.m_saveQuestion.Ask(&m_dlg); }
  void ShowFileName(const std::filesystem::path& path) override {
    m_dlg.m_fileBox->setText(FromPath(path));
  }
  void ShowMessage(std::string_view text, std::string_view caption) override {
    m_dlg.ShowMessage(Tr(text), TrCaption(caption));
  }
  void ShowFileError(const std::filesystem::path& path, const FileResult& result) override {
    if (result.status == FileStatus::WrongFormat) {
      m_dlg.ShowMessage(Tr(kWrongFormatText), TrCaption(kFileErrorCaption));
      return;
    }
    m_dlg.ShowMessage(Tr(FileErrorTextFor(result.status)).arg(FromPath(path)),
                      TrCaption(kFileErrorCaption), QString::fromStdString(result.reason));
  }
  void ShowUnusualValues(const std::vector<SetFinding>& findings) override {
    m_dlg.ShowMessage(Tr(kUnusualValuesText)
                          .arg(static_cast<qsizetype>(findings.size()))
                          .arg(Utf8(FindingPlaces(findings))),
                      TrCaption(kUnusualValuesCaption));
  }
  void ShowNoBackups(const std::filesystem::path& folder) override {
    m_dlg.ShowMessage(Tr(kNoBackupsText).arg(FromPath(folder)), TrCaption(kRestoreCaption));
  }
  std::optional<std::size_t> ChooseBackup(const std::vector<BackupEntry>& backups,
                                          const std::vector<std::optional<ProfileSet>>& contents,
                                          const ProfileSet& now) override {
    return m_dlg.m_backupChooser.Choose(&m_dlg, backups, contents, now);
  }

 private:
  static std::optional<std::filesystem::path> ToOptionalPath(const std::optional<QString>& name) {
    if (!name)
      return std::nullopt;
    return ToPath(*name);
  }
  MainWindow& m_dlg;
};

MainWindow::MainWindow(MainWindowDeps deps, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_link(deps.transport, deps.clock),
      m_messages(deps.messages),
      m_files(deps.files),
      m_ownSaveQuestion(deps.saveQuestion != nullptr ? nullptr
                                                     : std::make_unique<QtSaveQuestion>()),
      m_saveQuestion(deps.saveQuestion != nullptr ? *deps.saveQuestion : *m_ownSaveQuestion),
      m_ownBackupChooser(deps.backupChooser != nullptr ? nullptr
                                                       : std::make_unique<QtBackupChooser>()),
      m_backupChooser(deps.backupChooser != nullptr ? *deps.backupChooser : *m_ownBackupChooser),
      m_buttonSource(std::move(deps.buttonSource)),
      m_fallbackSource(deps.fallbackSource),
      m_manualTimers(deps.manualTimers),
      m_windowPort(std::make_unique<WindowPort>(*this)),
      m_editorAccess(std::make_unique<EditorAccess>(*this)),
      m_backups(deps.backupFolder.empty() ? DefaultBackupFolder() : deps.backupFolder),
      m_operations(m_link, *m_windowPort, *m_editorAccess, m_backups),
      m_filePort(std::make_unique<FilePort>(*this)) {
  // The key names first: the page measures and shows them as it sets itself up.
  m_legends = new KeyboardLegends(this);
  m_legends->SetChoice(deps.legends);
  SetUpControls(deps.titleSuffix);
  connect(m_legends, &KeyboardLegends::Changed, this, &MainWindow::ShowKeyNamesAgain);
}

MainWindow::~MainWindow() {
  StopPollTimer();
  // The page outlives this body; it must not call back into a window half destroyed.
  m_page->Session().SetListener({});
}

void MainWindow::SetUpControls(const QString& titleSuffix) {
  // The controls; the file box shows the empty file name.
  InstallAccessibleInterfaces();  // before the controls: Qt keeps a widget's first interface
  SpeakAsMainWindow(*this);
  setFont(DialogFont());
  const DialogBaseUnits base = BaseUnitsOf(font());
  // The controls sit on a canvas of the layout's size inside a scroll area: on a screen smaller
  // than the window, the window is made smaller and every control stays reachable by scrolling.
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  m_scrollArea = new QScrollArea(this);
  m_scrollArea->setFrameShape(QFrame::NoFrame);
  m_scrollArea->setWidgetResizable(false);
  m_scrollArea->setFocusPolicy(Qt::NoFocus);  // the controls inside take the focus, not their frame
  frame->addWidget(m_scrollArea);
  m_canvas = new QWidget;
  m_controls = BuildControls(m_canvas, kMainTemplate.controls, base);
  m_title = Tr(kMainTemplate.title) + titleSuffix;
  setWindowTitle(m_title);
  m_tabStrip = m_controls.Get<TabStrip>(kIdTabStrip);
  m_productBox = m_controls.Get<QLineEdit>(kIdProductName);
  m_fileBox = m_controls.Get<QLineEdit>(kIdFileName);
  m_modeSelector = m_controls.Get<QComboBox>(kIdModeSelector);
  // A long path does not fit the box at any width: the whole of it is its tooltip.
  connect(m_fileBox, &QLineEdit::textChanged, m_fileBox, &QWidget::setToolTip);
  NameBoxes();
  m_productBox->setPlaceholderText(Tr(kNotConnectedText));

  // The About entry lives in the window's context menu (contextMenuEvent): Linux desktops
  // give a program no system menu of its own to add to.
  // The icon.
  setWindowIcon(AppIcon());

  // The mode selector, on "PS3", the mode the editor starts in.
  for (std::string_view item : kModeItems)
    m_modeSelector->addItem(Utf8(item));
  m_modeSelector->setCurrentIndex(0);
  (new WheelGuard(this))->Guard(m_modeSelector);

  // Tabs "F1" .. "F12", one per profile.
  {
    const QSignalBlocker quiet(m_tabStrip->Bar());
    for (int i = 0; i < kProfileCount; ++i)
      m_tabStrip->InsertItem(i, QStringLiteral("F%1").arg(i + 1));
  }

  // Shift+F10 for the context menu and the focus frame, for everyone who works by keyboard.
  new KeyboardAccess(this);

  // The page, a child of the tab strip; it sets itself up.
  m_page = new MappingPage(m_tabStrip, m_messages, std::move(m_buttonSource), m_fallbackSource,
                           !m_manualTimers);
  m_fileFlows =
      std::make_unique<FileFlows>(m_page->Editor(), m_page->Session(), *m_filePort, m_backups);

  // Room for every text: the window's own strips, and the page's where the page sits, so the tab
  // strip grows with the page.
  std::vector<Widening> widenings = WideningsFor(m_controls);
  const int pageLeft = m_tabStrip->x() + kPageInsetLeft;
  for (const Widening& w : m_page->Widenings())
    widenings.push_back({pageLeft + w.at, w.extra});
  m_widenings = MergeWidenings(std::move(widenings));
  ApplyWidenings(m_controls, m_widenings);
  m_canvas->setFixedSize(DluToPixelsX(kMainTemplate.cx, base) + TotalExtra(m_widenings),
                         DluToPixelsY(kMainTemplate.cy, base));
  m_scrollArea->setWidget(m_canvas);
  FitToScreen();

  // Placed below the tab headers by fixed pixel offsets into the strip's client rectangle.
  const QRect client = m_tabStrip->rect();
  const int left = client.x();
  const int top = client.y();
  const int right = client.x() + client.width();
  const int bottom = client.y() + client.height();
  m_page->setGeometry(left + kPageInsetLeft, top + kPageInsetTop,
                      (right - kPageInsetRight) - (left + kPageInsetLeft),
                      (bottom - kPageInsetBottom) - (top + kPageInsetTop));
  m_page->show();
  OrderTabStops();
  // The tabs' menu of copy, paste and default, over the page's editor.
  m_clipboard =
      std::make_unique<ProfileClipboard>(*m_tabStrip, m_page->Editor(), m_messages, *this);

  // Tab 0, without a change notification: the editor is there already.
  {
    const QSignalBlocker quiet(m_tabStrip->Bar());
    m_tabStrip->Bar()->setCurrentIndex(0);
  }

  // The wiring of the controls to the editor, the file flows and the device operations.
  connect(m_tabStrip->Bar(), &QTabBar::currentChanged, this, [this](int tab) {
    m_page->Editor().SelectTab(tab);  // -1 (no tab) is refused and changes nothing
  });
  connect(m_modeSelector, &QComboBox::activated, this, [this](int mode) { OnModeChanged(mode); });
  const auto onClick = [this](int id, auto handler) {
    connect(m_controls.Get<QPushButton>(id), &QPushButton::clicked, this, handler);
  };
  onClick(kIdOpen, [this] { OpenProfileFile(); });
  onClick(kIdSave, [this] { SaveProfileFile(); });
  onClick(kIdReset, [this] { ResetAdaptor(); });
  onClick(kIdWrite, [this] { WriteAdaptor(); });
  onClick(kIdRead, [this] { ReadAdaptor(); });
  CreateHistoryActions();

  // No adaptor held yet; the poll starts looking for one.
  StartPollTimer();
}

void MainWindow::NameBoxes() {
  // The product box by its label, the file box and the mode selector by their groups.
  if (QLabel* label = LabelBefore(m_controls, m_productBox)) {
    label->setBuddy(m_productBox);
    m_productBox->setAccessibleName(LabelAsName(label->text()));
  }
  for (QWidget* control : {static_cast<QWidget*>(m_fileBox), static_cast<QWidget*>(m_modeSelector)})
    control->setAccessibleName(GroupBox::SplitCaption(GroupCaptionAround(*control)).left);
}

void MainWindow::OrderTabStops() {
  std::vector<QWidget*> window;
  std::vector<QWidget*> page;
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) == 0)
      continue;
    (m_page->isAncestorOf(w) ? page : window).push_back(w);
  }
  const auto topLeft = [this](const QWidget* w) {
    const QPoint at = w->mapTo(m_canvas, QPoint(0, 0));
    return std::pair{at.y(), at.x()};
  };
  std::stable_sort(window.begin(), window.end(),
                   [&](const QWidget* a, const QWidget* b) { return topLeft(a) < topLeft(b); });
  std::vector<QWidget*> order;
  for (QWidget* w : window) {
    order.push_back(w);
    if (w == m_tabStrip->Bar())
      order.insert(order.end(), page.begin(), page.end());
  }
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);
}

void MainWindow::FitToScreen() {
  // The whole layout where the screen has room for it with the window's frame, otherwise as much
  // as fits; never smaller than the minimum, below which the window stops being of use.
  const QSize content = m_canvas->size();
  QSize size = content;
  if (const QScreen* shown = screen()) {
    const QSize room = shown->availableGeometry().size() - kWindowFrameAllowance;
    size = size.boundedTo(room);
    // A scroll bar one way takes room the other way: give it that room where the screen has it,
    // so that a window cut in height alone does not scroll sideways too.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (size.height() < content.height())
      size.rwidth() += bar;
    if (size.width() < content.width())
      size.rheight() += bar;
    size = size.boundedTo(room);
  }
  setMinimumSize(kMinimumWindowSize.boundedTo(content));
  resize(size.expandedTo(minimumSize()));
}

void MainWindow::OnModeChanged(int mode) {
  m_page->Editor().SelectMode(mode);
  m_page->ApplyModeLabels(mode);
}

void MainWindow::CreateHistoryActions() {
  // Window-wide shortcuts: they work on the main window and on the page, except while a slot
  // waits for a key (the page then hands them to the capture).
  m_undoAction = new QAction(Tr(kUndoMenuText), this);
  m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  m_redoAction = new QAction(Tr(kRedoMenuText), this);
  m_redoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {m_undoAction, m_redoAction}) {
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
  }
  connect(m_undoAction, &QAction::triggered, this, [this] { Undo(); });
  connect(m_redoAction, &QAction::triggered, this, [this] { Redo(); });
  CreateContextMenu();
  m_page->Session().SetListener([this] { OnHistoryChanged(); });
  OnHistoryChanged();
}

void MainWindow::CreateContextMenu() {
  // Built once and kept, so a screen reader finds the same entries every time it opens. The
  // entries, top to bottom; a new one goes in its place here.
  m_contextMenu = new QMenu(this);
  m_contextMenu->addAction(m_undoAction);
  m_contextMenu->addAction(m_redoAction);
  m_contextMenu->addSeparator();
  connect(m_contextMenu->addAction(Tr(kRestoreMenuText)), &QAction::triggered, this,
          [this] { RestoreFromBackup(); });
  m_aboutAction = m_contextMenu->addAction(Tr(kAboutMenuText));
  connect(m_aboutAction, &QAction::triggered, this, [this] { ShowAboutBox(); });
}

void MainWindow::OnHistoryChanged() {
  const EditSession& session = m_page->Session();
  m_undoAction->setEnabled(session.CanUndo());
  m_redoAction->setEnabled(session.CanRedo());
  // The title carries the mark only while it is needed, so it reads exactly as ever otherwise.
  const bool modified = session.IsModified();
  if (modified) {
    setWindowTitle(m_title + QStringLiteral("[*]"));
    setWindowModified(true);
  } else {
    setWindowModified(false);
    setWindowTitle(m_title);
  }
}

bool MainWindow::Undo() {
  return m_page->Session().Undo([this](const HistoryMove& move) { ApplyHistoryMove(move); });
}

bool MainWindow::Redo() {
  return m_page->Session().Redo([this](const HistoryMove& move) { ApplyHistoryMove(move); });
}

void MainWindow::ApplyHistoryMove(const HistoryMove& move) {
  ProfileEditor& editor = m_page->Editor();
  // The whole set (this cancels a capture), then the profile of the change shown as the mode
  // selector and the tab strip show one.
  editor.ReplaceSet(move.set);
  if (move.place.mode != editor.Mode() && move.place.mode < m_modeSelector->count()) {
    m_modeSelector->setCurrentIndex(move.place.mode);
    OnModeChanged(move.place.mode);
  }
  m_tabStrip->Bar()->setCurrentIndex(move.place.tab);  // its change reaches SelectTab
  if (move.document)
    m_fileFlows->RestoreDocument(*move.document);
}

QString MainWindow::FileName() const {
  return FromPath(m_fileFlows->FileName());
}

void MainWindow::ReadAdaptor() {
  if (m_fileFlows->SettleUnsavedChanges())
    RunDeviceOperation(&DeviceOperations::Read);
}

void MainWindow::WriteAdaptor() {
  RunDeviceOperation(&DeviceOperations::Write);
}

void MainWindow::ResetAdaptor() {
  const int mode = m_page->Editor().Mode();
  if (!m_saveQuestion.ConfirmReset(this, Utf8(ModeName(mode))))
    return;
  if (m_fileFlows->SettleUnsavedChanges())
    RunDeviceOperation(&DeviceOperations::Reset);
}

void MainWindow::RunDeviceOperation(OperationResult (DeviceOperations::*operation)()) {
  // After the operation's own Commit: on success the current mode's block matches the
  // adaptor's; the other modes never went there.
  const OperationResult result = (m_operations.*operation)();
  if (result.ok()) {
    m_page->Session().MarkModeSynced(m_page->Editor().Mode());
    return;
  }
  // The erase names no area: after a Write or Reset that broke off, any mode of the adaptor may
  // be gone, so the editor's set is the only copy left (and the message named the backup).
  if (result.NamesBackup())
    m_page->Session().MarkSavedNowhere();
}

void MainWindow::reject() {
  // Save closes only if it worked; cancel keeps the work on screen.
  if (m_fileFlows->SettleUnsavedChanges())
    QDialog::reject();
}

void MainWindow::OpenProfileFile() {
  m_fileFlows->Open();
}

bool MainWindow::OpenProfilePath(const QString& path) {
  return m_fileFlows->SettleUnsavedChanges() && m_fileFlows->OpenPath(ToPath(path));
}

bool MainWindow::SaveProfileFile() {
  return m_fileFlows->Save();
}

bool MainWindow::SaveProfileFileAs() {
  return m_fileFlows->SaveAs();
}

void MainWindow::ShowMessage(const QString& text, const QString& caption, const QString& details) {
  m_messages.Show(this, text, caption, details);
}

void MainWindow::Poll() {
  m_operations.Poll();
}

void MainWindow::ShowAboutBox() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::RestoreFromBackup() {
  m_fileFlows->RestoreFromBackup();
}

void MainWindow::StartPollTimer() {
  if (m_pollTimerRunning)
    return;
  m_pollTimerRunning = true;
  if (!m_manualTimers)
    m_pollTimerId = startTimer(kPollPeriod);
}

void MainWindow::StopPollTimer() {
  m_pollTimerRunning = false;
  if (m_pollTimerId == 0)
    return;
  killTimer(m_pollTimerId);
  m_pollTimerId = 0;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();  // the OK command does nothing
    return;
  }
  QDialog::keyPressEvent(event);  // Esc: reject(), which may ask before the program ends
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (m_pollTimerId != 0 && event->timerId() == m_pollTimerId) {
    Poll();
    return;
  }
  QDialog::timerEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  m_contextMenu->exec(event->globalPos());
}

void MainWindow::ShowKeyNamesAgain() {
  m_page->RedrawPage();
}

}  // namespace quenvar

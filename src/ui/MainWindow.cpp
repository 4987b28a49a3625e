#include "ui/MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "cli/DeviceProbeReport.h"
#include "profile/ProfileFile.h"
#include "ui/AboutDialog.h"
#include "ui/AccessBar.h"
#include "ui/Accessibility.h"
#include "ui/AppIcon.h"
#if QUENVAR_WITH_PICTURE
#include "ui/ControllerPanel.h"
#endif
#include "ui/DialogFont.h"
#include "ui/GroupBox.h"
#if QUENVAR_WITH_PICTURE
#include "ui/KeyTesterMode.h"
#endif
#include "ui/KeyboardAccess.h"
#include "ui/KeyboardLegends.h"
#include "ui/MainMenu.h"
#include "ui/MappingPage.h"
#include "ui/ProfileClipboard.h"
#include "ui/ProgressWindow.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"
#include "ui/TerminationWatch.h"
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

// The adaptors the transport lists, each as interface 0 of the adaptor's product: what a
// simulated adaptor is.
class TransportLister final : public InterfaceLister {
 public:
  explicit TransportLister(HidTransport& transport) : m_transport(transport) {}
  std::vector<HidInterfaceInfo> List() override { return ListedAsInterfaces(m_transport); }
  std::string Backend() const override { return "simulated"; }

 private:
  HidTransport& m_transport;
};

// The one local profile file a drag carries, or none: anything else is refused.
std::optional<QString> DraggedProfileFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1)
    return std::nullopt;
  const QUrl url = mime->urls().front();
  if (!url.isLocalFile())
    return std::nullopt;
  const QString path = url.toLocalFile();
  if (!path.endsWith(Utf8(kProfileExtension), Qt::CaseInsensitive))
    return std::nullopt;
  return path;
}

}  // namespace

// The poll and the device operations reach the window through this.
class MainWindow::WindowPort final : public MainWindowPort {
 public:
  explicit WindowPort(MainWindow& dlg)
      : m_dlg(dlg), m_progress(&dlg, [&clock = dlg.m_clock] { return clock.Now().count(); }) {}
  ReportListener* Progress() override { return &m_progress; }
  void EndProgress() override { m_progress.End(); }
  void ShowConnection(std::string_view productText, bool deviceButtonsEnabled) override {
    m_dlg.m_productBox->setText(Tr(productText));
    // "書き込み", "リセット" and "読み込み", in the order they always changed in.
    for (const int id : {kIdWrite, kIdReset, kIdRead}) {
      if (QWidget* button = m_dlg.m_controls.Control(id))
        button->setEnabled(deviceButtonsEnabled);
    }
    for (const char* name : {"write", "reset", "read"}) {
      if (QAction* action = m_dlg.MenuAction(name))
        action->setEnabled(deviceButtonsEnabled);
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
    // Ending on a signal: nobody is there to close a box.
    if (TerminationPending())
      return;
    // A Read or Reset has changed the profiles: the page shows them before the box says so.
    m_dlg.m_page->RedrawIfPending();
    m_dlg.ShowMessage(TrMessageText(message), TrCaption(message.caption), Utf8(message.details));
  }
  // The box keeps its texts; the access bar says what is wrong and how to mend it, and standard
  // error says it once per run for whoever started the editor from a terminal.
  void ShowAccessProblem(const ConnectionDiagnosis& diagnosis) override {
    const bool denied = diagnosis.problem == ConnectionProblem::NotOurs;
    if (denied && !m_hintPrinted) {
      m_hintPrinted = true;
      std::fprintf(stderr, "%s\n", DiagnosisText(diagnosis).c_str());
    }
    if (m_dlg.m_accessBar == nullptr && !denied)
      return;
    m_dlg.AccessProblemBar().Show(diagnosis);
  }

 private:
  MainWindow& m_dlg;
  ProgressWindow m_progress;  // on the link's clock, so that a test's waits count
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
                                          const ProfileSet& now) override {
    return m_dlg.m_backupChooser.Choose(&m_dlg, backups, now);
  }
  void FileUsed(const std::filesystem::path& path) override {
    m_dlg.m_settings.AddRecentFile(FromPath(path));
    m_dlg.FillRecentMenu();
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
      m_transport(deps.transport),
      m_clock(deps.clock),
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
      m_filePort(std::make_unique<FilePort>(*this)),
      m_settings(deps.settingsPath),
      m_ownLister(deps.interfaceLister != nullptr
                      ? nullptr
                      : std::make_unique<TransportLister>(deps.transport)),
      m_lister(deps.interfaceLister != nullptr ? *deps.interfaceLister : *m_ownLister) {
  m_pollTimer.setInterval(kPollPeriod);
  connect(&m_pollTimer, &QTimer::timeout, this, &MainWindow::Poll);
  m_udevHelper = deps.udevHelper.isEmpty() ? Utf8(kUdevHelperPath) : deps.udevHelper;
  if (!deps.udevRuleFolders.empty())
    m_operations.SetUdevRuleFolders(std::move(deps.udevRuleFolders));
  // The key names first: the page measures and shows them as it sets itself up.
  m_legends = new KeyboardLegends(
      LegendChoiceFromName(m_settings.Legends().toStdString()).value_or(deps.legends),
      LegendChoiceFromName(m_settings.LegendsFallback().toStdString()), this);
  SetUpControls(deps.titleSuffix);
  connect(m_legends, &KeyboardLegends::Changed, this, &MainWindow::ShowKeyNamesAgain);
}

MainWindow::~MainWindow() = default;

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
  frame->setSpacing(0);  // LayoutSize adds the bars above the canvas and nothing between them
  m_menuBar = new QMenuBar(this);
  frame->setMenuBar(m_menuBar);
  // Made at the first start alone: a window that never shows it spends nothing on it.
  if (m_settings.FirstStart()) {
    CreateHintLine();
    frame->addWidget(m_hintLine);
  }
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
  // A profile file dropped anywhere on the window opens; the boxes take no drops of their own.
  setAcceptDrops(true);
  m_fileBox->setAcceptDrops(false);
  m_productBox->setAcceptDrops(false);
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
  // A closed drop-down list keeps the context-menu request to itself: the window's menu opens
  // over it as over every other control of the window.
  m_modeSelector->installEventFilter(this);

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

  LayOut(base);
  // The menus once the panel is there (the View menu follows its tester); then the window is
  // fitted, with the bar's room.
  CreateMenus();
  FitToScreen();
  // The tabs' menu of copy, paste and default, over the page's editor.
  m_clipboard =
      std::make_unique<ProfileClipboard>(*m_tabStrip, m_page->Editor(), m_messages, *this);

  // Tab 0, without a change notification: the editor is there already.
  {
    const QSignalBlocker quiet(m_tabStrip->Bar());
    m_tabStrip->Bar()->setCurrentIndex(0);
  }
  ConnectControls();
  m_controls.Control(kIdOpen)->setToolTip(Tr(kOpenTip));
  m_controls.Control(kIdSave)->setToolTip(Tr(kSaveTip));
  RestoreSettings();
  UpdateModeTooltips();

  // No adaptor held yet; the poll starts looking for one.
  StartPollTimer();
}

void MainWindow::LayOut(const DialogBaseUnits& base) {
  // Room for every text: the window's own strips, and the page's where the page sits, so the tab
  // strip grows with the page.
  std::vector<Widening> widenings = WideningsFor(m_controls);
  const int pageLeft = m_tabStrip->x() + kPageInsetLeft;
  for (const Widening& w : m_page->Widenings())
    widenings.push_back({pageLeft + w.at, w.extra});
  m_widenings = MergeWidenings(std::move(widenings));
  ApplyWidenings(m_controls, m_widenings);
  const int canvasWidth = DluToPixelsX(kMainTemplate.cx, base) + TotalExtra(m_widenings);
  const int templateHeight = DluToPixelsY(kMainTemplate.cy, base);
  int canvasHeight = templateHeight;
#if QUENVAR_WITH_PICTURE
  // The controller panel below the template's controls, the canvas's width.
  m_panel = new ControllerPanel(
      *m_page, m_messages, m_fallbackSource, [this] { return FileName(); }, !m_manualTimers,
      m_canvas);
  m_panel->setGeometry(0, templateHeight, canvasWidth,
                       ControllerPanel::HeightForWidth(canvasWidth));
  canvasHeight += m_panel->height();
#endif
  m_canvas->setFixedSize(canvasWidth, canvasHeight);
  m_scrollArea->setWidget(m_canvas);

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
}

void MainWindow::ConnectControls() {
  // The controls to the editor, the file flows and the device operations.
  connect(m_tabStrip->Bar(), &QTabBar::currentChanged, this, [this](int tab) {
    m_page->Editor().SelectTab(tab);  // -1 (no tab) is refused and changes nothing
  });
  connect(m_modeSelector, &QComboBox::activated, this, [this](int mode) { OnModeChanged(mode); });
#if QUENVAR_WITH_PICTURE
  // A tab or mode change ends the key tester.
  const auto endTester = [this] { m_panel->Tester().SetActive(false); };
  connect(m_tabStrip->Bar(), &QTabBar::currentChanged, this, endTester);
  connect(m_modeSelector, &QComboBox::activated, this, endTester);
#endif
  const auto onClick = [this](int id, auto handler) {
    connect(m_controls.Get<QPushButton>(id), &QPushButton::clicked, this, handler);
  };
  onClick(kIdOpen, [this] { OpenProfileFile(); });
  onClick(kIdSave, [this] { SaveProfileFile(); });
  onClick(kIdReset, [this] { ResetAdaptor(); });
  onClick(kIdWrite, [this] { WriteAdaptor(); });
  onClick(kIdRead, [this] { ReadAdaptor(); });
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

QSize MainWindow::LayoutSize() const {
  QSize size = m_canvas->size();
  // The layout gives the bar its height for the window's width.
  const int bar = m_menuBar->heightForWidth(size.width());
  size.rheight() += bar > 0 ? bar : m_menuBar->sizeHint().height();
  // Their texts wrap: each one's height for the window's width, every line of them.
  if (m_accessBar != nullptr && !m_accessBar->isHidden())
    size.rheight() += m_accessBar->NeededHeight(size.width());
  if (HintShown()) {
    const int hint = m_hintLine->heightForWidth(size.width());
    size.rheight() += hint > 0 ? hint : m_hintLine->sizeHint().height();
  }
  return size;
}

void MainWindow::OrderTabStops() {
  std::vector<QWidget*> window;
  std::vector<QWidget*> page;
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
    // The bars above the canvas (the menu bar, the hint line) keep their own place.
    if ((w->focusPolicy() & Qt::TabFocus) == 0 || !m_canvas->isAncestorOf(w))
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
  const QSize content = LayoutSize();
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
  m_settings.SetMode(mode);
  UpdateModeTooltips();
}

void MainWindow::UpdateModeTooltips() {
  const QString mode = Utf8(ModeName(m_page->Editor().Mode()));
  m_controls.Control(kIdRead)->setToolTip(Tr(kReadTip).arg(mode));
  m_controls.Control(kIdWrite)->setToolTip(Tr(kWriteTip).arg(mode));
  m_controls.Control(kIdReset)->setToolTip(Tr(kResetTip).arg(mode));
}

void MainWindow::CreateMenus() {
  // The bar from its rows. The shortcuts are window-wide: they work on the main window and on
  // the page, except while a slot waits for a key (the page then hands every key to the
  // capture).
  std::vector<std::pair<MenuId, QMenu*>> menus;
  for (const MenuTitle& title : kMenuTitles)
    menus.emplace_back(title.menu, m_menuBar->addMenu(Tr(title.text)));
  for (const MenuRow& row : kMenuRows) {
    QMenu* menu = nullptr;
    for (const auto& [id, m] : menus) {
      if (id == row.menu)
        menu = m;
    }
    switch (row.kind) {
      case MenuItemKind::Separator:
        menu->addSeparator();
        break;
      case MenuItemKind::RecentFiles:
        m_recentMenu = menu->addMenu(Tr(row.text));
        m_recentMenu->menuAction()->setObjectName(Utf8(row.name));
        break;
      case MenuItemKind::Legends:
        CreateLegendsMenu(*menu->addMenu(Tr(row.text)), row.name);
        break;
      case MenuItemKind::Action: {
        QAction* action = menu->addAction(Tr(row.text));
        action->setObjectName(Utf8(row.name));
        action->setShortcuts(MenuRowKeys(row));
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        const auto run = row.run;
        connect(action, &QAction::triggered, this, [this, run] { run(*this); });
        break;
      }
    }
  }
  m_undoAction = MenuAction("undo");
  m_redoAction = MenuAction("redo");
  m_aboutAction = MenuAction("about");
  // The device entries follow the device buttons.
  for (const char* name : {"write", "reset", "read"})
    MenuAction(name)->setEnabled(false);
#if QUENVAR_WITH_PICTURE
  // The View menu's tester entry shows whether it runs, however it was switched (the panel is
  // laid out before the menus are made).
  QAction* tester = MenuAction("keyTester");
  tester->setCheckable(true);
  connect(&m_panel->Tester(), &KeyTesterMode::activeChanged, tester, &QAction::setChecked);
#endif
  FillRecentMenu();
  CreateContextMenu();
  connect(m_page, &MappingPage::HistoryChanged, this, &MainWindow::OnHistoryChanged);
  OnHistoryChanged();
}

QAction* MainWindow::MenuAction(std::string_view name) const {
  return m_menuBar != nullptr ? m_menuBar->findChild<QAction*>(Utf8(name)) : nullptr;
}

void MainWindow::FillRecentMenu() {
  m_recentMenu->clear();
  const QStringList files = m_settings.RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    // "&1 /home/me/mine.hsp": the number picks it from the keyboard.
    QAction* action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
        QString(path).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    connect(action, &QAction::triggered, this, [this, path] { OpenProfilePath(path); });
  }
  m_recentMenu->setEnabled(!files.isEmpty());
}

void MainWindow::CreateContextMenu() {
  // Built once and kept, so a screen reader finds the same entries every time it opens. The
  // entries, top to bottom, are the menu bar's own actions.
  m_contextMenu = new QMenu(this);
  m_contextMenu->addAction(m_undoAction);
  m_contextMenu->addAction(m_redoAction);
  m_contextMenu->addSeparator();
  m_contextMenu->addAction(MenuAction("restore"));
  m_contextMenu->addAction(m_aboutAction);
}

void MainWindow::CreateHintLine() {
  m_hintLine = new QFrame(this);
  m_hintLine->setObjectName(QStringLiteral("hintLine"));
  m_hintLine->setAutoFillBackground(true);
  m_hintLine->setBackgroundRole(QPalette::ToolTipBase);
  m_hintLine->setForegroundRole(QPalette::ToolTipText);
  auto* row = new QHBoxLayout(m_hintLine);
  row->setContentsMargins(8, 2, 2, 2);
  auto* text = new QLabel(Tr(kFirstStartHintText), m_hintLine);
  text->setForegroundRole(QPalette::ToolTipText);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  auto* close = new QToolButton(m_hintLine);
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  close->setToolTip(Tr(kHintCloseText));
  close->setAccessibleName(Tr(kHintCloseText));
  // No Tab stop: the keyboard's round stays the template's, from the product box to the device
  // buttons; a click or a screen reader's press closes the line.
  close->setFocusPolicy(Qt::ClickFocus);
  row->addWidget(close);
  connect(close, &QToolButton::clicked, this, [this] {
    // The window gives back the line's height where the whole layout was shown.
    const int lineHeight = m_hintLine->height();
    m_hintLine->hide();
    const int layoutHeight = LayoutSize().height();
    if (!isMaximized() && height() > layoutHeight)
      resize(width(), std::max(layoutHeight, height() - lineHeight));
  });
}

AccessBar& MainWindow::AccessProblemBar() {
  if (m_accessBar != nullptr)
    return *m_accessBar;
  // Made when a search first finds an adaptor it may not open: a window that never shows it
  // spends nothing on it. Above the hint line and the controls.
  m_accessBar = new AccessBar(
      [this] {
        // Not while a device operation or its box holds the poll.
        if (m_pollTimerRunning)
          Poll();
      },
      m_udevHelper, this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_accessBar);
  connect(m_accessBar, &AccessBar::VisibilityChanged, this, &MainWindow::MakeRoomForAccessBar);
  return *m_accessBar;
}

void MainWindow::MakeRoomForAccessBar(bool shown) {
  // The bar in its place at once, not at the next turn of the event loop: a click can reach
  // its buttons as soon as it is there.
  layout()->invalidate();
  layout()->activate();
  if (isMaximized())
    return;
  // The window grows by the bar's height where it showed the whole layout, and gives it back
  // when the bar goes; never beyond the screen, never below the layout.
  const int bar = m_accessBar->NeededHeight(width());
  const int layoutHeight = LayoutSize().height();
  if (shown) {
    if (height() < layoutHeight - bar)
      return;
    int wanted = layoutHeight;
    if (const QScreen* onScreen = screen())
      wanted =
          std::min(wanted, onScreen->availableGeometry().height() - kWindowFrameAllowance.height());
    if (wanted > height())
      resize(width(), wanted);
  } else if (height() > layoutHeight) {
    resize(width(), std::max(layoutHeight, height() - bar));
  }
}

void MainWindow::RestoreSettings() {
  if (const std::optional<int> mode = m_settings.Mode(); mode && *mode != m_page->Editor().Mode()) {
    m_modeSelector->setCurrentIndex(*mode);
    // As a change of mode, but the settings keep what they hold and the caller builds the
    // tooltips.
    m_page->Editor().SelectMode(*mode);
    m_page->ApplyModeLabels(*mode);
  }
  const QByteArray geometry = m_settings.Geometry();
  if (!geometry.isEmpty())
    m_sizeSettled = restoreGeometry(geometry);  // a broken one is refused and changes nothing
}

void MainWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_sizeSettled) {
    m_sizeSettled = true;
    QTimer::singleShot(0, this, &MainWindow::GrowToContent);
  }
}

void MainWindow::GrowToContent() {
  // The scroll area has no frame: what it lacks of the canvas is what the window lacks.
  const QSize missing = (m_canvas->size() - m_scrollArea->size()).expandedTo(QSize(0, 0));
  if (missing.isNull() || isMaximized())
    return;
  QSize wanted = size() + missing;
  if (const QScreen* shown = screen())
    wanted = wanted.boundedTo(shown->availableGeometry().size() - kWindowFrameAllowance);
  resize(wanted.expandedTo(size()));
}

void MainWindow::StepProfile(int step) {
  const int tab = (m_tabStrip->Bar()->currentIndex() + step + kProfileCount) % kProfileCount;
  m_tabStrip->Bar()->setCurrentIndex(tab);  // its change reaches SelectTab
}

void MainWindow::ShowKeyHelp() {
  ShowMessage(Tr(kKeyHelpText), TrCaption(kKeyHelpCaption));
}

void MainWindow::ShowDeviceInformation() {
  // The probe opens every interface through the link's transport, which the poll must not use
  // meanwhile; afterwards one tick takes the adaptor up again, as after an unplug.
  StopPollTimer();
  m_waitCursor.Begin();
  m_link.CloseAdaptor();
  const std::vector<ProbedInterface> probed = ProbeInterfaces(
      m_lister.List(), m_transport, m_clock, kAdaptorLockWait, m_operations.UdevRuleFolders());
  m_operations.Poll();
  m_waitCursor.End();
  StartPollTimer();
  std::ostringstream report;
  WriteProbeText(m_lister.Backend(), probed, report);
  delete m_deviceInfo;
  m_deviceInfo =
      new DeviceInfoDialog(SummarizeProbe(probed), QString::fromStdString(report.str()), this);
  m_deviceInfo->setAttribute(Qt::WA_DeleteOnClose);
  m_deviceInfo->show();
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

void MainWindow::EndBySignal() {
  // The boxes open above the window first (a question, a message): each one's loop must end
  // before the window's can.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (modal == this || dialog == nullptr)
      break;
    dialog->reject();
  }
  QDialog::done(QDialog::Rejected);  // as the close does, without the question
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
    m_pollTimer.start();
}

void MainWindow::StopPollTimer() {
  m_pollTimerRunning = false;
  m_pollTimer.stop();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedProfileFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedProfileFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DraggedProfileFile(event->mimeData());
  if (!path) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // After the drop has ended: the question and the boxes run loops of their own, which must not
  // run inside the drag and drop's.
  QTimer::singleShot(0, this, [this, file = *path] { OpenProfilePath(file); });
}

void MainWindow::done(int result) {
  m_settings.SetGeometry(saveGeometry());
  QDialog::done(result);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();  // the OK command does nothing
    return;
  }
  QDialog::keyPressEvent(event);  // Esc: reject(), which may ask before the program ends
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_modeSelector && event->type() == QEvent::ContextMenu) {
    contextMenuEvent(static_cast<QContextMenuEvent*>(event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  m_contextMenu->exec(event->globalPos());
}

void MainWindow::CreateLegendsMenu(QMenu& menu, std::string_view name) {
  menu.menuAction()->setObjectName(Utf8(name));
  auto* group = new QActionGroup(&menu);
  constexpr LegendChoice kChoices[] = {LegendChoice::AsKeyboard, LegendChoice::Japanese,
                                       LegendChoice::English, LegendChoice::Design};
  static_assert(std::size(kChoices) == std::size(kLegendChoiceTexts));
  for (std::size_t i = 0; i < std::size(kChoices); ++i) {
    const LegendChoice choice = kChoices[i];
    QAction* action = menu.addAction(Tr(kLegendChoiceTexts[i]));
    action->setObjectName(Utf8(name) + u'-' + Utf8(LegendChoiceName(choice)));
    action->setCheckable(true);
    action->setChecked(choice == m_legends->Choice());
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, choice] {
      m_legends->SetChoice(choice);
      m_settings.SetLegends(Utf8(LegendChoiceName(choice)));
      m_settings.SetLegendsFallback(Utf8(LegendChoiceName(m_legends->Fallback())));
    });
  }
}

void MainWindow::ShowKeyNamesAgain() {
  m_page->RedrawPage();
}

}  // namespace quenvar

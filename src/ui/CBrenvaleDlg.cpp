#include "ui/CBrenvaleDlg.h"

#include <cstdio>
#include <filesystem>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "profile/ProfileFile.h"
#include "ui/AppIcon.h"
#include "ui/CAboutDlg.h"
#include "ui/Cpagenormal.h"
#include "ui/DialogFont.h"
#include "ui/ProfileClipboard.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"

namespace quenvar {
namespace {

// The low four bits of a system command belong to the window system.
constexpr int kSysCommandMask = 0xFFF0;

// Paths go to the file system in its own encoding. A path made from UTF-8 text is converted by
// the standard library: to UTF-16 on Windows, kept as it is on Linux, where UTF-8 is Qt's
// file-name encoding too. Neither direction throws there: Qt's UTF-8 has no invalid sequence
// (a lone surrogate becomes U+FFFD) and a Linux path's bytes are taken as they are.
std::filesystem::path ToPath(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                             static_cast<std::size_t>(utf8.size())));
}

QString FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()),
                           static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// The poll and the device operations reach the window through this.
class CBrenvaleDlg::WindowPort final : public MainWindowPort {
 public:
  explicit WindowPort(CBrenvaleDlg& dlg) : m_dlg(dlg) {}
  void ShowConnection(std::string_view productText, bool deviceButtonsEnabled) override {
    m_dlg.m_productBox->setText(Utf8(productText));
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
  void ShowMessage(std::string_view text, std::string_view caption) override {
    m_dlg.ShowMessage(Utf8(text), Utf8(caption));
  }
  // The box keeps its texts; its tooltip says what is wrong and how to mend it, and standard
  // error says it once per run for whoever started the editor from a terminal.
  void ShowAccessProblem(bool denied, std::string_view reason) override {
    if (!denied) {
      m_dlg.m_productBox->setToolTip(QString());
      return;
    }
    QString hint = Utf8(kAccessDeniedHint);
    if (!reason.empty())
      hint += QStringLiteral("\n(") + Utf8(reason) + QStringLiteral(")");
    m_dlg.m_productBox->setToolTip(hint);
    if (!m_bHintPrinted) {
      m_bHintPrinted = true;
      std::fprintf(stderr, "%s\n", hint.toLocal8Bit().constData());
    }
  }

 private:
  CBrenvaleDlg& m_dlg;
  bool m_bHintPrinted = false;
};

// ... and the editor of the page through this; the editor's state changes only by its own
// methods.
class CBrenvaleDlg::EditorAccess final : public EditorPort {
 public:
  explicit EditorAccess(CBrenvaleDlg& dlg) : m_dlg(dlg) {}
  int Mode() const override { return Editor().Mode(); }
  int Tab() const override { return Editor().Tab(); }
  const ModeBlock& Working() const override { return Editor().Working(); }
  void ReplaceWorking(const ModeBlock& block) override { Editor().ReplaceWorking(block); }
  void Commit() override { Editor().Commit(); }

 private:
  ProfileEditor& Editor() const { return m_dlg.m_page->Editor(); }
  CBrenvaleDlg& m_dlg;
};

CBrenvaleDlg::CBrenvaleDlg(MainWindowDeps deps, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_link(deps.transport, deps.clock),
      m_messages(deps.messages),
      m_files(deps.files),
      m_buttonSource(std::move(deps.buttonSource)),
      m_fallbackSource(deps.fallbackSource),
      m_bManualTimers(deps.manualTimers),
      m_windowPort(std::make_unique<WindowPort>(*this)),
      m_editorAccess(std::make_unique<EditorAccess>(*this)),
      m_operations(m_link, *m_windowPort, *m_editorAccess) {
  OnInitDialog(deps.titleSuffix);
}

CBrenvaleDlg::~CBrenvaleDlg() {
  StopPollTimer();
}

void CBrenvaleDlg::OnInitDialog(const QString& titleSuffix) {
  // The controls; the file box shows the empty file name.
  setFont(DialogFont());
  const DialogBaseUnits base = BaseUnitsOf(font());
  m_controls = BuildControls(this, kMainTemplate.controls, base);
  resize(DluToPixelsX(kMainTemplate.cx, base), DluToPixelsY(kMainTemplate.cy, base));
  setWindowTitle(Utf8(kMainTemplate.title) + titleSuffix);
  m_tabStrip = m_controls.Get<CTabStrip>(kIdTabStrip);
  m_productBox = m_controls.Get<QLineEdit>(kIdProductName);
  m_fileBox = m_controls.Get<QLineEdit>(kIdFileName);
  m_modeSelector = m_controls.Get<QComboBox>(kIdModeSelector);
  m_fileBox->setText(m_strFileName);

  // The About entry lives in the window's context menu (contextMenuEvent): Linux desktops
  // give a program no system menu of its own to add to.
  // The icon.
  setWindowIcon(AppIcon());

  // The mode selector, on "PS3", the mode the editor starts in.
  for (std::string_view item : kModeItems)
    m_modeSelector->addItem(Utf8(item));
  m_modeSelector->setCurrentIndex(0);

  // Tabs "F1" .. "F12", one per profile.
  {
    const QSignalBlocker quiet(m_tabStrip->Bar());
    for (int i = 0; i < kProfileCount; ++i)
      m_tabStrip->InsertItem(i, QStringLiteral("F%1").arg(i + 1));
  }

  // The page, a child of the tab strip; it sets itself up.
  m_page = new Cpagenormal(m_tabStrip, m_messages, std::move(m_buttonSource), m_fallbackSource,
                           !m_bManualTimers);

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
  onClick(kIdReset, [this] { m_operations.OnResetClicked(); });
  onClick(kIdWrite, [this] { m_operations.OnWriteClicked(); });
  onClick(kIdRead, [this] { m_operations.OnReadClicked(); });

  // No adaptor held yet; the poll starts looking for one.
  StartPollTimer();
}

void CBrenvaleDlg::OnModeChanged(int mode) {
  m_page->Editor().SelectMode(mode);
  m_page->ApplyModeLabels(mode);
}

void CBrenvaleDlg::OpenProfileFile() {
  const std::optional<QString> chosen = m_files.ChooseOpenPath(this);
  if (!chosen)
    return;
  m_strFileName = *chosen;

  ProfileEditor& editor = m_page->Editor();
  // The file is loaded into a copy; only a whole good file replaces the editor's set.
  ProfileSet loaded = editor.Set();
  const FileResult result = LoadProfileFile(ToPath(m_strFileName), loaded);
  if (result.ok()) {
    editor.ReplaceSet(loaded);
    m_fileBox->setText(m_strFileName);
    return;
  }
  // Refused: the next Save asks for a name; the box keeps the last file that did load.
  const QString path = m_strFileName;
  m_strFileName.clear();
  if (result.status == FileStatus::WrongFormat)
    ShowMessage(Utf8(kWrongFormatText), Utf8(kFileErrorCaption));
  else
    ShowFileError(path, Describe(result.status), result.reason);
}

void CBrenvaleDlg::SaveProfileFile() {
  const ProfileSet& set = m_page->Editor().Set();
  if (!m_strFileName.isEmpty()) {
    const FileResult result = SaveProfileFileInPlace(ToPath(m_strFileName), set);
    if (result.ok()) {
      ShowMessage(Utf8(kSaveDoneText), Utf8(kSaveDoneCaption));
      return;
    }
    // A remembered file that is gone or refuses writing would block every later Save: the next
    // one asks for a name instead.
    const QString path = m_strFileName;
    m_strFileName.clear();
    ShowFileError(path, Describe(result.status), result.reason);
    return;
  }
  const std::optional<QString> chosen = m_files.ChooseSavePath(this);
  if (!chosen)
    return;
  const std::filesystem::path target = SaveAsPath(ToPath(*chosen));
  const FileResult result = WriteProfileFileAtomically(target, set);
  if (result.ok()) {
    m_strFileName = FromPath(target);
    return;
  }
  ShowFileError(FromPath(target), Describe(result.status), result.reason);
}

void CBrenvaleDlg::ShowMessage(const QString& text, const QString& caption) {
  m_messages.Show(this, text, caption);
}

void CBrenvaleDlg::ShowFileError(const QString& path, std::string_view what,
                                 const std::string& reason) {
  QString text = Utf8(what);
  if (!text.isEmpty())
    text[0] = text[0].toUpper();
  text += QStringLiteral(":\n") + path;
  if (!reason.empty())
    text += QStringLiteral("\n") + QString::fromStdString(reason);
  ShowMessage(text, Utf8(kFileErrorCaption));
}

void CBrenvaleDlg::OnTimer() {
  m_operations.OnTimer();
}

void CBrenvaleDlg::OnSysCommand(int id) {
  if ((id & kSysCommandMask) != kIdmAboutBox)
    return;
  CAboutDlg about(this);
  about.exec();
}

void CBrenvaleDlg::StartPollTimer() {
  if (m_bPollTimerRunning)
    return;
  m_bPollTimerRunning = true;
  if (!m_bManualTimers)
    m_nPollTimer = startTimer(kPollPeriod);
}

void CBrenvaleDlg::StopPollTimer() {
  m_bPollTimerRunning = false;
  if (m_nPollTimer == 0)
    return;
  killTimer(m_nPollTimer);
  m_nPollTimer = 0;
}

void CBrenvaleDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();  // the OK command does nothing
    return;
  }
  QDialog::keyPressEvent(event);  // Esc: reject(), the program ends
}

void CBrenvaleDlg::timerEvent(QTimerEvent* event) {
  if (m_nPollTimer != 0 && event->timerId() == m_nPollTimer) {
    OnTimer();
    return;
  }
  QDialog::timerEvent(event);
}

void CBrenvaleDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QAction* about = menu.addAction(Utf8(kAboutMenuText));
  if (menu.exec(event->globalPos()) == about)
    OnSysCommand(kIdmAboutBox);
}

}  // namespace quenvar

#include "ui/AccessBar.h"

#include <algorithm>
#include <utility>

#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace quenvar {

QString TrAccessSentences(const AccessProblem& problem) {
  QStringList sentences;
  for (const AccessSentence& sentence : AccessSentences(problem))
    sentences << Tr(sentence.text).arg(Utf8(sentence.arg));
  return sentences.join(QLatin1Char('\n'));
}

AccessBar::AccessBar(std::function<void()> searchAgain, QString helper, QWidget* parent)
    : QFrame(parent), m_searchAgain(std::move(searchAgain)), m_helper(std::move(helper)) {
  setObjectName(QStringLiteral("accessBar"));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setFrameShape(QFrame::StyledPanel);
  // Its texts' height (up to its share of the window): the rest goes to the controls.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 4, 4);
  auto* icon = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side));
  row->addWidget(icon, 0, Qt::AlignTop);
  // The texts scroll inside the bar where the window is too low for them all
  // (kBarShareOfWindow); the buttons stay in view beside them.
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_scroll->viewport()->setAutoFillBackground(false);
  m_texts = new QWidget(m_scroll);
  m_texts->setAutoFillBackground(false);
  auto* texts = new QVBoxLayout(m_texts);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(2);
  const auto label = [this, texts] {
    auto* shown = new QLabel(m_texts);
    shown->setForegroundRole(QPalette::ToolTipText);
    shown->setWordWrap(true);
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(shown);
    return shown;
  };
  m_problem = label();
  m_status = label();
  m_commands = label();
  m_commands->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  texts->addStretch(1);
  m_scroll->setWidget(m_texts);
  row->addWidget(m_scroll, 1);
  auto* buttons = new QVBoxLayout;
  m_buttons = buttons;
  m_fix = new QPushButton(Tr(kFixButtonText), this);
  m_copy = new QPushButton(Tr(kCopyCommandsText), this);
  buttons->addWidget(m_fix);
  buttons->addWidget(m_copy);
  buttons->addStretch(1);
  row->addLayout(buttons);
  connect(m_fix, &QPushButton::clicked, this, &AccessBar::Fix);
  connect(m_copy, &QPushButton::clicked, this, &AccessBar::CopyCommands);
  // Its share of the window follows the window's height.
  parent->installEventFilter(this);
  m_retry.setInterval(kFixRetryPeriod);
  connect(&m_retry, &QTimer::timeout, this, &AccessBar::OnRetry);
  hide();
}

AccessBar::~AccessBar() {
  // A pkexec still at work is left to finish on its own (the helper runs as root and is not
  // ours to stop; waiting for it would hold the window's close): the process object goes when
  // it ends, or with the program.
  if (m_process != nullptr) {
    m_process->disconnect(this);
    m_process->setParent(nullptr);
    connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
  }
}

void AccessBar::Show(const ConnectionDiagnosis& diagnosis) {
  if (diagnosis.problem != ConnectionProblem::NotOurs) {
    m_retry.stop();
    if (m_phase != FixPhase::Running)
      m_phase = FixPhase::Idle;
    if (!isHidden()) {
      hide();
      emit VisibilityChanged(false);
    }
    return;
  }
  const bool changed = diagnosis.access != m_access;
  m_access = diagnosis.access;
  m_pkexec = QFileInfo(m_helper).isExecutable()
                 ? QStandardPaths::findExecutable(QStringLiteral("pkexec"))
                 : QString();
  // A changed problem is told afresh, unless the fix is still at work on it.
  if (changed && m_phase != FixPhase::Running && m_phase != FixPhase::Settling)
    m_phase = FixPhase::Idle;
  Present();
  if (isHidden()) {
    show();
    emit VisibilityChanged(true);
  }
}

int AccessBar::NeededHeight(int width) const {
  const QMargins margins = layout()->contentsMargins() + contentsMargins();
  const int spacing = layout()->spacing();
  const int iconWidth = layout()->itemAt(0)->sizeHint().width();
  const QSize buttons = m_buttons->sizeHint();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int textWidth = std::max(1, width - margins.left() - margins.right() - iconWidth -
                                        buttons.width() - 2 * spacing - scrollBar);
  const int textHeight = m_texts->layout()->totalHeightForWidth(textWidth);
  return std::max(textHeight, buttons.height()) + margins.top() + margins.bottom();
}

void AccessBar::FitTexts() {
  // Every line where the window has room for it, else the bar's share of the window, the texts
  // scrolling within it; never below the buttons' height.
  const int width = this->width() > 0 ? this->width() : parentWidget()->width();
  const QMargins margins = layout()->contentsMargins() + contentsMargins();
  const int least = m_buttons->sizeHint().height();
  const int share = static_cast<int>(parentWidget()->height() * kBarShareOfWindow) - margins.top() -
                    margins.bottom();
  const int needed = NeededHeight(width) - margins.top() - margins.bottom();
  const int height = std::max(least, std::min(needed, share));
  if (m_scroll->minimumHeight() != height || m_scroll->maximumHeight() != height)
    m_scroll->setFixedHeight(height);
}

void AccessBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (event->size().width() != event->oldSize().width())
    FitTexts();
}

bool AccessBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->size().height() != resize->oldSize().height())
      FitTexts();
  }
  return QFrame::eventFilter(watched, event);
}

QString AccessBar::Commands() const {
  return Utf8(RuleCommandsText(m_access));
}

void AccessBar::Fix() {
  if (m_pkexec.isEmpty() || m_phase == FixPhase::Running || m_phase == FixPhase::Settling)
    return;
  m_process = new QProcess(this);
  m_process->setProcessChannelMode(QProcess::ForwardedChannels);
  connect(m_process, &QProcess::finished, this, &AccessBar::OnFixFinished);
  connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      OnFixFinished(-1, QProcess::CrashExit);
  });
  SetPhase(FixPhase::Running, Tr(kFixRunningText));
  // The helper's path alone: it takes no arguments, and pkexec hands it a clean environment.
  m_process->start(m_pkexec, {m_helper});
}

void AccessBar::CopyCommands() {
  QGuiApplication::clipboard()->setText(Commands());
}

void AccessBar::OnFixFinished(int exitCode, QProcess::ExitStatus status) {
  if (m_process == nullptr)
    return;  // a failed start is told once, not again by its finished signal
  m_process->deleteLater();
  m_process = nullptr;
  if (isHidden()) {
    // The adaptor opened meanwhile (plugged in again, the rule put in by hand): nothing to tell.
    m_phase = FixPhase::Idle;
    return;
  }
  if (status == QProcess::NormalExit && exitCode == 0) {
    SetPhase(FixPhase::Settling, Tr(kFixRunningText));
    m_retriesLeft = static_cast<int>(kFixSettleTime / kFixRetryPeriod);
    m_retry.start();
    OnRetry();
    return;
  }
  if (status == QProcess::NormalExit && exitCode == kPkexecDismissed)
    SetPhase(FixPhase::Dismissed, Tr(kFixDismissedText));
  else if (status == QProcess::NormalExit && exitCode == kPkexecNotAuthorised)
    SetPhase(FixPhase::NotAuthorised, Tr(kFixNotAuthorisedText));
  else
    SetPhase(FixPhase::Failed, Tr(kFixFailedText).arg(exitCode));
}

void AccessBar::OnRetry() {
  // The search's diagnosis comes back through Show, which hides the bar and stops the retries
  // once the adaptor opens.
  --m_retriesLeft;
  m_searchAgain();
  if (m_phase != FixPhase::Settling || !m_retry.isActive())
    return;
  if (m_retriesLeft <= 0) {
    m_retry.stop();
    SetPhase(FixPhase::Replug, Tr(kReplugText));
  }
}

void AccessBar::SetPhase(FixPhase phase, const QString& status) {
  m_phase = phase;
  m_statusText = status;
  Present();
}

void AccessBar::Present() {
  m_problem->setText(TrAccessSentences(m_access));
  const bool fixable = !m_pkexec.isEmpty();
  const bool working = m_phase == FixPhase::Running || m_phase == FixPhase::Settling;
  // The commands by hand where Fix is not there or did not do it.
  const bool commandsShown = !fixable || m_phase == FixPhase::Dismissed ||
                             m_phase == FixPhase::NotAuthorised || m_phase == FixPhase::Failed;
  QString status =
      m_phase == FixPhase::Idle ? (fixable ? Tr(kFixExplainText) : QString()) : m_statusText;
  if (commandsShown)
    status += (status.isEmpty() ? QString() : QStringLiteral(" ")) + Tr(kCommandsIntroText);
  m_status->setText(status);
  m_status->setVisible(!status.isEmpty());
  m_commands->setText(Commands().trimmed());
  m_commands->setVisible(commandsShown);
  m_fix->setVisible(fixable);
  m_fix->setEnabled(!working);
  FitTexts();
}

}  // namespace quenvar

#include "adaptor/DeviceOperations.h"

#include <optional>

#include "profile/Utf8.h"
#include "profile/WriteMark.h"

#include "profile/DefaultProfileSet.h"

namespace quenvar {

DeviceOperations::DeviceOperations(AdaptorLink& link, MainWindowPort& window, EditorPort& editor,
                                   BackupStore& backups)
    : m_link(link), m_window(window), m_editor(editor), m_backups(backups) {}

template <typename Transfer>
auto DeviceOperations::UnderWaitCursor(Transfer transfer) {
  m_window.SetWaitCursor(true);
  m_link.SetReportListener(m_window.Progress());
  // The link bounds each operation in time itself (OperationDeadline).
  auto result = transfer();
  m_link.SetReportListener(nullptr);
  // Gone before the message box comes up, on every outcome.
  m_window.EndProgress();
  m_window.SetWaitCursor(false);
  return result;
}

template <typename Body>
OperationResult DeviceOperations::RunOperation(Body body) {
  m_window.SetPollTimerRunning(false);
  // A tick runs to its end on the same thread before any click is handled, so m_polling is
  // always false here and there is nothing to wait for.
  OperationResult result = body();
  // Only after the message was closed and any Commit ran: the next tick comes a whole period
  // later.
  m_window.SetPollTimerRunning(true);
  return result;
}

void DeviceOperations::Poll() {
  m_polling = true;
  if (!m_link.HasAdaptor()) {
    // Not found: the box and the buttons stay as they are. The version is asked once per
    // connection, by the search; an adaptor that fails it is kept (and kept alive) without
    // buttons until it is lost and found anew.
    // A write cut off in its data phase left its mark: the search ends that phase first.
    WriteMark mark(m_backups.Folder());
    const std::optional<PendingWrite> cutOff = mark.Find();
    m_link.EndDataPhaseAtConnect(cutOff.has_value());
    // Another program's exchange is never waited for here: the next tick searches again.
    const SearchResult found = m_link.FindAdaptor(kNoLockWait);
    NoteAccessProblem(DiagnoseSearch(found, m_link, m_ruleFolders));
    if (found == SearchResult::Verified)
      SetState(ConnectionState::Connected);
    else if (found == SearchResult::Unverified)
      SetState(ConnectionState::Unverified);
    if (cutOff && (found == SearchResult::Verified || found == SearchResult::Unverified)) {
      mark.Clear();
      m_link.EndDataPhaseAtConnect(false);
      m_polling = false;
      // The box runs a loop of its own: no tick while it is up.
      m_window.SetPollTimerRunning(false);
      m_window.ShowMessage(
          {kEarlierWriteCutOffText,
           {{PathUtf8(cutOff->backup), false}, {std::string(kRestoreHintText), true}},
           kDeviceErrorCaption,
           {}});
      m_window.SetPollTimerRunning(true);
    }
  } else {
    // While another program holds the adaptor, it is talking to it: the adaptor is there, and
    // a keep-alive now could land among that program's data reports.
    const AdaptorHold hold(m_link, kNoLockWait);
    if (hold.Taken() && !m_link.SendKeepAlive()) {
      m_link.CloseAdaptor();
      SetState(ConnectionState::Searching);
    }
  }
  m_polling = false;
}

OperationResult DeviceOperations::Read() {
  return RunOperation([this] {
    // Only a read that brought all 64 pieces changes the block.
    ModeBlock block = m_editor.Working();
    DeviceResult read = UnderWaitCursor([&] {
      m_link.BeginStep(OperationStep::Reading, kReadStepReports, true);
      return m_link.ReadModeBlock(m_editor.Mode(), block);
    });
    // Whatever the outcome, before the box opens, so that the page behind it shows what it
    // reports: cancels a capture and redraws; after a failure the set is unchanged.
    if (read.ok()) {
      m_editor.ReplaceWorking(block);
      m_window.ShowMessage({kReadDoneText, {}, kReadDoneCaption, {}});
    } else {
      m_editor.Commit();
      m_window.ShowMessage(
          {DeviceOutcomeMessage(read.outcome), {}, kDeviceErrorCaption, read.reason});
    }
    return OperationResult{read.outcome, std::move(read.reason), std::nullopt};
  });
}

OperationResult DeviceOperations::Write() {
  return RunOperation(
      [this] { return WriteWorking(BackupReason::Writing, kWriteDoneText, kWriteDoneCaption); });
}

OperationResult DeviceOperations::Reset() {
  return RunOperation([this] {
    // No confirmation; the editor's reset stands whatever the adaptor's outcome.
    m_editor.ReplaceWorking(DefaultModeBlock(m_editor.Mode()));
    return WriteWorking(BackupReason::Resetting, kResetDoneText, kResetDoneCaption);
  });
}

OperationResult DeviceOperations::WriteWorking(BackupReason reason, std::string_view doneText,
                                               std::string_view doneCaption) {
  // The wait cursor covers the backup read and the read-back as well as the write.
  GuardedWriteResult write = UnderWaitCursor([&] {
    return GuardedWrite(m_link, m_backups, reason, m_editor.Mode(), m_editor.Tab(),
                        m_editor.Working());
  });
  if (write.ok()) {
    m_window.ShowMessage(GuardedWriteDoneMessage(write, doneText, doneCaption));
    return {DeviceOutcome::Success, {}, std::move(write)};
  }
  m_window.ShowMessage(GuardedWriteFailureMessage(write));
  // Written and checksummed, but not what was sent: a verification failure all the same.
  const DeviceOutcome outcome =
      write.outcome != DeviceOutcome::Success ? write.outcome : DeviceOutcome::VerifyFailed;
  std::string why = write.reason;
  return {outcome, std::move(why), std::move(write)};
}

void DeviceOperations::SetState(ConnectionState state) {
  m_state = state;
  switch (state) {
    case ConnectionState::Searching:
      m_window.ShowConnection(kProductNoneText, false);
      break;
    case ConnectionState::Unverified:
      m_window.ShowConnection(kProductUnknownText, false);
      break;
    case ConnectionState::Connected:
      m_window.ShowConnection(kProductConnectedText, true);
      break;
  }
}

void DeviceOperations::NoteAccessProblem(const ConnectionDiagnosis& diagnosis) {
  const bool denied = diagnosis.problem == ConnectionProblem::NotOurs;
  if (denied == m_accessDenied && (!denied || diagnosis.access == m_access))
    return;
  m_accessDenied = denied;
  m_access = diagnosis.access;
  m_window.ShowAccessProblem(diagnosis);
}

}  // namespace quenvar

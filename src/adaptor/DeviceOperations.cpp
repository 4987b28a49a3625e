#include "adaptor/DeviceOperations.h"

#include "profile/DefaultProfileSet.h"

namespace quenvar {

DeviceOperations::DeviceOperations(AdaptorLink& link, MainWindowPort& window, EditorPort& editor)
    : m_link(link), m_window(window), m_editor(editor) {}

void DeviceOperations::OnTimer() {
  m_bPolling = true;
  if (!m_link.HasAdaptor()) {
    // Not found: the box and the buttons stay as they are.
    const bool found = m_link.FindAdaptor();
    NoteAccessProblem(!found && m_link.LastFindDeniedPermission());
    if (found) {
      // The version is asked once per connection; an adaptor that fails it is kept (and kept
      // alive) without buttons until it is lost and found anew.
      if (m_link.CheckVersion()) {
        m_window.SetProductText(kProductConnectedText);
        SetDeviceButtonsEnabled(true);
        m_state = ConnectionState::Connected;
      } else {
        m_window.SetProductText(kProductUnknownText);
        m_state = ConnectionState::Unverified;
      }
    }
  } else if (!m_link.SendKeepAlive()) {
    m_link.CloseAdaptor();
    m_window.SetProductText(kProductNoneText);
    SetDeviceButtonsEnabled(false);
    m_state = ConnectionState::Searching;
  }
  m_bPolling = false;
}

void DeviceOperations::OnReadClicked() {
  RunOperation([this] {
    m_window.BeginWaitCursor();
    // Only a read that brought all 64 pieces changes the working block.
    const DeviceOutcome outcome = m_link.ReadModeBlock(m_editor.Mode(), m_editor.Working());
    m_window.EndWaitCursor();
    ShowOutcome(outcome, kReadDoneText, kReadDoneCaption);
    // Whatever the outcome: cancels a capture and redraws; after a failure the set is unchanged.
    m_editor.Commit();
  });
}

void DeviceOperations::OnWriteClicked() {
  RunOperation([this] {
    m_window.BeginWaitCursor();
    const DeviceOutcome outcome =
        m_link.WriteModeBlock(m_editor.Mode(), m_editor.Tab(), m_editor.Working());
    m_window.EndWaitCursor();
    ShowOutcome(outcome, kWriteDoneText, kWriteDoneCaption);
  });
}

void DeviceOperations::OnResetClicked() {
  RunOperation([this] {
    // No confirmation; the editor's reset stands whatever the adaptor's outcome.
    m_editor.Working() = DefaultModeBlock(m_editor.Mode());
    m_editor.Commit();
    m_window.BeginWaitCursor();
    const DeviceOutcome outcome =
        m_link.WriteModeBlock(m_editor.Mode(), m_editor.Tab(), m_editor.Working());
    m_window.EndWaitCursor();
    ShowOutcome(outcome, kResetDoneText, kResetDoneCaption);
  });
}

void DeviceOperations::NoteAccessProblem(bool denied) {
  if (denied == m_bAccessDenied)
    return;
  m_bAccessDenied = denied;
  m_window.ShowAccessProblem(denied, denied ? m_link.LastOpenError() : std::string());
}

void DeviceOperations::SetDeviceButtonsEnabled(bool enabled) {
  for (const int id : kDeviceButtonIds)
    m_window.SetDeviceButtonEnabled(id, enabled);
}

void DeviceOperations::ShowOutcome(DeviceOutcome outcome, std::string_view doneText,
                                   std::string_view doneCaption) {
  if (outcome == DeviceOutcome::Success) {
    m_window.ShowMessage(doneText, doneCaption);
  } else {
    m_window.ShowMessage(DeviceOutcomeMessage(outcome), kDeviceErrorCaption);
  }
}

template <typename Body>
void DeviceOperations::RunOperation(Body body) {
  m_window.StopPollTimer();
  // A tick runs to its end on the same thread before any click is handled, so m_bPolling is
  // always false here and there is nothing to wait for.
  body();
  // Only after the message was closed and any Commit ran: the next tick comes a whole period
  // later.
  m_window.StartPollTimer();
}

}  // namespace quenvar

// The main window's connection poll and its three device buttons, as plain logic: the window
// layer forwards its timer and button clicks here and implements MainWindowPort; the editor is
// reached through EditorPort. The frame of each operation (timer, wait cursor, message, commit,
// in that order) is kept here, where a test can see it; each operation returns all the window
// needs to know of it by value (OperationResult).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/ConnectionDiagnosis.h"
#include "adaptor/DeviceTexts.h"
#include "adaptor/GuardedWrite.h"
#include "profile/BackupStore.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// The connection as the user sees it.
enum class ConnectionState {
  Searching,   // nothing held; box empty, device buttons disabled
  Unverified,  // held, version check failed; "Unknow Device !", device buttons disabled
  Connected,   // held, version check passed; "Quenvar", device buttons enabled
};

// What the poll and the device operations need of the main window. The device buttons are
// "書き込み", "リセット" and "読み込み": the window knows which controls they are.
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  // The product name box's text (UTF-8) and whether the device buttons are enabled; they
  // always change together.
  virtual void ShowConnection(std::string_view productText, bool deviceButtonsEnabled) = 0;
  // The poll timer (period kPollPeriod): stopped for the whole of a device operation.
  virtual void SetPollTimerRunning(bool running) = 0;
  // The wait cursor, shown while a transfer runs.
  virtual void SetWaitCursor(bool shown) = 0;
  // What shows a transfer's progress (and takes its Cancel), told of each report from the start
  // of the transfer to EndProgress; none by default.
  virtual ReportListener* Progress() { return nullptr; }
  // The transfer is over: its progress goes, before any message.
  virtual void EndProgress() {}
  // A modal box owned by the main window, OK only, no icon, the message's details (when it has
  // any) behind the box's details button; returns once it was closed. It runs an event loop of
  // its own: the poll timer is stopped while it is up. Whatever the operation committed is shown
  // before the box opens.
  virtual void ShowMessage(const DeviceMessage& message) = 0;
  // Called when a search starts or stops finding an adaptor it may not open, or finds it so for
  // another reason (the other node, the rule installed meanwhile): `diagnosis` is NotOurs with
  // its node and rule while that lasts, and ok() or another problem when it has gone. The box's
  // texts and the buttons are not affected.
  virtual void ShowAccessProblem(const ConnectionDiagnosis& diagnosis) { (void)diagnosis; }
};

// What the device operations need of the editor.
class EditorPort {
 public:
  virtual ~EditorPort() = default;
  virtual int Mode() const = 0;  // 0..3
  virtual int Tab() const = 0;   // 0..11
  // The current mode's working block.
  virtual const ModeBlock& Working() const = 0;
  // Puts `block` into the working block and commits it into the set (which also cancels a
  // capture, redraws and applies the F1 lock).
  virtual void ReplaceWorking(const ModeBlock& block) = 0;
  // Commits the working block as it is.
  virtual void Commit() = 0;
};

// What a Read, Write or Reset came to, by value: the window needs nothing else of it.
struct OperationResult {
  // Success only when the editor and the adaptor agree on the current mode's block. A Write or
  // Reset whose block went in but did not read back the same ends in VerifyFailed.
  DeviceOutcome outcome = DeviceOutcome::Success;
  // Why the failing step failed, in the system's words (DeviceResult::reason, the backup file's
  // reason); the message box's details.
  std::string reason;
  // How a Write's or Reset's guarded write went: the backup it kept, where it stopped. None
  // after a Read.
  std::optional<GuardedWriteResult> write;

  bool ok() const { return outcome == DeviceOutcome::Success; }
  // True after a failure that may have changed the adaptor: its message named the backup that
  // puts it back, and the editor's set may be the only copy of what it held.
  bool NamesBackup() const { return write && !write->ok() && !write->AdaptorUntouched(); }
  friend bool operator==(const OperationResult& result, DeviceOutcome outcome) {
    return result.outcome == outcome;
  }
};

class DeviceOperations {
 public:
  // All four must outlive the operations. The link must hold nothing yet. Every Write and Reset
  // keeps a backup of the adaptor's four blocks in `backups` first.
  DeviceOperations(AdaptorLink& link, MainWindowPort& window, EditorPort& editor,
                   BackupStore& backups);

  // One poll tick: search (the version check included) while nothing is held, otherwise
  // keep-alive; losing the adaptor, or a keep-alive slower than kKeepAliveTimeLimit, closes
  // it, empties the box and disables the device buttons.
  void Poll();
  // Each device operation returns once the message was closed and the editor committed, so the
  // window knows when the editor and the adaptor agree (Success).
  // Reads the current mode's block from the adaptor; only a complete read replaces the working
  // block. Commits whatever the outcome, before the message, so the window can show the
  // result behind it.
  OperationResult Read();
  // Writes the working block to the current mode's area, guarded (GuardedWrite: backup first,
  // read-back after); changes nothing in the editor. A failure's message names the backup that
  // puts the adaptor back. Any failure returns an outcome other than Success (VerifyFailed when
  // only the read-back disagreed).
  OperationResult Write();
  // Puts the factory block into the working block and commits (this stands whatever the adaptor
  // does), then writes it as Write does.
  OperationResult Reset();

  ConnectionState State() const { return m_state; }
  // Where the poll's diagnosis looks for the udev rule; SystemUdevRuleFolders() unless set.
  void SetUdevRuleFolders(std::vector<std::filesystem::path> folders) {
    m_ruleFolders = std::move(folders);
  }
  const std::vector<std::filesystem::path>& UdevRuleFolders() const { return m_ruleFolders; }
  // True while a poll tick runs.
  bool IsPolling() const { return m_polling; }

 private:
  void SetState(ConnectionState state);
  // Tells the window when the search's permission problem appears, changes or goes away.
  void NoteAccessProblem(const ConnectionDiagnosis& diagnosis);
  // The frame of every operation: stop the poll timer, run `body`, start the timer again;
  // returns what `body` returned.
  template <typename Body>
  OperationResult RunOperation(Body body);
  // The wait cursor over `transfer`, taken down before any message.
  template <typename Transfer>
  auto UnderWaitCursor(Transfer transfer);
  // Write and Reset after the editor's part: the guarded write of the working block under the
  // wait cursor, and its message.
  OperationResult WriteWorking(BackupReason reason, std::string_view doneText,
                               std::string_view doneCaption);

  AdaptorLink& m_link;
  MainWindowPort& m_window;
  EditorPort& m_editor;
  BackupStore& m_backups;
  ConnectionState m_state = ConnectionState::Searching;
  bool m_polling = false;
  bool m_accessDenied = false;  // the last search passed over an adaptor it may not open
  AccessProblem m_access;       // and why, while m_accessDenied
  std::vector<std::filesystem::path> m_ruleFolders = SystemUdevRuleFolders();
};

}  // namespace quenvar

// The main window's connection poll and its three device buttons, as plain logic: the window
// layer forwards its timer and button clicks here and implements MainWindowPort; the editor is
// reached through EditorPort. The frame of each operation (timer, wait cursor, message, commit,
// in that order) is kept here, where a test can see it.
#pragma once

#include <optional>
#include <string_view>

#include "adaptor/AdaptorLink.h"
#include "adaptor/GuardedWrite.h"
#include "profile/BackupStore.h"
#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

// Product name box texts. "Unknow Device !" reads the same in every language: it is what people
// quote and search for when the adaptor does not answer as expected.
inline constexpr std::string_view kProductConnectedText = "Quenvar";
inline constexpr std::string_view kProductUnknownText = "Unknow Device !";
inline constexpr std::string_view kProductNoneText = "";

// Result messages and their captions.
inline constexpr std::string_view kReadDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvar内の設定を読み込みました。");
inline constexpr std::string_view kReadDoneCaption = QUENVAR_TR_NOOP("Caption", "読み込み");
inline constexpr std::string_view kWriteDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvarに設定を保存しました。");
inline constexpr std::string_view kWriteDoneCaption = QUENVAR_TR_NOOP("Caption", "保存");
inline constexpr std::string_view kResetDoneText =
    QUENVAR_TR_NOOP("Quenvar", "Quenvar内の設定をリセットしました。");
inline constexpr std::string_view kResetDoneCaption = QUENVAR_TR_NOOP("Caption", "リセット");
inline constexpr std::string_view kDeviceErrorCaption = QUENVAR_TR_NOOP("Caption", "Error");

// Shown (as the product box's tooltip, and once on standard error) while an adaptor is present
// but its device node is not ours to open: the usual state on Linux before the udev rule is in.
inline constexpr std::string_view kAccessDeniedHint = QUENVAR_TR_NOOP(
    "Quenvar",
    "Quenvarが見つかりましたが、開く権限がありません。\n"
    "udevルール 70-quenvar.rules "
    "をインストールし、udevを再読み込みして、Quenvarを挿し直してください。\n"
    "A Quenvar adaptor was found but cannot be opened (no permission).\n"
    "Install the udev rule 70-quenvar.rules, reload udev and plug the adaptor in again:\n"
    "  sudo install -m 644 70-quenvar.rules /etc/udev/rules.d/\n"
    "  sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw "
    "--subsystem-match=usb");

// After the in-use message, above the program that holds the adaptor, where the system tells.
inline constexpr std::string_view kAdaptorUserText =
    QUENVAR_TR_NOOP("Quenvar", "使用中のプログラム:");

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
  // A modal box owned by the main window, OK only, no icon; returns once it was closed. UTF-8.
  // It runs an event loop of its own: the poll timer is stopped while it is up. Whatever the
  // operation committed is shown before the box opens.
  virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
  // Called when a search starts or stops finding an adaptor it may not open. `reason` is the
  // system's words ("Permission denied"); the box's texts and the buttons are not affected.
  virtual void ShowAccessProblem(bool denied, std::string_view reason) {
    (void)denied;
    (void)reason;
  }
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

class DeviceOperations {
 public:
  // All four must outlive the operations. The link must hold nothing yet. Every Write and Reset
  // keeps a backup of the adaptor's four blocks in `backups` first.
  DeviceOperations(AdaptorLink& link, MainWindowPort& window, EditorPort& editor,
                   BackupStore& backups);

  // One poll tick: search (the version check included) while nothing is held, otherwise
  // keep-alive; losing the adaptor, or a keep-alive slower than kKeepAliveTimeLimit, closes
  // it, empties the box and disables the device buttons.
  void OnTimer();
  // Each device operation returns its outcome once the message was closed and the editor
  // committed, so the window knows when the editor and the adaptor agree (Success).
  // Reads the current mode's block from the adaptor; only a complete read replaces the working
  // block. Commits whatever the outcome, before the message, so the window can show the
  // result behind it.
  DeviceOutcome OnReadClicked();
  // Writes the working block to the current mode's area, guarded (GuardedWrite: backup first,
  // read-back after); changes nothing in the editor. A failure's message names the backup that
  // puts the adaptor back. Any failure returns an outcome other than Success (VerifyFailed when
  // only the read-back disagreed).
  DeviceOutcome OnWriteClicked();
  // Puts the factory block into the working block and commits (this stands whatever the adaptor
  // does), then writes it as Write does.
  DeviceOutcome OnResetClicked();
  // How the last operation's guarded write went; nothing after a Read.
  const std::optional<GuardedWriteResult>& LastWrite() const { return m_lastWrite; }

  ConnectionState State() const { return m_state; }
  // True while a poll tick runs.
  bool IsPolling() const { return m_polling; }

 private:
  void SetState(ConnectionState state);
  // Tells the window when the search's permission problem appears or goes away.
  void NoteAccessProblem(bool denied);
  // `text`, and when `outcome` is InUse the program that held the adaptor.
  std::string WithAdaptorUser(std::string text, DeviceOutcome outcome) const;
  // Shows the outcome: `doneText`/`doneCaption` on success, the failure's message otherwise.
  void ShowOutcome(DeviceOutcome outcome, std::string_view doneText, std::string_view doneCaption);
  // A transfer under the wait cursor.
  template <typename Transfer>
  DeviceOutcome UnderWaitCursor(Transfer transfer);
  // The frame of every operation: stop the poll timer, run `body`, start the timer again;
  // returns what `body` returned.
  template <typename Body>
  DeviceOutcome RunOperation(Body body);
  // Write and Reset after the editor's part: the guarded write of the working block under the
  // wait cursor, and its message.
  DeviceOutcome WriteWorking(BackupReason reason, std::string_view doneText,
                             std::string_view doneCaption);

  AdaptorLink& m_link;
  MainWindowPort& m_window;
  EditorPort& m_editor;
  BackupStore& m_backups;
  std::optional<GuardedWriteResult> m_lastWrite;
  ConnectionState m_state = ConnectionState::Searching;
  bool m_polling = false;
  bool m_accessDenied = false;  // the last search passed over an adaptor it may not open
};

}  // namespace quenvar

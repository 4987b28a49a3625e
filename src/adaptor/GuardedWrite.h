// A write into the adaptor that can always be undone and is checked byte for byte.
//
// The erase command names no area, so a write may touch any mode's block. Before anything is
// written, the blocks of all four modes are read out and kept as one backup file; when that
// read or that file fails, nothing is written. After the adaptor's own checksum step, the
// written block is read back and compared in full: the checksum covers only bytes 0..911 and
// misses swapped bytes. A block the backup read shows in place already is not written at all.
//
// Writes of one run share what they learn (WriteSession): a read of all four modes serves as the
// backup of the next write, and a write's verified read-back with the read before it is what
// the adaptor holds, so the next write needs no read of its own and one backup file covers them
// all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/DeviceTexts.h"
#include "profile/BackupStore.h"
#include "profile/ProfileSet.h"

namespace quenvar {

// Where a guarded write stopped.
enum class GuardedStep {
  None,        // it went through: backup kept, block written, checksum and read-back agree
  BackupRead,  // reading the four blocks failed, or another program held the adaptor: nothing
               // was written
  BackupFile,  // the backup file could not be written: nothing was written
  Write,       // the write failed (outcome); the read-back ran when it failed at the checksum
  ReadBack,    // written and checksummed, but the block read back differs or did not come
};

struct GuardedWriteResult {
  GuardedStep failedAt = GuardedStep::None;
  // The failing transfer's outcome: the backup read's or the write's. Success otherwise.
  DeviceOutcome outcome = DeviceOutcome::Success;
  // Why the step that stopped the write failed, in the system's words: the failing transfer's
  // reason, the backup file's, or the read-back's. A read-back after a failed checksum step
  // does not replace the write's reason.
  std::string reason;
  BackupResult backup;  // the backup kept (its path), or why it could not be
  // The read-back: whether it ran, came whole, and equals the block sent.
  bool readBackDone = false;
  bool readBackMatches = false;
  // The adaptor held `block` in the mode already: nothing was written, and no backup was kept
  // for it.
  bool unchanged = false;

  bool ok() const { return failedAt == GuardedStep::None; }
  // True when the adaptor was left exactly as it was: nothing was sent after the backup read.
  bool AdaptorUntouched() const {
    return failedAt == GuardedStep::BackupRead || failedAt == GuardedStep::BackupFile;
  }
};

// What one run of guarded writes knows of the adaptor between its writes. It is only true while
// the run holds the adaptor without a break and nothing else writes to it: one command-line run,
// never two operations of the window with the poll and other programs between them.
struct WriteSession {
  // The four modes' blocks as the adaptor holds them: a read of all four, with each block
  // written since and verified by its read-back. Empty when not known, and from the moment a
  // write starts until its read-back agrees.
  std::optional<ProfileSet> held;
  // The run's one backup, kept before its first write: the adaptor as it was before the run.
  std::optional<BackupResult> backup;
};

// Reads the four modes' blocks into `set`, mode 0 first, within one kOperationTimeLimit. `set`
// changes only on Success.
DeviceResult ReadAllModes(AdaptorLink& link, ProfileSet& set);

// Holding the adaptor alone throughout (InUse at BackupRead when another program held it),
// reads and keeps the backup, writes `block` into `mode`'s area, and reads it back, all within
// one kOperationTimeLimit. With a `session`, what it knows replaces the backup read, its backup
// is the one kept, and both are updated here; a session is only true under one hold of the
// adaptor (AdaptorHold) around all its writes.
GuardedWriteResult GuardedWrite(AdaptorLink& link, BackupStore& backups, BackupReason reason,
                                int mode, int tab, const ModeBlock& block,
                                WriteSession* session = nullptr);

// Reads what the adaptor holds and gives the modes whose block differs from `wanted`, lowest
// first, in `modes`; `modes` changes only on Success. The read goes into `session` when one is
// given, for the writes that follow.
DeviceResult ModesDiffering(AdaptorLink& link, const ProfileSet& wanted, std::vector<int>& modes,
                            WriteSession* session = nullptr);

// The message of a guarded write that went through: `doneText`, after a note when the adaptor
// held the block already.
DeviceMessage GuardedWriteDoneMessage(const GuardedWriteResult& result, std::string_view doneText,
                                      std::string_view doneCaption);

// The words of a step on a progress bar (DeviceTexts.h).
inline std::string_view OperationStepText(OperationStep step) {
  switch (step) {
    case OperationStep::Reading:
      return kProgressReadingText;
    case OperationStep::BackupRead:
      return kProgressBackupText;
    case OperationStep::Writing:
      return kProgressWritingText;
    case OperationStep::Verifying:
      return kProgressVerifyingText;
  }
  return {};
}

// What the user is told about a failed guarded write, with its reason as the details; an empty
// text for ok(). `restoreHint` ends a message that names the backup: how to put it back.
DeviceMessage GuardedWriteFailureMessage(const GuardedWriteResult& result,
                                         const MessageArg& restoreHint = {
                                             std::string(kRestoreHintText), true});

}  // namespace quenvar

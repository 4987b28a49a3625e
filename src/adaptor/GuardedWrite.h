// A write into the adaptor that can always be undone and is checked byte for byte.
//
// The erase command names no area, so a write may touch any mode's block. Before anything is
// written, the blocks of all four modes are read out and kept as one backup file; when that
// read or that file fails, nothing is written. After the adaptor's own checksum step, the
// written block is read back and compared in full: the checksum covers only bytes 0..911 and
// misses swapped bytes.
#pragma once

#include <filesystem>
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

  bool ok() const { return failedAt == GuardedStep::None; }
  // True when the adaptor was left exactly as it was: nothing was sent after the backup read.
  bool AdaptorUntouched() const {
    return failedAt == GuardedStep::BackupRead || failedAt == GuardedStep::BackupFile;
  }
};

// Reads the four modes' blocks into `set`, mode 0 first, within one kOperationTimeLimit. `set`
// changes only on Success.
DeviceResult ReadAllModes(AdaptorLink& link, ProfileSet& set);

// Holding the adaptor alone throughout (InUse at BackupRead when another program held it),
// reads and keeps the backup, writes `block` into `mode`'s area, and reads it back, all within
// one kOperationTimeLimit.
GuardedWriteResult GuardedWrite(AdaptorLink& link, BackupStore& backups, BackupReason reason,
                                int mode, int tab, const ModeBlock& block);

// Reads what the adaptor holds and gives the modes whose block differs from `wanted`, lowest
// first, in `modes`; `modes` changes only on Success.
DeviceResult ModesDiffering(AdaptorLink& link, const ProfileSet& wanted, std::vector<int>& modes);

// What the user is told about a failed guarded write, with its reason as the details; an empty
// text for ok(). `restoreHint` ends a message that names the backup: how to put it back.
DeviceMessage GuardedWriteFailureMessage(const GuardedWriteResult& result,
                                         const MessageArg& restoreHint = {
                                             std::string(kRestoreHintText), true});

}  // namespace quenvar

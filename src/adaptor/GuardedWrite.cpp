#include "adaptor/GuardedWrite.h"

#include "profile/Utf8.h"
#include "profile/WriteMark.h"

namespace quenvar {

namespace {

// The write failed in the checksum step: the block went out and the write command was taken,
// so the adaptor may hold the new block all the same.
bool FailedAtChecksum(DeviceOutcome outcome) {
  return outcome == DeviceOutcome::ChecksumNotSent || outcome == DeviceOutcome::VerifyFailed ||
         outcome == DeviceOutcome::StillBusy;
}

}  // namespace

DeviceResult ReadAllModes(AdaptorLink& link, ProfileSet& set) {
  const AdaptorHold hold(link);  // no other program's write between two blocks
  if (!hold.Taken())
    return hold.InUse();
  const OperationDeadline deadline(link);  // one bound for the four blocks
  link.BeginStep(OperationStep::BackupRead, kModeCount * kReadStepReports, true);
  ProfileSet read = set;
  for (int mode = 0; mode < kModeCount; ++mode) {
    ModeBlock block = read.Block(mode);
    DeviceResult result = link.ReadModeBlock(mode, block);
    if (!result.ok())
      return result;
    read.SetBlock(mode, block);
  }
  set = read;
  return {};
}

DeviceResult ModesDiffering(AdaptorLink& link, const ProfileSet& wanted, std::vector<int>& modes,
                            WriteSession* session) {
  ProfileSet held{};
  DeviceResult result = ReadAllModes(link, held);
  if (!result.ok())
    return result;
  if (session != nullptr)
    session->held = held;
  modes.clear();
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (held.Block(mode) != wanted.Block(mode))
      modes.push_back(mode);
  }
  return result;
}

GuardedWriteResult GuardedWrite(AdaptorLink& link, BackupStore& backups, BackupReason reason,
                                int mode, int tab, const ModeBlock& block, WriteSession* session) {
  GuardedWriteResult result;
  // The adaptor alone from the backup read to the read-back: a backup read while another
  // program writes would not put the adaptor back.
  const AdaptorHold hold(link);
  if (!hold.Taken()) {
    result.failedAt = GuardedStep::BackupRead;
    result.outcome = DeviceOutcome::InUse;
    result.reason = link.InUseReason();
    return result;
  }
  // One bound for the backup read, the write and the read-back together, for every caller.
  const OperationDeadline deadline(link);
  WriteSession own;
  WriteSession& known = session != nullptr ? *session : own;
  if (!known.held) {
    ProfileSet held{};
    DeviceResult backupRead = ReadAllModes(link, held);
    if (!backupRead.ok()) {
      result.failedAt = GuardedStep::BackupRead;
      result.outcome = backupRead.outcome;
      result.reason = std::move(backupRead.reason);
      return result;
    }
    known.held = held;
  }
  if (known.held->Block(mode) == block) {
    // Nothing to change: no erase, no flash cycle, no backup.
    result.unchanged = true;
    if (known.backup)
      result.backup = *known.backup;
    return result;
  }
  if (!known.backup) {
    BackupResult kept = backups.Keep(*known.held, reason, mode);
    if (!kept.ok()) {
      result.failedAt = GuardedStep::BackupFile;
      result.reason = kept.file.reason;
      result.backup = std::move(kept);
      return result;
    }
    known.backup = std::move(kept);
  }
  result.backup = *known.backup;

  // From before the erase until the adaptor takes commands again: a program that finds the mark
  // (this one killed in between) ends the data phase and names this backup.
  WriteMark mark(backups.Folder());
  const FileResult marked = mark.Set({link.HeldPath(), result.backup.path});
  if (!marked.ok()) {
    result.failedAt = GuardedStep::BackupFile;
    result.reason = marked.reason;
    return result;
  }
  // From the erase on, nothing is known of any mode until the read-back agrees.
  ProfileSet before = *known.held;
  known.held.reset();
  // The erase comes within the first reports of the write: from here on nothing may stop it.
  const std::string backupName = PathUtf8(result.backup.path);
  link.BeginStep(OperationStep::Writing, kWriteStepReports, false, backupName);
  DeviceResult write = link.WriteModeBlock(mode, tab, block);
  result.outcome = write.outcome;
  result.reason = std::move(write.reason);
  // Cut off at the erase or among the data reports, the adaptor may still be taking data: the
  // mark stays for the next connect. Otherwise the write command went and the data phase is over.
  if (write.outcome != DeviceOutcome::EraseNotSent && write.outcome != DeviceOutcome::DataNotSent)
    mark.Clear();
  if (!write.ok() && !FailedAtChecksum(write.outcome)) {
    // Broken off before the write command was taken: nothing to read back.
    result.failedAt = GuardedStep::Write;
    return result;
  }
  ModeBlock readBack = block;
  link.BeginStep(OperationStep::Verifying, kReadStepReports, false, backupName);
  DeviceResult read = link.ReadModeBlock(mode, readBack);
  result.readBackDone = read.ok();
  result.readBackMatches = result.readBackDone && readBack == block;
  if (!write.ok()) {
    result.failedAt = GuardedStep::Write;  // the write's reason stays the one told
  } else if (!result.readBackMatches) {
    result.failedAt = GuardedStep::ReadBack;
    result.reason = result.readBackDone ? "the block read back differs from the one written"
                                        : std::move(read.reason);
  } else {
    // A whole write brings the areas it did not name back as they were.
    before.SetBlock(mode, block);
    known.held = before;
  }
  return result;
}

DeviceMessage GuardedWriteDoneMessage(const GuardedWriteResult& result, std::string_view doneText,
                                      std::string_view doneCaption) {
  if (result.unchanged)
    return {kAlreadyHeldText, {{std::string(doneText), true}}, doneCaption, {}};
  return {doneText, {}, doneCaption, {}};
}

DeviceMessage GuardedWriteFailureMessage(const GuardedWriteResult& result,
                                         const MessageArg& restoreHint) {
  DeviceMessage message;
  message.caption = kDeviceErrorCaption;
  message.details = result.reason;
  const MessageArg failure{std::string(DeviceOutcomeMessage(result.outcome)), true};
  const MessageArg backup{PathUtf8(result.backup.path), false};
  switch (result.failedAt) {
    case GuardedStep::None:
      return {};
    case GuardedStep::BackupRead:
      message.text = kBackupReadFailedText;
      message.args = {failure};
      break;
    case GuardedStep::BackupFile:
      message.text = kBackupNotKeptText;
      break;
    case GuardedStep::Write:
      if (!FailedAtChecksum(result.outcome))
        message.text = kWriteFailedText;
      else if (!result.readBackDone)
        message.text = kChecksumFailedUncheckedText;
      else if (result.readBackMatches)
        message.text = kChecksumFailedInPlaceText;
      else
        message.text = kChecksumFailedNotInPlaceText;
      message.args = {failure, backup, restoreHint};
      break;
    case GuardedStep::ReadBack:
      message.text = kReadBackMismatchText;
      message.args = {backup, restoreHint};
      message.caption = kReadBackFailedCaption;
      break;
  }
  return message;
}

}  // namespace quenvar

#include "adaptor/GuardedWrite.h"

#include "adaptor/DeviceOperations.h"
#include "profile/Utf8.h"

namespace quenvar {

namespace {

// The write failed in the checksum step: the block went out and the write command was taken,
// so the adaptor may hold the new block all the same.
bool FailedAtChecksum(DeviceOutcome outcome) {
  return outcome == DeviceOutcome::ChecksumNotSent || outcome == DeviceOutcome::VerifyFailed ||
         outcome == DeviceOutcome::StillBusy;
}

}  // namespace

DeviceOutcome ReadAllModes(AdaptorLink& link, ProfileSet& set) {
  const AdaptorHold hold(link);  // no other program's write between two blocks
  if (!hold.Taken())
    return DeviceOutcome::InUse;
  const OperationDeadline deadline(link);  // one bound for the four blocks
  ProfileSet read = set;
  for (int mode = 0; mode < kModeCount; ++mode) {
    ModeBlock block = read.Block(mode);
    const DeviceOutcome outcome = link.ReadModeBlock(mode, block);
    if (outcome != DeviceOutcome::Success)
      return outcome;
    read.SetBlock(mode, block);
  }
  set = read;
  return DeviceOutcome::Success;
}

DeviceOutcome ModesDiffering(AdaptorLink& link, const ProfileSet& wanted, std::vector<int>& modes) {
  ProfileSet held{};
  const DeviceOutcome outcome = ReadAllModes(link, held);
  if (outcome != DeviceOutcome::Success)
    return outcome;
  modes.clear();
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (held.Block(mode) != wanted.Block(mode))
      modes.push_back(mode);
  }
  return outcome;
}

GuardedWriteResult GuardedWrite(AdaptorLink& link, BackupStore& backups, BackupReason reason,
                                int mode, int tab, const ModeBlock& block) {
  GuardedWriteResult result;
  // The adaptor alone from the backup read to the read-back: a backup read while another
  // program writes would not put the adaptor back.
  const AdaptorHold hold(link);
  if (!hold.Taken()) {
    result.outcome = DeviceOutcome::InUse;
    result.failedAt = GuardedStep::BackupRead;
    return result;
  }
  // One bound for the backup read, the write and the read-back together, for every caller.
  const OperationDeadline deadline(link);
  ProfileSet held{};
  result.outcome = ReadAllModes(link, held);
  if (result.outcome != DeviceOutcome::Success) {
    result.failedAt = GuardedStep::BackupRead;
    return result;
  }
  result.backup = backups.Keep(held, reason, mode);
  if (!result.backup.ok()) {
    result.failedAt = GuardedStep::BackupFile;
    return result;
  }

  result.outcome = link.WriteModeBlock(mode, tab, block);
  const bool written = result.outcome == DeviceOutcome::Success;
  if (!written && !FailedAtChecksum(result.outcome)) {
    // Broken off before the write command was taken: nothing to read back.
    result.failedAt = GuardedStep::Write;
    return result;
  }
  ModeBlock readBack = block;
  result.readBackDone = link.ReadModeBlock(mode, readBack) == DeviceOutcome::Success;
  result.readBackMatches = result.readBackDone && readBack == block;
  if (!written)
    result.failedAt = GuardedStep::Write;
  else if (!result.readBackMatches)
    result.failedAt = GuardedStep::ReadBack;
  return result;
}

GuardedMessage GuardedWriteFailureMessage(const GuardedWriteResult& result,
                                          std::string_view restoreHint) {
  GuardedMessage message;
  message.caption = kDeviceErrorCaption;
  const auto restoreLines = [&] {
    return "\n\n" + std::string(kBackupNamedText) + "\n" + PathUtf8(result.backup.path) + "\n" +
           std::string(restoreHint);
  };
  switch (result.failedAt) {
    case GuardedStep::None:
      return {};
    case GuardedStep::BackupRead:
      message.text =
          std::string(DeviceOutcomeMessage(result.outcome)) + "\n" + std::string(kAdaptorLeftText);
      break;
    case GuardedStep::BackupFile:
      message.text = std::string(kBackupNotKeptText);
      if (!result.backup.file.reason.empty())
        message.text += "\n(" + result.backup.file.reason + ")";
      message.text += "\n" + std::string(kAdaptorLeftText);
      break;
    case GuardedStep::Write:
      message.text = std::string(DeviceOutcomeMessage(result.outcome));
      if (FailedAtChecksum(result.outcome)) {
        message.text += "\n";
        if (!result.readBackDone)
          message.text += kReadBackFailedText;
        else if (result.readBackMatches)
          message.text += kNewBlockInPlaceText;
        else
          message.text += kNewBlockNotInPlaceText;
      }
      message.text += restoreLines();
      break;
    case GuardedStep::ReadBack:
      message.text = std::string(kReadBackFailedText) + restoreLines();
      message.caption = kReadBackFailedCaption;
      break;
  }
  return message;
}

}  // namespace quenvar

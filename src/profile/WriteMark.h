// The mark of a write into the adaptor that is under way. After an erase the adaptor takes the
// next 128 reports as data whatever they are, and all four modes' blocks are erased until the
// write command comes; a write cut off in between (a kill, a crash, a bound or a hang) leaves
// it so, taking the next program's commands as data. The mark lives in the state folder, beside
// the backups (in their folder, where nothing but a backup is listed), from before the erase until
// the write has left the adaptor taking commands again; a program that finds it at connect first
// ends the data phase (AdaptorLink::EndDataPhaseAtConnect) and then says which backup puts the
// adaptor back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "profile/ProfileFile.h"

namespace quenvar {

struct PendingWrite {
  std::string adaptor;           // the interface written to, as the platform names it
  std::filesystem::path backup;  // the backup taken just before
};

class WriteMark {
 public:
  // The mark in `folder` (the backups' folder); nothing is touched yet.
  explicit WriteMark(const std::filesystem::path& folder);

  // Writes the mark (a temporary file renamed into place). On failure no mark is left and the
  // reason says why.
  FileResult Set(const PendingWrite& write);
  // Removes the mark; a mark that cannot be removed stays (the next connect then ends a data
  // phase that is not there, which the adaptor ignores).
  void Clear();
  // The write a mark names; nothing when there is no mark or it cannot be read.
  std::optional<PendingWrite> Find() const;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace quenvar

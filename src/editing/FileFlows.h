// The window's file flows as plain logic: open, save, save-as, loading an adaptor backup, and the
// question before unsaved edits are replaced. The window layer implements FileFlowPort (its
// dialogs, its file box, its message boxes) and forwards its buttons, menu entries, drops and the
// command line here; the profiles change only through the editor, and every change that replaces
// the set is one step of the session's history.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/EditHistory.h"
#include "profile/BackupStore.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileSet.h"
#include "profile/SetChecker.h"
#include "profile/Translatable.h"

namespace quenvar {

class ProfileEditor;
class EditSession;

// The messages the flows decide.
inline constexpr std::string_view kFileErrorCaption = QUENVAR_TR_NOOP("Caption", "Error");
inline constexpr std::string_view kSaveDoneText = QUENVAR_TR_NOOP("Quenvar", "Profile save OK");
inline constexpr std::string_view kSaveDoneCaption = QUENVAR_TR_NOOP("Caption", "OK");
inline constexpr std::string_view kRestoreCaption = QUENVAR_TR_NOOP("Caption", "復元");
// After a backup was loaded into the editor.
inline constexpr std::string_view kRestoreLoadedText = QUENVAR_TR_NOOP(
    "Quenvar",
    "バックアップを読み込みました。Quenvarに戻すには、戻したいモードを選んで「書き込み」を押して"
    "ください。");

// The answers to the question asked before unsaved edits would be lost.
enum class SaveAnswer {
  Save,      // run the Save flow; go on only when it saved
  DontSave,  // go on and lose the edits (undo still has them while the window is open)
  Cancel,    // go no further; nothing changes
};

// What the flows need of the window. Paths are the file system's own.
class FileFlowPort {
 public:
  virtual ~FileFlowPort() = default;
  // The open dialog: the chosen path, or none when it was cancelled. It does not insist that the
  // file exist.
  virtual std::optional<std::filesystem::path> ChooseOpenPath() = 0;
  // The save dialog: the name chosen, or none when it was cancelled. The dialog asks before it
  // replaces the file that SaveAsPath makes of that name.
  virtual std::optional<std::filesystem::path> ChooseSavePath() = 0;
  // The question before unsaved edits are replaced: save, don't save, cancel. Returns once the
  // user has answered; closing the box is Cancel.
  virtual SaveAnswer AskToSave() = 0;
  // The file box: it always shows the file Save writes (empty: none).
  virtual void ShowFileName(const std::filesystem::path& path) = 0;
  // A modal box with OK alone; `text` and `caption` are the program's texts (UTF-8).
  virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
  // A file that could not be loaded or saved: the path, the status and the system's reason.
  // A WrongFormat load is told with kWrongFormatText alone.
  virtual void ShowFileError(const std::filesystem::path& path, const FileResult& result) = 0;
  // A file that loaded but holds values the editor never writes (CheckProfileSet's findings,
  // never empty). Told after the load, which stands.
  virtual void ShowUnusualValues(const std::vector<SetFinding>& findings) = 0;
  // The backup folder holds no backup.
  virtual void ShowNoBackups(const std::filesystem::path& folder) = 0;
  // Picks the backup to load: `backups` newest first, `now` the editor's set. The index of the
  // chosen backup, or none when the user cancelled.
  virtual std::optional<std::size_t> ChooseBackup(const std::vector<BackupEntry>& backups,
                                                  const ProfileSet& now) = 0;
  // A file was loaded or written: the recent-files list takes it.
  virtual void FileUsed(const std::filesystem::path& path) { (void)path; }
};

// "PS3 F1–F3 F7, PS4 F12": the profiles that hold findings, mode by mode in the order found,
// neighbouring profiles as a range; the first byte counts for PS3 F1. UTF-8.
std::string FindingPlaces(const std::vector<SetFinding>& findings);

class FileFlows {
 public:
  // All four must outlive the flows. The file name starts empty.
  FileFlows(ProfileEditor& editor, EditSession& session, FileFlowPort& port, BackupStore& backups);

  // Before anything replaces the editor's profiles: while there are unsaved edits, asks whether
  // to save them. True to go on: no unsaved edits, "don't save", or "save" and the save worked.
  // False on cancel, and when the save was cancelled or failed (its failure was shown).
  bool SettleUnsavedChanges();

  // "開く": the question first, then the open dialog, then OpenPath's load. False when nothing
  // was loaded.
  bool Open();
  // Loads `path` without a dialog (a dropped file, a recent file, the command line). Only a
  // whole good file replaces the set, as one step that undo takes back together with the file
  // name; a refused file changes nothing, the file name included, and is told. A file that
  // loads but holds values the editor never writes is told so after the load. The question is
  // the caller's (SettleUnsavedChanges).
  bool OpenPath(const std::filesystem::path& path);
  // "保存": writes the set over the remembered file (bytes after the first 4096 stay), or asks
  // for a name first when there is none. True when the set reached a file. A remembered file
  // that can no longer be written is forgotten, so the next Save asks for a name.
  bool Save();
  // Save As…: always asks for a name; the file written becomes the remembered one. True when
  // the set reached a file.
  bool SaveAs();
  // "バックアップから復元…": the question first, then the list of the adaptor's backups; the
  // chosen one is read again and replaces the whole set as one step. The file name and the sync
  // point stay: the set is in no file, and the adaptor gets it only by Write.
  bool RestoreFromBackup();

  // The file Save writes without asking; empty until a load or save-as.
  const std::filesystem::path& FileName() const { return m_fileName; }
  // The file name and the file box as the history keeps them.
  DocumentState Document() const;
  // An undo or redo that crossed a file load gives its file name back.
  void RestoreDocument(const DocumentState& document);

 private:
  void SetFileName(const std::filesystem::path& path);
  bool WriteAs(const std::filesystem::path& chosen);

  ProfileEditor& m_editor;
  EditSession& m_session;
  FileFlowPort& m_port;
  BackupStore& m_backups;
  std::filesystem::path m_fileName;
};

}  // namespace quenvar

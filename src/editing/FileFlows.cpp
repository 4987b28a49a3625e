#include "editing/FileFlows.h"

#include <set>
#include <utility>

#include "editing/EditSession.h"
#include "editing/ProfileEditor.h"
#include "profile/Utf8.h"

namespace quenvar {
namespace {

// "F1–F3, F7": the profiles (tab indexes, ascending), neighbours as a range.
std::string ProfileRanges(const std::set<int>& tabs) {
  std::string text;
  for (auto it = tabs.begin(); it != tabs.end();) {
    const int first = *it;
    int last = first;
    for (++it; it != tabs.end() && *it == last + 1; ++it)
      last = *it;
    if (!text.empty())
      text += ", ";
    text += "F" + std::to_string(first + 1);
    if (last != first)
      text += "\u2013F" + std::to_string(last + 1);
  }
  return text;
}

}  // namespace

std::string FindingPlaces(const std::vector<SetFinding>& findings) {
  std::vector<std::pair<int, std::set<int>>> modes;  // in the order found
  for (const SetFinding& finding : findings) {
    if (modes.empty() || modes.back().first != finding.mode)
      modes.push_back({finding.mode, {}});
    modes.back().second.insert(finding.tab);
  }
  std::string text;
  for (const auto& [mode, tabs] : modes) {
    if (!text.empty())
      text += "; ";
    text += ModeName(mode) + " " + ProfileRanges(tabs);
  }
  return text;
}

FileFlows::FileFlows(ProfileEditor& editor, EditSession& session, FileFlowPort& port,
                     BackupStore& backups)
    : m_editor(editor), m_session(session), m_port(port), m_backups(backups) {}

bool FileFlows::SettleUnsavedChanges() {
  if (!m_session.IsModified())
    return true;
  switch (m_port.AskToSave()) {
    case SaveAnswer::Save:
      return Save();
    case SaveAnswer::DontSave:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

bool FileFlows::Open() {
  if (!SettleUnsavedChanges())
    return false;
  const std::optional<std::filesystem::path> chosen = m_port.ChooseOpenPath();
  return chosen && OpenPath(*chosen);
}

bool FileFlows::OpenPath(const std::filesystem::path& path) {
  // The file is loaded into a copy; only a whole good file replaces the editor's set.
  ProfileSet loaded = m_editor.Set();
  const FileResult result = LoadProfileFile(path, loaded);
  if (!result.ok()) {
    // Nothing changes, the file name included, so Save still writes the file the box shows,
    // where the profiles came from.
    m_port.ShowFileError(path, result);
    return false;
  }
  {
    // One step that gives the earlier set and file name back together.
    const std::string name = PathUtf8(path);
    const EditSession::DocumentChangeScope change(m_session, {Document(), {name, name}},
                                                  {m_editor.Tab(), m_editor.Mode()});
    m_editor.ReplaceSet(loaded);
    SetFileName(path);
  }
  m_session.MarkSynced();
  m_port.FileUsed(path);
  // The load stands; the values are told so that nobody writes them to the adaptor unawares.
  if (const std::vector<SetFinding> findings = CheckProfileSet(loaded); !findings.empty())
    m_port.ShowUnusualValues(findings);
  return true;
}

bool FileFlows::Save() {
  if (m_fileName.empty())
    return SaveAs();
  const FileResult result = SaveProfileFileInPlace(m_fileName, m_editor.Set());
  if (!result.ok()) {
    // A remembered file that is gone or refuses writing would block every later Save: the next
    // one asks for a name instead.
    const std::filesystem::path path = m_fileName;
    SetFileName({});
    m_port.ShowFileError(path, result);
    return false;
  }
  m_session.MarkSynced();
  m_port.FileUsed(m_fileName);
  m_port.ShowMessage(kSaveDoneText, kSaveDoneCaption);
  return true;
}

bool FileFlows::SaveAs() {
  const std::optional<std::filesystem::path> chosen = m_port.ChooseSavePath();
  return chosen && WriteAs(*chosen);
}

bool FileFlows::WriteAs(const std::filesystem::path& chosen) {
  const std::filesystem::path target = SaveAsPath(chosen);
  const FileResult result = WriteProfileFileAtomically(target, m_editor.Set());
  if (!result.ok()) {
    m_port.ShowFileError(target, result);
    return false;
  }
  SetFileName(target);
  m_session.MarkSynced();
  m_port.FileUsed(target);
  return true;
}

bool FileFlows::RestoreFromBackup() {
  const std::vector<BackupEntry> backups = m_backups.List();
  if (backups.empty()) {
    m_port.ShowNoBackups(m_backups.Folder());
    return false;
  }
  if (!SettleUnsavedChanges())
    return false;
  // The list reads a backup only when it shows it: none is read here.
  const std::optional<std::size_t> chosen = m_port.ChooseBackup(backups, m_editor.Set());
  if (!chosen || *chosen >= backups.size())
    return false;
  // Read again: the file may have changed while the list was up. Only a whole good file
  // replaces the set.
  ProfileSet loaded = m_editor.Set();
  const std::filesystem::path& path = backups[*chosen].path;
  const FileResult result = LoadBackup(path, loaded);
  if (!result.ok()) {
    m_port.ShowFileError(path, result);
    return false;
  }
  // The editor reports the new set: one step, which undo takes back.
  m_editor.ReplaceSet(loaded);
  m_port.ShowMessage(kRestoreLoadedText, kRestoreCaption);
  return true;
}

DocumentState FileFlows::Document() const {
  const std::string name = PathUtf8(m_fileName);
  return {name, name};
}

void FileFlows::RestoreDocument(const DocumentState& document) {
  const std::u8string name(document.fileName.begin(), document.fileName.end());
  SetFileName(std::filesystem::path(name));
}

void FileFlows::SetFileName(const std::filesystem::path& path) {
  m_fileName = path;
  m_port.ShowFileName(path);
}

}  // namespace quenvar

// The file flows without a window: the real editor and edit session, real files in a folder of
// the test's own, and a window port that answers from a script and records what it was asked
// to show. The question before unsaved edits are replaced, its three answers and the failures of
// the save it may run; open, save and save-as on real files; the note on values the editor never
// writes; a backup loaded as one step.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editing/EditSession.h"
#include "editing/EditorView.h"
#include "editing/FileFlows.h"
#include "editing/ProfileEditor.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

namespace fs = std::filesystem;

class ForwardingView final : public EditorView {
 public:
  explicit ForwardingView(EditSession& session) : m_session(session) {}
  void SetAssignmentControlsEnabled(bool) override {}
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int) const override { return {}; }
  void SetChanged(const ProfileSet& set, int tab, int mode) override {
    m_session.OnSetChanged(set, {tab, mode});
  }

 private:
  EditSession& m_session;
};

// The window as a script: the dialogs' answers in order (none left: cancel), and every box.
class ScriptedPort final : public FileFlowPort {
 public:
  std::optional<fs::path> ChooseOpenPath() override { return Next(m_openAnswers, m_openAsked); }
  std::optional<fs::path> ChooseSavePath() override { return Next(m_saveAnswers, m_saveAsked); }
  SaveAnswer AskToSave() override {
    ++m_questions;
    return m_answer;
  }
  void ShowFileName(const fs::path& path) override { m_fileBox = path; }
  void ShowMessage(std::string_view text, std::string_view) override {
    m_messages.emplace_back(text);
  }
  void ShowFileError(const fs::path& path, const FileResult& result) override {
    m_errors.push_back({path, result.status});
  }
  void ShowUnusualValues(const std::vector<SetFinding>& findings) override {
    m_unusual.push_back(findings);
  }
  void ShowNoBackups(const fs::path&) override { ++m_noBackups; }
  std::optional<std::size_t> ChooseBackup(const std::vector<BackupEntry>&,
                                          const ProfileSet&) override {
    ++m_backupAsked;
    return m_backupAnswer;
  }
  void FileUsed(const fs::path& path) override { m_used.push_back(path); }

  struct Error {
    fs::path path;
    FileStatus status;
  };
  std::deque<fs::path> m_openAnswers, m_saveAnswers;
  int m_openAsked = 0, m_saveAsked = 0, m_questions = 0, m_noBackups = 0, m_backupAsked = 0;
  SaveAnswer m_answer = SaveAnswer::Cancel;
  std::optional<std::size_t> m_backupAnswer = 0;
  fs::path m_fileBox;
  std::vector<std::string> m_messages;
  std::vector<Error> m_errors;
  std::vector<std::vector<SetFinding>> m_unusual;
  std::vector<fs::path> m_used;

 private:
  static std::optional<fs::path> Next(std::deque<fs::path>& answers, int& asked) {
    ++asked;
    if (answers.empty())
      return std::nullopt;
    fs::path answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A set the editor could have written that differs from the factory set.
ProfileSet FileSet() {
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 3).setDeadZone(45);
  set.Record(1, 7).setKeyCode(2, kNoKey);
  return set;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FileFlowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::create_directories(m_dir));
    m_editor.Start();
    m_session.Start(m_editor.Set());
  }
  void TearDown() override { fs::remove_all(m_dir); }

  fs::path Write(const std::string& name, const ProfileSet& set) const {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(set.bytes.data()), std::streamsize(kSetSize));
    return path;
  }
  // An edit on F3 of the current mode: unsaved work.
  void Edit() {
    ASSERT_TRUE(m_editor.SelectTab(2));
    m_editor.SetDeadZone(7);
    ASSERT_TRUE(m_session.IsModified());
  }

  // A folder of its own per run, made portably (no mkdtemp on Windows); first, since the
  // backups live in it.
  fs::path m_dir =
      fs::temp_directory_path() / ("quenvar-flows-" + std::to_string(std::random_device{}()));
  EditSession m_session;
  ForwardingView m_view{m_session};
  ProfileEditor m_editor{m_view};
  ScriptedPort m_port;
  BackupStore m_backups{m_dir / "backups"};
  FileFlows m_flows{m_editor, m_session, m_port, m_backups};
};

TEST_F(FileFlowsTest, NoQuestionWithoutUnsavedEdits) {
  EXPECT_TRUE(m_flows.SettleUnsavedChanges());
  EXPECT_EQ(m_port.m_questions, 0);
}

// Each answer, and each way the save it asks for can end: the flow goes on only when the edits
// are saved or given up, and nothing else changes.
TEST_F(FileFlowsTest, TheQuestionsAnswersAndTheSaveBehindThem) {
  enum class File { Remembered, None, Gone };
  struct Case {
    const char* what;
    SaveAnswer answer;
    File file;
    std::optional<std::string> saveAsName;  // the save dialog's answer; none: cancelled
    bool goesOn;
    bool modifiedAfter;
  };
  const Case kCases[] = {
      {"cancel", SaveAnswer::Cancel, File::Remembered, {}, false, true},
      {"don't save", SaveAnswer::DontSave, File::Remembered, {}, true, true},
      {"save onto the remembered file", SaveAnswer::Save, File::Remembered, {}, true, false},
      {"save, the file is gone", SaveAnswer::Save, File::Gone, {}, false, true},
      {"save-as cancelled", SaveAnswer::Save, File::None, {}, false, true},
      {"save-as", SaveAnswer::Save, File::None, "new", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScriptedPort port;
    EditSession session;
    ForwardingView view(session);
    ProfileEditor editor(view);
    editor.Start();
    session.Start(editor.Set());
    FileFlows flows(editor, session, port, m_backups);
    const fs::path mine = Write("mine.hsp", FileSet());
    if (c.file != File::None) {
      ASSERT_TRUE(flows.OpenPath(mine));
      if (c.file == File::Gone)
        fs::remove(mine);
    }
    ASSERT_TRUE(editor.SelectTab(2));
    editor.SetDeadZone(7);
    const ProfileSet edited = editor.Set();
    port.m_answer = c.answer;
    if (c.saveAsName)
      port.m_saveAnswers.push_back(m_dir / *c.saveAsName);

    EXPECT_EQ(flows.SettleUnsavedChanges(), c.goesOn);
    EXPECT_EQ(port.m_questions, 1);
    EXPECT_EQ(editor.Set(), edited);
    EXPECT_EQ(session.IsModified(), c.modifiedAfter);
    EXPECT_EQ(port.m_errors.size(), c.file == File::Gone ? 1u : 0u);
    if (c.answer == SaveAnswer::Save && !c.modifiedAfter) {
      const fs::path written = c.saveAsName ? m_dir / (*c.saveAsName + ".hsp") : mine;
      EXPECT_EQ(Bytes(written).substr(0, kSetSize),
                std::string(reinterpret_cast<const char*>(edited.bytes.data()), kSetSize));
      EXPECT_EQ(flows.FileName(), written);
      fs::remove(written);
    }
    fs::remove(mine);
  }
}

// Open asks before its dialog; cancel asks for no file and changes nothing. After "don't save"
// the file replaces the edits as one step, which undo takes back with the file name.
TEST_F(FileFlowsTest, OpenAsksFirstAndItsLoadIsOneStep) {
  const fs::path path = Write("mine.hsp", FileSet());
  Edit();
  const ProfileSet edited = m_editor.Set();
  m_port.m_openAnswers.push_back(path);

  m_port.m_answer = SaveAnswer::Cancel;
  EXPECT_FALSE(m_flows.Open());
  EXPECT_EQ(m_port.m_openAsked, 0);
  EXPECT_EQ(m_editor.Set(), edited);

  m_port.m_answer = SaveAnswer::DontSave;
  EXPECT_TRUE(m_flows.Open());
  EXPECT_EQ(m_editor.Set(), FileSet());
  EXPECT_EQ(m_flows.FileName(), path);
  EXPECT_EQ(m_port.m_fileBox, path);
  EXPECT_FALSE(m_session.IsModified());
  EXPECT_EQ(m_port.m_used, std::vector<fs::path>{path});
  EXPECT_TRUE(m_port.m_unusual.empty());

  ASSERT_TRUE(m_session.Undo([&](const HistoryMove& move) {
    m_editor.ReplaceSet(move.set);
    ASSERT_TRUE(move.document.has_value());
    m_flows.RestoreDocument(*move.document);
  }));
  EXPECT_EQ(m_editor.Set(), edited);
  EXPECT_TRUE(m_flows.FileName().empty());
  EXPECT_TRUE(m_port.m_fileBox.empty());
}

// A file that opens by the format's rule but holds what the editor never writes is loaded all the
// same, and told once with every finding; a refused file changes nothing and is told as an error.
TEST_F(FileFlowsTest, UnusualValuesLoadWithANoteAndRefusalsChangeNothing) {
  ProfileSet odd = DefaultProfileSet();
  odd.Record(1, 4).setTurbo(0, 3);
  odd.Record(1, 5).setDeadZone(2);
  odd.Record(0, 11).setOptions(static_cast<Byte>(odd.Record(0, 11).options() | 0x10));
  const fs::path oddPath = Write("odd.hsp", odd);
  ASSERT_TRUE(m_flows.OpenPath(oddPath));
  EXPECT_EQ(m_editor.Set(), odd);
  ASSERT_EQ(m_port.m_unusual.size(), 1u);
  EXPECT_EQ(m_port.m_unusual[0], CheckProfileSet(odd));
  EXPECT_EQ(FindingPlaces(m_port.m_unusual[0]), "PS3 F12; PS4 F5\u2013F6");

  ProfileSet refused = FileSet();
  refused.bytes[0] = 3;
  const fs::path refusedPath = Write("refused.hsp", refused);
  EXPECT_FALSE(m_flows.OpenPath(refusedPath));
  EXPECT_FALSE(m_flows.OpenPath(m_dir / "missing.hsp"));
  ASSERT_EQ(m_port.m_errors.size(), 2u);
  EXPECT_EQ(m_port.m_errors[0].status, FileStatus::WrongFormat);
  EXPECT_EQ(m_port.m_errors[1].status, FileStatus::CannotOpen);
  EXPECT_EQ(m_editor.Set(), odd);
  EXPECT_EQ(m_flows.FileName(), oddPath);
  EXPECT_EQ(m_port.m_unusual.size(), 1u);
}

TEST_F(FileFlowsTest, FindingPlacesGroupsModesAndRanges) {
  const auto at = [](int mode, int tab) {
    return SetFinding{FindingKind::TurboOutOfRange, mode, tab, 0, 3, kNoSlot};
  };
  struct Case {
    std::vector<SetFinding> findings;
    const char* expected;
  };
  const Case kCases[] = {
      {{at(0, 0)}, "PS3 F1"},
      {{at(0, 0), at(0, 0), at(0, 1), at(0, 2), at(0, 6)}, "PS3 F1\u2013F3, F7"},
      {{at(1, 11), at(2, 0), at(3, 3), at(3, 5)}, "PS4 F12; mode 2 F1; mode 3 F4, F6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FindingPlaces(c.findings), c.expected);
  }
}

// Save As asks for a name even while a file is remembered, writes the name with ".hsp", and
// from then on Save writes that file without a dialog.
TEST_F(FileFlowsTest, SaveAsAlwaysAsksAndSaveThenWritesItsFile) {
  const fs::path first = Write("first.hsp", FileSet());
  ASSERT_TRUE(m_flows.OpenPath(first));
  Edit();
  m_port.m_saveAnswers.push_back(m_dir / "second");
  EXPECT_TRUE(m_flows.SaveAs());
  EXPECT_EQ(m_port.m_saveAsked, 1);
  EXPECT_EQ(m_flows.FileName(), m_dir / "second.hsp");
  EXPECT_EQ(m_port.m_fileBox, m_dir / "second.hsp");
  EXPECT_EQ(Bytes(first), std::string(reinterpret_cast<const char*>(FileSet().bytes.data()),
                                      kSetSize));  // the file opened is left as it was
  EXPECT_FALSE(m_session.IsModified());

  m_editor.SetDeadZone(3);
  EXPECT_TRUE(m_flows.Save());
  EXPECT_EQ(m_port.m_saveAsked, 1);
  EXPECT_EQ(Bytes(m_dir / "second.hsp"),
            std::string(reinterpret_cast<const char*>(m_editor.Set().bytes.data()), kSetSize));
  EXPECT_EQ(m_port.m_messages, std::vector<std::string>{std::string(kSaveDoneText)});

  // A cancelled Save As changes nothing.
  EXPECT_FALSE(m_flows.SaveAs());
  EXPECT_EQ(m_flows.FileName(), m_dir / "second.hsp");
}

// A backup is loaded after the same question, as one step; the file name stays.
TEST_F(FileFlowsTest, RestoreAsksFirstAndLoadsTheBackupAsOneStep) {
  EXPECT_FALSE(m_flows.RestoreFromBackup());
  EXPECT_EQ(m_port.m_noBackups, 1);

  ASSERT_TRUE(m_backups.Keep(FileSet(), BackupReason::Writing, 0).ok());
  const fs::path path = Write("mine.hsp", DefaultProfileSet());
  ASSERT_TRUE(m_flows.OpenPath(path));
  Edit();
  const ProfileSet edited = m_editor.Set();
  m_port.m_answer = SaveAnswer::Cancel;
  EXPECT_FALSE(m_flows.RestoreFromBackup());
  EXPECT_EQ(m_port.m_backupAsked, 0);
  EXPECT_EQ(m_editor.Set(), edited);

  m_port.m_answer = SaveAnswer::DontSave;
  EXPECT_TRUE(m_flows.RestoreFromBackup());
  EXPECT_EQ(m_editor.Set(), FileSet());
  EXPECT_EQ(m_flows.FileName(), path);
  EXPECT_TRUE(m_session.IsModified());
  ASSERT_TRUE(m_session.Undo([&](const HistoryMove& move) { m_editor.ReplaceSet(move.set); }));
  EXPECT_EQ(m_editor.Set(), edited);
}

}  // namespace
}  // namespace quenvar

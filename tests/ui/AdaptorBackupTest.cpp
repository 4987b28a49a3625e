// The window's side of the adaptor backups: after a Write that broke off, the set is saved
// nowhere (closing asks) and the message names the backup; "バックアップから復元…" lists the
// backups and loads one as a step that undo takes back; Write then puts each mode back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "UiTestSupport.h"
#include "adaptor/GuardedMessageTexts.h"
#include "adaptor/GuardedWrite.h"
#include "profile/DefaultProfileSet.h"
#include "ui/BackupDialog.h"
#include "ui/QtText.h"
#include "ui/SaveQuestion.h"

namespace quenvar::test {
namespace {

ModeBlock Pattern(int seed) {
  ModeBlock block;
  for (std::size_t i = 0; i < kBlockSize; ++i)
    block.bytes[i] = static_cast<Byte>(i * 11 + static_cast<std::size_t>(seed) * 37 + 5);
  block.bytes[0] = 0x10;  // a valid first key code, so the backup loads as a profile file
  return block;
}

// Picks a row, or cancels, and keeps what it was shown: the entries, and each one's set as the
// list reads it.
class ScriptedBackupChooser final : public BackupChooser {
 public:
  std::optional<std::size_t> Choose(QWidget*, const std::vector<BackupEntry>& backups,
                                    const ProfileSet&) override {
    m_backups = backups;
    m_contents.clear();
    for (const BackupEntry& entry : backups)
      m_contents.push_back(ReadListedBackup(entry));
    return m_answer;
  }
  std::optional<std::size_t> m_answer = 0;
  std::vector<BackupEntry> m_backups;
  std::vector<std::optional<ProfileSet>> m_contents;
};

class AdaptorBackupTest : public MainWindowTest {
 protected:
  // A window of its own, with a backup folder of its own, each time.
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_backupFolder = m_folder.filePath(QString::number(++m_windows));
    auto source = std::make_unique<QueuedButtonSource>();
    m_fallback = source.get();
    MainWindowDeps deps{.transport = m_adaptor,
                        .clock = m_clock,
                        .messages = m_messages,
                        .files = m_files,
                        .buttonSource = std::move(source),
                        .fallbackSource = m_fallback,
                        .titleSuffix = {},
                        .manualTimers = true,
                        .saveQuestion = &m_question,
                        .backupFolder = m_backupFolder.toStdString(),
                        .backupChooser = &m_chooser};
    m_dlg = std::make_unique<MainWindow>(std::move(deps));
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_page = m_dlg->Page();
    m_page->OnPageTick();
  }
  // The adaptor holds a block of its own in every mode; the window finds it and reads mode 0,
  // so that nothing in the editor is unsaved.
  void ConnectAndRead() {
    for (int mode = 0; mode < kModeCount; ++mode)
      m_adaptor.SetArea(mode, Pattern(mode));
    m_dlg->Poll();
    ClickOn(m_dlg->Controls().Control(kIdRead));
    ASSERT_FALSE(m_dlg->isWindowModified());
    m_messages.m_shown.clear();
    m_adaptor.ResetTranscript();
  }
  // Closing as the close box does; true when the unsaved-work question came.
  bool ClosingAsks() {
    m_question.m_asked = 0;
    m_dlg->close();
    return m_question.m_asked > 0;
  }
  void SelectMode(int mode) {
    m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->setCurrentIndex(mode);
    emit m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->activated(mode);
  }

  QTemporaryDir m_folder;
  QString m_backupFolder;
  int m_windows = 0;
  ScriptedBackupChooser m_chooser;
};

TEST_F(AdaptorBackupTest, AFailedWriteIsSavedNowhereAndItsBackupPutsTheModesBack) {
  struct Case {
    const char* name;
    FaultSchedule faults;  // sends: 1..260 the backup read, 261 version, 262 erase, 263.. data
    bool touched;          // the adaptor may have changed: a backup is named, closing asks
    const char* details;   // how they begin; the simulated adaptor names no transport failure
  };
  const Case kCases[] = {
      {"backup read", FaultSchedule().SendFails(70), false, ""},
      {"a data report", FaultSchedule().SendFails(263 + 10), true, ""},
      {"checksum differs", FaultSchedule().WrongChecksum(), true, "the adaptor's sum "},
      {"read-back differs", FaultSchedule().SwapStoredBytes(), true,
       "the block read back differs from the one written"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    // The adaptor's mode 0 changed since the read, so the write has something to change.
    m_adaptor.SetArea(0, Pattern(7));
    const auto original = m_adaptor.FlashImage();
    const ProfileSet before = Editor().Set();
    m_adaptor.SetFaults(c.faults);
    ClickOn(m_dlg->Controls().Control(kIdWrite));
    m_adaptor.SetFaults({});

    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    const QString text = m_messages.m_shown[0].text;
    EXPECT_FALSE(m_messages.m_shown[0].waitCursorShown);
    // The fixed text, and the system's words for what went wrong behind the details button.
    const QString details = m_messages.m_shown[0].details;
    EXPECT_TRUE(details.startsWith(QString::fromUtf8(c.details))) << details.toStdString();
    EXPECT_EQ(details.isEmpty(), *c.details == '\0') << details.toStdString();
    EXPECT_EQ(Editor().Set(), before);
    EXPECT_EQ(m_dlg->isWindowModified(), c.touched);
    EXPECT_EQ(ClosingAsks(), c.touched);
    const std::vector<BackupEntry> backups = m_dlg->Backups().List();
    if (!c.touched) {
      EXPECT_TRUE(text.endsWith(Utf8(kAdaptorLeftText))) << text.toStdString();
      EXPECT_TRUE(backups.empty());
      EXPECT_EQ(m_adaptor.FlashImage(), original);
      continue;
    }
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(text.contains(QString::fromStdString(backups[0].path.string())))
        << text.toStdString();

    // The backup comes into the editor as one step.
    m_messages.m_shown.clear();
    m_question.m_answer = SaveAnswer::DontSave;  // the unsaved edits are asked about first
    m_dlg->RestoreFromBackup();
    m_question.m_answer = SaveAnswer::Cancel;
    ASSERT_EQ(m_chooser.m_backups.size(), 1u);
    ASSERT_TRUE(m_chooser.m_contents[0].has_value());
    EXPECT_EQ(m_chooser.m_contents[0]->bytes, original);
    EXPECT_EQ(Editor().Set().bytes, original);
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    EXPECT_EQ(m_messages.m_shown[0].text, Utf8(kRestoreLoadedText));
    EXPECT_TRUE(ClosingAsks());
    ASSERT_TRUE(m_dlg->Undo());
    EXPECT_EQ(Editor().Set(), before);
    ASSERT_TRUE(m_dlg->Redo());

    // Write puts back each mode the window offers, each after a backup of its own; a mode the
    // failed write left as it was is found in place and not written.
    ProfileSet wanted;
    wanted.bytes = original;
    std::size_t backupsKept = 1;
    for (const int mode : {0, 1}) {
      SelectMode(mode);
      m_messages.m_shown.clear();
      const bool inPlace = m_adaptor.Area(mode) == wanted.Block(mode);
      ClickOn(m_dlg->Controls().Control(kIdWrite));
      ASSERT_EQ(m_messages.m_shown.size(), 1u);
      const QString done = Utf8(kWriteDoneText);
      EXPECT_EQ(m_messages.m_shown[0].text, inPlace ? Utf8(kAlreadyHeldText).arg(done) : done);
      EXPECT_EQ(m_adaptor.Area(mode), wanted.Block(mode));
      backupsKept += inPlace ? 0 : 1;
    }
    EXPECT_EQ(m_dlg->Backups().List().size(), backupsKept);
    // Writes and Reads vouch for their mode alone: the set stays unsaved until a file has it.
    ClickOn(m_dlg->Controls().Control(kIdRead));
    EXPECT_TRUE(m_dlg->isWindowModified());
  }
}

// A slow Write shows its progress over the window while it runs, the window repainting and
// taking no input meanwhile, and the progress is gone before the message.
TEST_F(AdaptorBackupTest, ASlowWriteShowsItsProgressUntilTheMessage) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
  m_adaptor.SetArea(0, Pattern(7));  // something for the write to change
  m_adaptor.SetFaults(FaultSchedule().SlowFrom(1, std::chrono::milliseconds(2)));
  QStringList seen;  // what the progress window said each time the event loop ran
  bool pageRepainted = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* modal = QApplication::activeModalWidget()) {
      if (auto* label = modal->findChild<QLabel*>())
        if (seen.isEmpty() || seen.back() != label->text())
          seen.push_back(label->text());
    }
  });
  struct PaintSeen final : QObject {
    bool* seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        *seen = true;
      return false;
    }
  } paints;
  paints.seen = &pageRepainted;
  poll.start();
  bool progressAtMessage = true;
  m_messages.m_whileShown = [&] {
    progressAtMessage = QApplication::activeModalWidget() != nullptr;
  };
  m_page->AssignmentButton(12)->installEventFilter(&paints);
  m_page->AssignmentButton(12)->update();  // a part of the window waiting to be painted
  ClickOn(m_dlg->Controls().Control(kIdWrite));
  poll.stop();
  m_adaptor.SetFaults({});
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_EQ(m_messages.m_shown[0].text, Utf8(kWriteDoneText));
  EXPECT_FALSE(progressAtMessage);
  EXPECT_EQ(seen, (QStringList{Utf8(kProgressBackupText), Utf8(kProgressWritingText),
                               Utf8(kProgressVerifyingText)}));
  EXPECT_TRUE(pageRepainted);
}

// The entry sits just above the About entry and opens the list; with no backups it says where
// they will be.
TEST_F(AdaptorBackupTest, MenuEntryAboveTheAboutEntry) {
  std::vector<QString> texts;
  QTimer::singleShot(0, [&texts] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        texts.push_back(action->text());
      for (QAction* action : menu->actions()) {
        if (action->text() == Utf8(kRestoreMenuText))
          action->trigger();
      }
      menu->close();
    }
  });
  const QPoint at(5, 5);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_dlg->mapToGlobal(at));
  QApplication::sendEvent(m_dlg.get(), &event);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], Utf8(kRestoreMenuText));
  EXPECT_EQ(texts.back(), Utf8(kAboutMenuText));
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  EXPECT_TRUE(m_messages.m_shown[0].text.startsWith(
      Utf8("バックアップはまだありません。\n書き込みとリセットの前に、Quenvarの内容がここに保存され"
           "ます:\n")));
  EXPECT_TRUE(m_messages.m_shown[0].text.contains(m_backupFolder));
}

// Each row: the time, what the backup was taken before, and where it differs from the editor,
// read once the row is in view.
TEST(BackupDialogTest, RowsSayWhenWhatAndWhereItDiffers) {
  ProfileSet now = DefaultProfileSet();
  ProfileSet changed = now;
  changed.bytes[BlockOffset(1) + RecordOffset(0)] = 0x20;   // PS4 F1
  changed.bytes[BlockOffset(1) + RecordOffset(11)] = 0x21;  // PS4 F12
  changed.bytes[BlockOffset(3) + kRecordsSize] = 0x22;      // mode 3, after the records
  const std::vector<BackupEntry> entries = {
      *ParseBackupName("/b/2026-12-16T12-00-05 before resetting PS4.hsp"),
      *ParseBackupName("/b/2026-12-16T11-00-00 before writing PS3.hsp"),
      *ParseBackupName("/b/2026-12-16T10-00-00 before writing PS3.hsp"),
  };
  const std::optional<ProfileSet> contents[] = {changed, now, std::nullopt};
  BackupDialog dialog(entries, now, nullptr, [&](const BackupEntry& entry) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].path == entry.path)
        return contents[i];
    return std::optional<ProfileSet>();
  });
  QTreeWidget* list = dialog.List();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(2), QString()) << "nothing read before it is shown";
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QTreeWidgetItem* first = list->topLevelItem(0);
  EXPECT_EQ(first->text(0), QStringLiteral("2026-12-16 12:00:05"));
  EXPECT_EQ(first->text(1), Utf8("リセット PS4"));
  EXPECT_EQ(first->text(2), Utf8("PS4 F1 F12, mode 3 その他"));
  EXPECT_EQ(list->topLevelItem(1)->text(2), Utf8(kRestoreSameText));
  EXPECT_EQ(list->topLevelItem(2)->text(2), QString());
  EXPECT_EQ(dialog.ChosenRow(), std::optional<std::size_t>(0));
}

// A long list reads only the rows in view, the others as they scroll in, each once; a file
// shorter than a profile set is never opened.
TEST(BackupDialogTest, ALongListReadsTheRowsInViewOnly) {
  const ProfileSet now = DefaultProfileSet();
  std::vector<BackupEntry> entries;
  for (int i = 0; i < 300; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/b/2026-12-16T10-%02d-%02d before writing PS3.hsp",
                  59 - i / 60, 59 - i % 60);
    entries.push_back(*ParseBackupName(name));
  }
  std::vector<int> reads(entries.size(), 0);
  BackupDialog dialog(entries, now, nullptr, [&](const BackupEntry& entry) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].path == entry.path)
        ++reads[i];
    return std::optional<ProfileSet>(now);
  });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTreeWidget* list = dialog.List();
  EXPECT_GT(reads.front(), 0);
  EXPECT_EQ(reads.back(), 0) << "the last row is out of view";
  EXPECT_LT(std::count(reads.begin(), reads.end(), 1), 50);
  list->scrollToBottom();
  EXPECT_EQ(reads.back(), 1);
  EXPECT_EQ(list->topLevelItem(299)->text(2), Utf8(kRestoreSameText));
  list->scrollToTop();
  EXPECT_EQ(*std::max_element(reads.begin(), reads.end()), 1) << "each read once";

  BackupEntry shortFile = entries.front();
  shortFile.size = kSetSize - 1;
  EXPECT_EQ(ReadListedBackup(shortFile), std::nullopt);
}

}  // namespace
}  // namespace quenvar::test

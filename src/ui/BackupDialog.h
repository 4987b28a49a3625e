// The list of the adaptor's backups, from which one is loaded into the editor: when each was
// taken, the mode that was about to be overwritten, and where it differs from the editor's set.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QtGlobal>

#include "profile/BackupStore.h"
#include "profile/ProfileSet.h"

class QTreeWidget;

namespace quenvar {

inline constexpr std::string_view kRestoreDialogTitle =
    QT_TRANSLATE_NOOP("Quenvar", "バックアップから復元");
inline constexpr std::string_view kRestoreTimeHeader = QT_TRANSLATE_NOOP("Quenvar", "日時");
inline constexpr std::string_view kRestoreModeHeader =
    QT_TRANSLATE_NOOP("Quenvar", "書き込んだモード");
inline constexpr std::string_view kRestoreDifferenceHeader =
    QT_TRANSLATE_NOOP("Quenvar", "今の設定との違い");
inline constexpr std::string_view kRestoreWritingText = QT_TRANSLATE_NOOP("Quenvar", "書き込み");
inline constexpr std::string_view kRestoreResettingText = QT_TRANSLATE_NOOP("Quenvar", "リセット");
inline constexpr std::string_view kRestoreSameText = QT_TRANSLATE_NOOP("Quenvar", "違いなし");
inline constexpr std::string_view kRestoreOtherBytesText = QT_TRANSLATE_NOOP("Quenvar", "その他");
inline constexpr std::string_view kRestoreLoadText = QT_TRANSLATE_NOOP("Quenvar", "読み込む");
inline constexpr std::string_view kRestoreCancelText = QT_TRANSLATE_NOOP("Quenvar", "キャンセル");
// When the folder holds none; %1 is the folder.
inline constexpr std::string_view kNoBackupsText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "バックアップはまだありません。\n書き込みとリセットの前に、Quenvarの内容がこ"
                      "こに保存されます:\n%1");

// "PS4 F1 F3 その他, PS3 F12": where `backup` differs from `now`, mode by mode; kRestoreSameText
// when it does not. UTF-8.
std::string DifferenceText(const ProfileSet& backup, const ProfileSet& now);
// "書き込み PS4": what the backup was taken before. UTF-8.
std::string BackupPurposeText(const BackupEntry& entry);

// Reads one backup for the list; none when it cannot be read whole.
using BackupReader = std::function<std::optional<ProfileSet>(const BackupEntry&)>;
// LoadBackup, unless the list found the file too short to hold a set: that one is not opened.
std::optional<ProfileSet> ReadListedBackup(const BackupEntry& entry);

// Picks the backup to load. The window asks through this; tests answer from a script.
class BackupChooser {
 public:
  virtual ~BackupChooser() = default;
  // `backups` newest first (names and sizes: no file read yet), `now` the editor's set. The
  // index of the chosen backup, or none when the user cancelled.
  virtual std::optional<std::size_t> Choose(QWidget* owner, const std::vector<BackupEntry>& backups,
                                            const ProfileSet& now) = 0;
};

// The dialog below, modal.
class QtBackupChooser final : public BackupChooser {
 public:
  std::optional<std::size_t> Choose(QWidget* owner, const std::vector<BackupEntry>& backups,
                                    const ProfileSet& now) override;
};

class BackupDialog final : public QDialog {
  Q_OBJECT

 public:
  // One row per backup, newest first and selected. A row's difference from `now` is read (by
  // `read`) when the row first comes into view, so opening the list reads only the rows it
  // shows; a backup that cannot be read is listed without a difference.
  BackupDialog(const std::vector<BackupEntry>& backups, const ProfileSet& now,
               QWidget* parent = nullptr, BackupReader read = ReadListedBackup);

  // The row chosen; none while nothing is selected.
  std::optional<std::size_t> ChosenRow() const;
  QTreeWidget* List() const { return m_list; }
  // Fills the difference of every row in view that has none yet.
  void ReadRowsInView();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTreeWidget* m_list = nullptr;
  std::vector<BackupEntry> m_backups;
  ProfileSet m_now;
  BackupReader m_read;
  std::vector<bool> m_rowRead;  // per row: its difference was read
};

}  // namespace quenvar

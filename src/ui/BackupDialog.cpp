/*
 * Lists backups in a tree widget, one row each, and reports the chosen one by its index. Choose()
 * runs the dialog modally and turns a cancel into no value; otherwise ChosenRow() reads the
 * current row. Rows are added in the order of the backups vector and never sorted, so a row number
 * is also an index into that vector. The two text functions fill the purpose and difference
 * columns.
 */
#include "ui/BackupDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace quenvar {

namespace {

constexpr int kTimeColumn = 0;
constexpr int kPurposeColumn = 1;
constexpr int kDifferenceColumn = 2;
constexpr int kColumnCount = 3;
// Room for a dozen rows and a long difference text without scrolling sideways.
constexpr int kDialogWidth = 640;
constexpr int kDialogHeight = 320;

}  // namespace

std::string DifferenceText(const ProfileSet& backup, const ProfileSet& now) {
  const std::vector<ModeDifference> differences = SetDifferences(backup, now);
  if (differences.empty())
    return Tr(kRestoreSameText).toStdString();
  std::string text;
  for (const ModeDifference& difference : differences) {
    if (!text.empty())
      text += ", ";
    text += ModeName(difference.mode);
    // Profiles are counted from 0 but shown from 1: 0 and 2 append " F1 F3" to the mode name.
    for (const int tab : difference.profiles)
      text += " F" + std::to_string(tab + 1);
    if (difference.afterRecords)
      text += " " + Tr(kRestoreOtherBytesText).toStdString();
  }
  return text;
}

std::string BackupPurposeText(const BackupEntry& entry) {
  // Any reason other than Resetting is worded as a write.
  const std::string_view what =
      entry.reason == BackupReason::Resetting ? kRestoreResettingText : kRestoreWritingText;
  return Tr(what).toStdString() + " " + ModeName(entry.mode);
}

BackupDialog::BackupDialog(const std::vector<BackupEntry>& backups,
                           const std::vector<std::optional<ProfileSet>>& contents,
                           const ProfileSet& now, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Tr(kRestoreDialogTitle));
  resize(kDialogWidth, kDialogHeight);
  auto* layout = new QVBoxLayout(this);
  m_list = new QTreeWidget(this);
  m_list->setColumnCount(kColumnCount);
  m_list->setHeaderLabels(
      {Tr(kRestoreTimeHeader), Tr(kRestoreModeHeader), Tr(kRestoreDifferenceHeader)});
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setAccessibleName(Tr(kRestoreDialogTitle));
  // Row i must stay backup i, because ChosenRow() returns the bare row number; sorting the list
  // would make it name another backup.
  for (std::size_t i = 0; i < backups.size(); ++i) {
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(kTimeColumn, QString::fromStdString(backups[i].ShownTime()));
    item->setText(kPurposeColumn, Utf8(BackupPurposeText(backups[i])));
    // A shorter contents vector or an empty entry leaves this cell blank, which differs from the
    // text for an identical set.
    if (i < contents.size() && contents[i])
      item->setText(kDifferenceColumn, Utf8(DifferenceText(*contents[i], now)));
    item->setToolTip(kTimeColumn, QString::fromStdU16String(backups[i].path.u16string()));
  }
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Selected before currentItemChanged is connected, so the handler below misses this change and
  // the button's first state is set by hand at the end.
  if (m_list->topLevelItemCount() > 0)
    m_list->setCurrentItem(m_list->topLevelItem(0));
  layout->addWidget(m_list);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* load = buttons->addButton(Tr(kRestoreLoadText), QDialogButtonBox::AcceptRole);
  buttons->addButton(Tr(kRestoreCancelText), QDialogButtonBox::RejectRole);
  load->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Activating a row, by a double-click for instance, accepts the dialog just as the load button
  // does.
  connect(m_list, &QTreeWidget::itemActivated, this, [this] { accept(); });
  connect(m_list, &QTreeWidget::currentItemChanged, this,
          [load](QTreeWidgetItem* current) { load->setEnabled(current != nullptr); });
  load->setEnabled(m_list->currentItem() != nullptr);
}

std::optional<std::size_t> BackupDialog::ChosenRow() const {
  const QTreeWidgetItem* current = m_list->currentItem();
  if (current == nullptr)
    return std::nullopt;
  // The cast only satisfies Qt's non-const parameter; the item is looked up, not changed.
  const int row = m_list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(current));
  if (row < 0)
    return std::nullopt;
  return static_cast<std::size_t>(row);
}

std::optional<std::size_t> QtBackupChooser::Choose(
    QWidget* owner, const std::vector<BackupEntry>& backups,
    const std::vector<std::optional<ProfileSet>>& contents, const ProfileSet& now) {
  BackupDialog dialog(backups, contents, now, owner);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // Read while the dialog still exists, since the list goes with it on return.
  return dialog.ChosenRow();
}

}  // namespace quenvar

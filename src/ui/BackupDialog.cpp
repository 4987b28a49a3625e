#include "ui/BackupDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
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

std::optional<ProfileSet> ReadListedBackup(const BackupEntry& entry) {
  if (entry.size != 0 && entry.size < kSetSize)
    return std::nullopt;  // listed too short to be read whole: not opened
  ProfileSet set;
  if (!LoadBackup(entry.path, set).ok())
    return std::nullopt;
  return set;
}

BackupDialog::BackupDialog(const std::vector<BackupEntry>& backups, const ProfileSet& now,
                           QWidget* parent, BackupReader read)
    : QDialog(parent),
      m_backups(backups),
      m_now(now),
      m_read(std::move(read)),
      m_rowRead(backups.size(), false) {
  setWindowTitle(Tr(kRestoreDialogTitle));
  resize(kDialogWidth, kDialogHeight);
  auto* layout = new QVBoxLayout(this);
  m_list = new QTreeWidget(this);
  m_list->setColumnCount(kColumnCount);
  m_list->setHeaderLabels(
      {Tr(kRestoreTimeHeader), Tr(kRestoreModeHeader), Tr(kRestoreDifferenceHeader)});
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setAccessibleName(Tr(kRestoreDialogTitle));
  for (const BackupEntry& entry : backups) {
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(kTimeColumn, QString::fromStdString(entry.ShownTime()));
    item->setText(kPurposeColumn, Utf8(BackupPurposeText(entry)));
    item->setToolTip(kTimeColumn, QString::fromStdU16String(entry.path.u16string()));
  }
  // The time and purpose columns fit their texts; the difference takes the rest, so that a row
  // read later changes no column's width.
  m_list->header()->setSectionResizeMode(kTimeColumn, QHeaderView::ResizeToContents);
  m_list->header()->setSectionResizeMode(kPurposeColumn, QHeaderView::ResizeToContents);
  m_list->header()->setStretchLastSection(true);
  if (m_list->topLevelItemCount() > 0)
    m_list->setCurrentItem(m_list->topLevelItem(0));
  layout->addWidget(m_list);
  connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { ReadRowsInView(); });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* load = buttons->addButton(Tr(kRestoreLoadText), QDialogButtonBox::AcceptRole);
  buttons->addButton(Tr(kRestoreCancelText), QDialogButtonBox::RejectRole);
  load->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemActivated, this, [this] { accept(); });
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this, load](QTreeWidgetItem* current) {
    load->setEnabled(current != nullptr);
    ReadRowsInView();  // the keyboard moves the view without the scroll bar, too
  });
  load->setEnabled(m_list->currentItem() != nullptr);
}

void BackupDialog::ReadRowsInView() {
  const int count = m_list->topLevelItemCount();
  if (count == 0 || !m_list->isVisible())
    return;
  const QRect view = m_list->viewport()->rect();
  const QModelIndex top = m_list->indexAt(view.topLeft());
  const int first = top.isValid() ? top.row() : 0;
  const QModelIndex bottom = m_list->indexAt(QPoint(0, view.bottom()));
  const int last = bottom.isValid() ? bottom.row() : count - 1;
  for (int row = std::max(first, 0); row <= last && row < count; ++row) {
    const auto index = static_cast<std::size_t>(row);
    if (m_rowRead[index])
      continue;
    m_rowRead[index] = true;
    if (const std::optional<ProfileSet> set = m_read(m_backups[index]))
      m_list->topLevelItem(row)->setText(kDifferenceColumn, Utf8(DifferenceText(*set, m_now)));
  }
}

void BackupDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ReadRowsInView();
}

void BackupDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ReadRowsInView();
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

std::optional<std::size_t> QtBackupChooser::Choose(QWidget* owner,
                                                   const std::vector<BackupEntry>& backups,
                                                   const ProfileSet& now) {
  BackupDialog dialog(backups, now, owner);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.ChosenRow();
}

}  // namespace quenvar

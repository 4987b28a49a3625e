#include "ui/UiServices.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>

#include "ui/QtText.h"

namespace quenvar {
namespace {

std::optional<QString> RunFileDialog(QWidget* owner, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner);
  dialog.setNameFilters(Tr(kProfileFileFilter).split(QStringLiteral(";;")));
  dialog.setAcceptMode(mode);
  // Any name goes: the open dialog does not insist that the file exist, the save dialog does
  // not ask before replacing one. The flows report a file that cannot be opened.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix(QString());
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty())
    return std::nullopt;
  return chosen.front();
}

}  // namespace

void QtMessagePresenter::Show(QWidget* owner, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  if (QAbstractButton* ok = box.button(QMessageBox::Ok))
    ok->setIcon(QIcon());  // plain "OK"
  box.exec();
}

std::optional<QString> QtFileChooser::ChooseOpenPath(QWidget* owner) {
  return RunFileDialog(owner, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileChooser::ChooseSavePath(QWidget* owner) {
  return RunFileDialog(owner, QFileDialog::AcceptSave);
}

}  // namespace quenvar

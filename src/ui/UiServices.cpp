#include "ui/UiServices.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "profile/ProfileFile.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

// The file dialog's own question before it replaces a file, in Qt's own words and translation.
constexpr const char* kQtFileDialogContext = "QFileDialog";
constexpr const char* kQtReplaceQuestion = "%1 already exists.\nDo you want to replace it?";

std::optional<QString> RunFileDialog(QWidget* owner, QFileDialog::AcceptMode mode) {
  ProfileFileDialog dialog(owner, mode);
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty())
    return std::nullopt;
  return dialog.ChosenPath();
}

}  // namespace

QString ProfileSaveName(const QString& chosen) {
  return FromPath(SaveAsPath(ToPath(chosen)));
}

ProfileFileDialog::ProfileFileDialog(QWidget* owner, AcceptMode mode) : QFileDialog(owner) {
  setNameFilters(Tr(kProfileFileFilter).split(QStringLiteral(";;")));
  setAcceptMode(mode);
  // The open dialog does not insist that the file exist: the flow reports a file that cannot be
  // opened. The save dialog adds ".hsp" itself (accept), by save-as's own rule.
  setFileMode(QFileDialog::AnyFile);
  setDefaultSuffix(QString());
}

void ProfileFileDialog::accept() {
  const QStringList typed = selectedFiles();
  if (acceptMode() != AcceptSave || typed.isEmpty() || QFileInfo(typed.front()).isDir()) {
    QFileDialog::accept();  // opening, or a folder to go into
    if (result() == Accepted && !typed.isEmpty())
      m_chosen = typed.front();
    return;
  }
  const QString target = ProfileSaveName(typed.front());
  if (target == typed.front()) {
    // The name is the file: the dialog asks on its own before that file is replaced.
    QFileDialog::accept();
    if (result() == Accepted)
      m_chosen = target;
    return;
  }
  // The file written is not the one typed, so the dialog's question is asked about it here.
  if (QFileInfo::exists(target) &&
      QMessageBox::warning(this, windowTitle(),
                           QCoreApplication::translate(kQtFileDialogContext, kQtReplaceQuestion)
                               .arg(QFileInfo(target).fileName()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;  // the dialog stays open for another name
  m_chosen = target;
  // QFileDialog::accept would ask its own question about the name typed, not the file written.
  QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
}

void QtMessagePresenter::Show(QWidget* owner, const QString& text, const QString& caption,
                              const QString& details) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  if (!details.isEmpty())
    box.setDetailedText(details);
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

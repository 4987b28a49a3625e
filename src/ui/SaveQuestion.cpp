/*
 * Both questions are put as modal message boxes on the stack, captioned from the owner's window
 * and filled with translated texts. Each runs until answered, then finds the answer by comparing
 * the clicked button with the pointers addButton returned, which stay valid only as long as the
 * box that owns them.
 */
#include "ui/SaveQuestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/QtText.h"

namespace quenvar {

namespace {

// The window's title as the desktop shows it, without the modified mark.
QString CaptionOf(QWidget* owner) {
  QString caption = owner != nullptr ? owner->window()->windowTitle() : QString();
  // windowTitle returns the raw title, in which "[*]" marks the place of Qt's modified mark:
  // "a.hsp[*] - X" becomes "a.hsp - X".
  caption.remove(QStringLiteral("[*]"));
  return caption;
}

}  // namespace

SaveAnswer QtSaveQuestion::Ask(QWidget* owner) {
  QMessageBox box(QMessageBox::NoIcon, CaptionOf(owner), Tr(kUnsavedChangesText),
                  QMessageBox::NoButton, owner);
  QPushButton* save = box.addButton(Tr(kSaveAnswerText), QMessageBox::AcceptRole);
  QPushButton* dontSave = box.addButton(Tr(kDontSaveAnswerText), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(Tr(kCancelAnswerText), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save)
    return SaveAnswer::Save;
  if (box.clickedButton() == dontSave)
    return SaveAnswer::DontSave;
  // Escape and closing the box land here too, through the escape button.
  return SaveAnswer::Cancel;
}

bool QtSaveQuestion::ConfirmReset(QWidget* owner, const QString& modeName) {
  // The text holds %1 twice; one arg call fills both places.
  QMessageBox box(QMessageBox::NoIcon, CaptionOf(owner), Tr(kResetQuestionText).arg(modeName),
                  QMessageBox::NoButton, owner);
  QPushButton* reset = box.addButton(Tr(kResetAnswerText), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(Tr(kCancelAnswerText), QMessageBox::RejectRole);
  // Enter keeps the adaptor as it is: only a deliberate choice erases it.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == reset;
}

}  // namespace quenvar

/*
 * Runs a modal three-button box and maps the button that closed it to a SaveAnswer. The texts pass
 * through Tr, so the box follows the window's language, and a null owner gives an empty caption.
 */
#include "ui/SaveQuestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/QtText.h"

namespace quenvar {

SaveAnswer QtSaveQuestion::Ask(QWidget* owner) {
  // The caption is the window's title as the desktop shows it, without the modified mark.
  QString caption = owner != nullptr ? owner->window()->windowTitle() : QString();
  caption.remove(QStringLiteral("[*]"));
  QMessageBox box(QMessageBox::NoIcon, caption, Tr(kUnsavedChangesText), QMessageBox::NoButton,
                  owner);
  QPushButton* save = box.addButton(Tr(kSaveAnswerText), QMessageBox::AcceptRole);
  QPushButton* dontSave = box.addButton(Tr(kDontSaveAnswerText), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(Tr(kCancelAnswerText), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  // The buttons are told apart by pointer. Whatever is neither save nor dontSave, Escape included,
  // falls through to Cancel.
  if (box.clickedButton() == save)
    return SaveAnswer::Save;
  if (box.clickedButton() == dontSave)
    return SaveAnswer::DontSave;
  return SaveAnswer::Cancel;
}

}  // namespace quenvar

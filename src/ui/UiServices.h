// The two things the windows ask the user through modal dialogs: a message with an OK button,
// and a file name. Tests replace both.
#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

class QWidget;

namespace quenvar {

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // A modal box owned by `owner`: `text`, `caption`, an OK button alone and no icon. Returns once
  // the user has closed it.
  virtual void Show(QWidget* owner, const QString& text, const QString& caption) = 0;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The full path the user chose, or none when the dialog was cancelled. Both dialogs offer
  // "HSP Files (*.hsp)" and "All File (*.*)", add no extension, do not insist that the file
  // exists and do not ask before a file is replaced.
  virtual std::optional<QString> ChooseOpenPath(QWidget* owner) = 0;
  virtual std::optional<QString> ChooseSavePath(QWidget* owner) = 0;
};

// The platform's message box and file dialogs.
class QtMessagePresenter final : public MessagePresenter {
 public:
  void Show(QWidget* owner, const QString& text, const QString& caption) override;
};

class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseOpenPath(QWidget* owner) override;
  std::optional<QString> ChooseSavePath(QWidget* owner) override;
};

// The filter of both file dialogs. On Linux "*.*" matches only names that contain a dot.
inline constexpr const char* kProfileFileFilter =
    QT_TRANSLATE_NOOP("Quenvar", "HSP Files (*.hsp);;All File (*.*)");

}  // namespace quenvar

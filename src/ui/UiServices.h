// The two things the windows ask the user through modal dialogs: a message with an OK button,
// and a file name. Tests replace both.
#pragma once

#include <optional>

#include <QFileDialog>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace quenvar {

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // A modal box owned by `owner`: `text`, `caption`, an OK button alone and no icon; `details`,
  // when there are any, behind the box's own details button (Qt's words for it, in the window's
  // language). Returns once the user has closed it.
  virtual void Show(QWidget* owner, const QString& text, const QString& caption,
                    const QString& details = QString()) = 0;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The full path the user chose, or none when the dialog was cancelled. Both dialogs offer
  // "HSP Files (*.hsp)" and "All File (*.*)". The open dialog does not insist that the file
  // exists. The save dialog answers with the file save-as writes (SaveAsPath: ".hsp" added
  // unless the name ends in it), and asks before that file is replaced.
  virtual std::optional<QString> ChooseOpenPath(QWidget* owner) = 0;
  virtual std::optional<QString> ChooseSavePath(QWidget* owner) = 0;
};

// The platform's message box and file dialogs.
class QtMessagePresenter final : public MessagePresenter {
 public:
  void Show(QWidget* owner, const QString& text, const QString& caption,
            const QString& details = QString()) override;
};

class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseOpenPath(QWidget* owner) override;
  std::optional<QString> ChooseSavePath(QWidget* owner) override;
};

// The platform's file dialog for a profile file. Saving, it settles the name first: the name the
// user typed gets ".hsp" as save-as adds it, and the dialog's question before replacing a file
// is about that file, the one that will be written.
class ProfileFileDialog final : public QFileDialog {
  Q_OBJECT

 public:
  ProfileFileDialog(QWidget* owner, AcceptMode mode);
  // The file chosen, as save-as will write it; empty until the dialog was accepted.
  QString ChosenPath() const { return m_chosen; }

 public slots:
  void accept() override;

 private:
  QString m_chosen;
};

// The file save-as writes for a chosen name (SaveAsPath).
QString ProfileSaveName(const QString& chosen);

// The filter of both file dialogs. On Linux "*.*" matches only names that contain a dot.
inline constexpr const char* kProfileFileFilter =
    QT_TRANSLATE_NOOP("Quenvar", "HSP Files (*.hsp);;All File (*.*)");

}  // namespace quenvar

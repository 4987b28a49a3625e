// The questions asked before work would be lost: unsaved edits about to be replaced (by closing,
// opening, reading the adaptor), and the adaptor's mode about to be reset.
#pragma once

#include <string_view>

#include <QString>
#include <QtGlobal>

#include "editing/FileFlows.h"

class QWidget;

namespace quenvar {

inline constexpr std::string_view kUnsavedChangesText =
    QT_TRANSLATE_NOOP("Quenvar", "変更が保存されていません。保存しますか？");
inline constexpr std::string_view kSaveAnswerText = QT_TRANSLATE_NOOP("Quenvar", "保存");
inline constexpr std::string_view kDontSaveAnswerText = QT_TRANSLATE_NOOP("Quenvar", "保存しない");
inline constexpr std::string_view kCancelAnswerText = QT_TRANSLATE_NOOP("Quenvar", "キャンセル");

// Before a Reset: %1 is the mode's name ("PS3").
inline constexpr std::string_view kResetQuestionText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "Quenvar内の %1 の設定（F1〜F12）を工場出荷時の設定に戻しますか？\n"
                      "エディタの %1 の設定も初期値になります。");
inline constexpr std::string_view kResetAnswerText = QT_TRANSLATE_NOOP("Quenvar", "リセット");

class SaveQuestion {
 public:
  virtual ~SaveQuestion() = default;
  // A modal box owned by `owner` asking kUnsavedChangesText with the three answers; returns once
  // the user has answered. Closing the box is Cancel.
  virtual SaveAnswer Ask(QWidget* owner) = 0;
  // A modal box owned by `owner` asking kResetQuestionText about `modeName` with "リセット" and
  // "キャンセル" (the default); true only for "リセット". Closing the box is Cancel.
  virtual bool ConfirmReset(QWidget* owner, const QString& modeName) = 0;
};

// The platform's box, captioned with the owner window's title.
class QtSaveQuestion final : public SaveQuestion {
 public:
  SaveAnswer Ask(QWidget* owner) override;
  bool ConfirmReset(QWidget* owner, const QString& modeName) override;
};

}  // namespace quenvar

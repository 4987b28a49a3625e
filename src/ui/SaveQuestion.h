// The question asked before unsaved work would be lost with the window.
#pragma once

#include <string_view>

#include <QtGlobal>

class QWidget;

namespace quenvar {

inline constexpr std::string_view kUnsavedChangesText =
    QT_TRANSLATE_NOOP("Quenvar", "変更が保存されていません。保存しますか？");
inline constexpr std::string_view kSaveAnswerText = QT_TRANSLATE_NOOP("Quenvar", "保存");
inline constexpr std::string_view kDontSaveAnswerText = QT_TRANSLATE_NOOP("Quenvar", "保存しない");
inline constexpr std::string_view kCancelAnswerText = QT_TRANSLATE_NOOP("Quenvar", "キャンセル");

enum class SaveAnswer {
  Save,      // run the Save flow; close only when it saved
  DontSave,  // close and lose the changes
  Cancel,    // keep the window open
};

class SaveQuestion {
 public:
  virtual ~SaveQuestion() = default;
  // A modal box owned by `owner` asking kUnsavedChangesText with the three answers; returns once
  // the user has answered. Closing the box is Cancel.
  virtual SaveAnswer Ask(QWidget* owner) = 0;
};

// The platform's box, captioned with the owner window's title.
class QtSaveQuestion final : public SaveQuestion {
 public:
  SaveAnswer Ask(QWidget* owner) override;
};

}  // namespace quenvar

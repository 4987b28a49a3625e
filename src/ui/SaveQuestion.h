// The question asked before unsaved work would be lost with the window.
#pragma once

#include <string_view>

class QWidget;

namespace quenvar {

inline constexpr std::string_view kUnsavedChangesText = "変更が保存されていません。保存しますか？";
inline constexpr std::string_view kSaveAnswerText = "保存";
inline constexpr std::string_view kDontSaveAnswerText = "保存しない";
inline constexpr std::string_view kCancelAnswerText = "キャンセル";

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

// Copying one whole profile record, within a mode or from one mode to another.
#pragma once

#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

// What a person is told when a copy or paste would change F1, which holds the adaptor's fixed
// profile; shown with the caption kCopyOntoF1Caption.
inline constexpr std::string_view kCopyOntoF1Text =
    QUENVAR_TR_NOOP("Quenvar", "F1の設定内容は変更できません。");
inline constexpr std::string_view kCopyOntoF1Caption = QUENVAR_TR_NOOP("Caption", "エラー");

enum class CopyOutcome {
  Copied,      // the target record now equals the source record
  TargetIsF1,  // refused: F1 cannot be changed
  OutOfRange,  // a mode or tab outside 0..3 / 0..11
};

// Copies all 76 bytes of the record (fromMode, fromTab) onto (toMode, toTab): the 37 key codes
// and turbo bytes, the dead zone and the options byte, bits 4 and 5 included. Slots whose label
// is blank in the target mode get the source's bytes too, so a copy carried back to the first
// mode loses nothing. On a refusal the set is left exactly as it was. Copying a record onto
// itself is allowed and changes nothing.
CopyOutcome CopyProfile(ProfileSet& set, int fromMode, int fromTab, int toMode, int toTab);

}  // namespace quenvar

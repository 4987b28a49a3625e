// Reading a profile pasted from the clipboard onto one tab: whether the paste may go ahead, and
// the 76 bytes it puts there. Applying them is the editor's (ProfileEditor::ReplaceCurrentRecord
// once the tab is selected), so a paste is one change like any other.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "profile/ProfileSet.h"
#include "profile/Translatable.h"

namespace quenvar {

// The first line of a refused paste whose text is not a profile; the reader's field and problem
// follow on the next line.
inline constexpr std::string_view kPasteNotProfileText =
    QUENVAR_TR_NOOP("Quenvar", "クリップボードの内容はプロファイルとして読めません。");
// The whole text of a paste from a clipboard that holds no text at all.
inline constexpr std::string_view kPasteEmptyText =
    QUENVAR_TR_NOOP("Quenvar", "クリップボードにプロファイルがありません。");
inline constexpr std::string_view kPasteRefusedCaption = QUENVAR_TR_NOOP("Caption", "エラー");

struct PastedProfile {
  std::optional<std::array<Byte, kRecordSize>> record;  // set when the paste may go ahead
  std::string text;                                     // otherwise the refusal (UTF-8) ...
  std::string_view caption;                             // ... and its caption
  // For a text that is not a profile: the reader's field and its words about it, which `text`
  // ends in ("deadZone", "must be 0 to 255, not 300"); empty for the other refusals.
  std::string field;
  std::string problem;
};

// The paste of `clipboardText` onto tab `targetTab` (0..11) of any mode. Refused, with the
// message to show: F1, which cannot be changed (before the text is looked at); a tab out of
// range; a text that is not one profile's JSON, naming the field at fault. The slots of a record
// are bytes whatever the mode, so a profile copied in one mode pastes whole into another,
// slots without a label there included.
PastedProfile ReadPastedProfile(std::string_view clipboardText, int targetTab);

}  // namespace quenvar

/*
 * Decides whether clipboard text may replace a tab's record, as a chain of early refusals: the
 * fixed first tab, the tab range, blank text, then the JSON reader. Only the last return sets the
 * record.
 */
#include "exchange/ProfilePaste.h"

#include <algorithm>

#include "exchange/ProfileJson.h"
#include "profile/ProfileCopy.h"

namespace quenvar {

PastedProfile ReadPastedProfile(std::string_view clipboardText, int targetTab) {
  PastedProfile pasted;
  if (targetTab == 0) {
    pasted.text = kCopyOntoF1Text;
    pasted.caption = kCopyOntoF1Caption;
    return pasted;
  }
  // Stays set on an accepted paste too, so success shows in the record alone.
  pasted.caption = kPasteRefusedCaption;
  if (targetTab < 0 || targetTab >= kProfileCount) {
    pasted.text = "F" + std::to_string(targetTab + 1) + " is not a profile";
    return pasted;
  }
  // An empty text also counts as all blanks here.
  if (std::ranges::all_of(clipboardText,
                          [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; })) {
    pasted.text = kPasteEmptyText;
    return pasted;
  }
  std::array<Byte, kRecordSize> record{};
  const JsonImportResult result = ImportProfileRecordJson(clipboardText, record);
  if (!result.ok) {
    pasted.text = std::string(kPasteNotProfileText) + "\n" + result.field + " " + result.problem;
    pasted.field = result.field;
    pasted.problem = result.problem;
    return pasted;
  }
  pasted.record = record;
  return pasted;
}

}  // namespace quenvar

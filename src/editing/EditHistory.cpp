/*
 * Keeps each change as a byte span that can be patched back in either direction. Record compares
 * two whole sets and appends a step; Undo and Redo move m_nextStep across the steps and copy one
 * side of a span into the caller's set. Bytes outside the span come from that set, so it must be
 * the current one.
 */
#include "editing/EditHistory.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace quenvar {

bool EditHistory::Record(const ProfileSet& before, const ProfileSet& after, EditPlace where,
                         const std::optional<DocumentChange>& document) {
  const auto& b = before.bytes;
  const auto& a = after.bytes;
  // The touched span: from the first differing byte to the last one, empty when none differs.
  const auto first = std::ranges::mismatch(b, a);
  const auto firstOffset = static_cast<std::size_t>(std::distance(b.begin(), first.in1));
  const bool setChanged = firstOffset < kSetSize;
  const bool documentChanged = document && document->before != document->after;
  if (!setChanged && !documentChanged)
    return false;

  Step step;
  step.place = where;
  if (documentChanged) {
    step.document = document;
    // m_synced still belongs to the old document here, so the new one must be marked synced only
    // after Record.
    step.otherSynced = m_synced;
    step.otherSavedNowhere = m_savedNowhere;
  }
  if (setChanged) {
    const auto last = std::ranges::mismatch(b.rbegin(), b.rend(), a.rbegin(), a.rend());
    // Differences at bytes 100 and 102 give firstOffset 100 and endOffset 103: three bytes are
    // kept, the equal one at 101 included.
    const auto endOffset = kSetSize - static_cast<std::size_t>(std::distance(b.rbegin(), last.in1));
    step.offset = firstOffset;
    step.before.assign(b.begin() + firstOffset, b.begin() + endOffset);
    step.after.assign(a.begin() + firstOffset, a.begin() + endOffset);
  }

  // A new step ends every undone one: they can no longer be redone.
  m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_nextStep), m_steps.end());
  m_steps.push_back(std::move(step));
  if (m_steps.size() > kEditHistoryStepLimit)
    m_steps.pop_front();
  m_nextStep = m_steps.size();
  return true;
}

std::optional<HistoryMove> EditHistory::Undo(const ProfileSet& current) {
  if (!CanUndo())
    return std::nullopt;
  // With m_nextStep at 3 this takes step 2 and leaves 2, where Redo finds the same step.
  Step& step = m_steps[--m_nextStep];
  HistoryMove move{Apply(current, step.offset, step.before), step.place, std::nullopt};
  if (step.document)
    move.document = step.document->before;
  if (step.otherSynced) {
    std::swap(m_synced, *step.otherSynced);
    std::swap(m_savedNowhere, step.otherSavedNowhere);
  }
  return move;
}

std::optional<HistoryMove> EditHistory::Redo(const ProfileSet& current) {
  if (!CanRedo())
    return std::nullopt;
  Step& step = m_steps[m_nextStep++];
  HistoryMove move{Apply(current, step.offset, step.after), step.place, std::nullopt};
  if (step.document)
    move.document = step.document->after;
  // The same swap as in Undo reverses it, because each swap leaves the other document's marker in
  // the step.
  if (step.otherSynced) {
    std::swap(m_synced, *step.otherSynced);
    std::swap(m_savedNowhere, step.otherSavedNowhere);
  }
  return move;
}

std::size_t EditHistory::StoredBytes() const {
  std::size_t total = 0;
  for (const Step& step : m_steps)
    total += step.before.size() + step.after.size() + (step.otherSynced ? kSetSize : 0);
  return total;
}

ProfileSet EditHistory::Apply(const ProfileSet& current, std::size_t offset,
                              const std::vector<Byte>& bytes) {
  ProfileSet result = current;
  // A step that changed only the document has an empty span at offset 0, so the set comes back
  // unchanged.
  std::ranges::copy(bytes, result.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return result;
}

}  // namespace quenvar

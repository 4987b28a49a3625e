// The edit history behind undo and redo, and the clean marker behind the unsaved-changes question.
//
// The history knows nothing of the editor or the window: the owner hands it the set before and
// after every change, the place of the change and, for a file load, the document state it changed;
// undo and redo hand back a whole set to put in the editor, the place to show, and the document
// state to put back. Tab and mode switches are not changes of the set and are never recorded.
//
// A step keeps only the span from the first to the last byte that the change touched, before and
// after. An edit stays inside one 76-byte record (a capture that takes a key from another slot
// touches two slots of the same record), so a step usually costs a few bytes; an adaptor Read
// costs one block and a file load at most the whole set, 2 x 4096 bytes, and the sync point of
// the document it replaced, 4096 more. The history therefore never holds more than
// kEditHistoryStepLimit x 3 x kSetSize bytes of profile data (2.4 MB), and mostly a few
// kilobytes.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "profile/ProfileSet.h"

namespace quenvar {

// Steps kept; beyond it the oldest step is dropped.
inline constexpr std::size_t kEditHistoryStepLimit = 200;

// Where a change was made: the profile (tab 0..11) and mode (0..3) to show after its undo or redo.
struct EditPlace {
  int tab = 0;
  int mode = 0;
  friend bool operator==(const EditPlace&, const EditPlace&) = default;
};

// What the window remembers about the profile file: the name that Save writes to, and the name
// that the file-name box shows (the window keeps the two the same). The history stores and
// returns it; it never looks inside.
struct DocumentState {
  std::string fileName;
  std::string shownFileName;
  friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

// The document state before and after a step that changed it (a file load).
struct DocumentChange {
  DocumentState before;
  DocumentState after;
};

// What an undo or redo asks the owner to restore.
struct HistoryMove {
  ProfileSet set;                         // the whole set to put in the editor
  EditPlace place;                        // the profile to show: where the change was made
  std::optional<DocumentState> document;  // set only when the step changed the document state
};

class EditHistory {
 public:
  // Records one change as a step and clears everything that could be redone. A change that
  // changes nothing (the same set, and no document change or an equal one) is not recorded and
  // leaves the redo steps as they are. Returns whether a step was recorded.
  bool Record(const ProfileSet& before, const ProfileSet& after, EditPlace where,
              const std::optional<DocumentChange>& document = std::nullopt);

  // Undoes the newest step that is not undone yet: `current` (the set as it is now) with the
  // step's bytes put back as they were before it. Returns nothing when there is nothing to undo.
  std::optional<HistoryMove> Undo(const ProfileSet& current);
  // Redoes the oldest undone step: `current` with the step's bytes as they were after it.
  // Returns nothing when there is nothing to redo.
  std::optional<HistoryMove> Redo(const ProfileSet& current);

  bool CanUndo() const { return m_nextStep > 0; }
  bool CanRedo() const { return m_nextStep < m_steps.size(); }
  std::size_t UndoCount() const { return m_nextStep; }
  std::size_t RedoCount() const { return m_steps.size() - m_nextStep; }
  // Bytes of profile data that the steps keep: before and after images, and sync points.
  std::size_t StoredBytes() const;

  // Remembers `set` as the state of the last sync point: the start, a file load, a save or
  // save-as, an adaptor Read, Write or Reset that succeeded. Steps are kept.
  void MarkSynced(const ProfileSet& set) {
    m_synced = set;
    m_savedNowhere = false;
  }
  // The same for one mode's block alone: the adaptor reads and writes only the current mode, so
  // a Read, Write or Reset vouches for that block and leaves the other modes' edits unsaved.
  // After MarkSavedNowhere it vouches for that block alone and the set stays modified.
  void MarkModeSynced(const ProfileSet& set, int mode) { m_synced.SetBlock(mode, set.Block(mode)); }
  // No copy of the set is known to be kept anywhere: a Write or Reset failed part way, and the
  // erase may have cleared any mode of the adaptor. The set reads as modified, whatever its
  // bytes, until the next MarkSynced (a file load, a save or save-as).
  void MarkSavedNowhere() { m_savedNowhere = true; }
  // Whether `current` differs from the set at the last sync point, byte for byte; so undoing
  // back to that state reads as unmodified. A file load undone brings back the sync point of
  // the document before it, and redone its own. Before the first MarkSynced the sync point is
  // the all-zero set.
  bool IsModified(const ProfileSet& current) const { return m_savedNowhere || current != m_synced; }

 private:
  struct Step {
    std::size_t offset = 0;    // first byte of the set that the change touched
    std::vector<Byte> before;  // the touched span as it was before the change
    std::vector<Byte> after;   // the same span after it
    EditPlace place;
    std::optional<DocumentChange> document;
    // A step that changed the document keeps the sync point of the other document: the one
    // before it while the step is done, the one after it while it is undone. Undo and redo swap
    // it with the current one, so each document keeps its own.
    std::optional<ProfileSet> otherSynced;
    bool otherSavedNowhere = false;  // the other document's MarkSavedNowhere, kept the same way
  };

  static ProfileSet Apply(const ProfileSet& current, std::size_t offset,
                          const std::vector<Byte>& bytes);

  std::deque<Step> m_steps;    // oldest first
  std::size_t m_nextStep = 0;  // steps [0, m_nextStep) are done; the rest are undone
  ProfileSet m_synced{};
  bool m_savedNowhere = false;
};

}  // namespace quenvar

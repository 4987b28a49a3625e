// Turns the editor's reports of a changed set into history steps, and keeps the sync point.
//
// The view forwards every EditorView::SetChanged here. The session keeps the set as it was
// reported last, which is the `before` of the next step, so every change that passes the
// editor's Commit is one step with no wiring of its own: a captured key (with the slot it was
// taken from), a mouse button, a double-click clear, a selector, Clear, Default, a pasted
// profile, a file load, an adaptor Read or Reset. Tab and mode switches change no byte and are
// never reported.
//
// While an undo or redo is applied the editor reports the restored set too; that report only
// moves the session's last known set and records nothing.
#pragma once

#include <functional>
#include <optional>

#include "editing/EditHistory.h"
#include "profile/ProfileSet.h"

namespace quenvar {

class EditSession {
 public:
  // Starts recording from `set`, the editor's set after its start, which is also the first sync
  // point. Reports that arrive before Start (the editor's own start) record nothing.
  void Start(const ProfileSet& set);

  // EditorView::SetChanged: one step from the last known set to `set`, made at `where`.
  void OnSetChanged(const ProfileSet& set, EditPlace where);

  // A file load: made before the editor's set is replaced, and ended where it goes out of scope
  // after it. The document change goes with the step that the replacement records. When the
  // loaded set equals the one shown, the document change alone becomes a step at `where` (the
  // place the loaded set is shown at), so that an undo still gives the earlier file name back;
  // when neither changed, nothing is recorded. A scope left by an exception records nothing more
  // and drops the document change, so that no later step carries it.
  class DocumentChangeScope {
   public:
    DocumentChangeScope(EditSession& session, const DocumentChange& change, EditPlace where);
    ~DocumentChangeScope();
    DocumentChangeScope(const DocumentChangeScope&) = delete;
    DocumentChangeScope& operator=(const DocumentChangeScope&) = delete;

   private:
    EditSession& m_session;
    EditPlace m_where;
    int m_exceptionsAtStart;  // std::uncaught_exceptions() when the scope was made
  };

  // Takes one step back (or forward) and hands the move to `apply`, which puts its set into the
  // editor and shows its place; what the editor reports meanwhile records nothing, and what it
  // reports after `apply` returns or throws is recorded again. False, and `apply` is not called,
  // when there is nothing to undo (redo).
  using ApplyMove = std::function<void(const HistoryMove&)>;
  bool Undo(const ApplyMove& apply);
  bool Redo(const ApplyMove& apply);

  // The set as it is now is the state of a sync point: the start, a file load, a save or
  // save-as.
  void MarkSynced();
  // The block of `mode` as it is now is synced: an adaptor Read, Write or Reset of that mode
  // that succeeded. Edits in the other modes stay unsaved.
  void MarkModeSynced(int mode);
  // A Write or Reset failed after the adaptor may have been changed: nothing keeps the set now,
  // so it reads as modified until the next MarkSynced.
  void MarkSavedNowhere();
  // Whether the set differs from its state at the last sync point.
  bool IsModified() const { return m_history.IsModified(m_last); }
  bool CanUndo() const { return m_history.CanUndo(); }
  bool CanRedo() const { return m_history.CanRedo(); }
  const EditHistory& History() const { return m_history; }

  // Called after everything that may change IsModified, CanUndo or CanRedo.
  void SetListener(std::function<void()> listener) { m_listener = std::move(listener); }

 private:
  void EndDocumentChange(EditPlace where);
  bool Move(std::optional<HistoryMove> move, const ApplyMove& apply);
  void Notify() const;

  EditHistory m_history;
  ProfileSet m_last{};  // the set as the editor reported it last
  std::optional<DocumentChange> m_pendingDocument;
  bool m_started = false;
  bool m_applying = false;  // an undo or redo is being put into the editor
  std::function<void()> m_listener;
};

}  // namespace quenvar

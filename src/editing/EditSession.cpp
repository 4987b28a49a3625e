#include "editing/EditSession.h"

#include <exception>
#include <utility>

namespace quenvar {
namespace {

// Holds a flag up while it lives and puts it down however its scope is left.
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~RaisedFlag() { m_flag = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

void EditSession::Start(const ProfileSet& set) {
  m_last = set;
  m_started = true;
  m_history.MarkSynced(m_last);
  Notify();
}

void EditSession::OnSetChanged(const ProfileSet& set, EditPlace where) {
  if (!m_started)
    return;
  const ProfileSet before = m_last;
  m_last = set;
  // An applied undo or redo is heard once, when it is done.
  if (m_applying)
    return;
  m_history.Record(before, set, where, m_pendingDocument);
  m_pendingDocument.reset();
  Notify();
}

EditSession::DocumentChangeScope::DocumentChangeScope(EditSession& session,
                                                      const DocumentChange& change, EditPlace where)
    : m_session(session), m_where(where), m_exceptionsAtStart(std::uncaught_exceptions()) {
  m_session.m_pendingDocument = change;
}

EditSession::DocumentChangeScope::~DocumentChangeScope() {
  if (std::uncaught_exceptions() > m_exceptionsAtStart) {
    m_session.m_pendingDocument.reset();
    return;
  }
  m_session.EndDocumentChange(m_where);
}

void EditSession::EndDocumentChange(EditPlace where) {
  if (!m_pendingDocument)
    return;
  // The set did not change: the file name alone is the step.
  m_history.Record(m_last, m_last, where, m_pendingDocument);
  m_pendingDocument.reset();
  Notify();
}

bool EditSession::Undo(const ApplyMove& apply) {
  return Move(m_history.Undo(m_last), apply);
}

bool EditSession::Redo(const ApplyMove& apply) {
  return Move(m_history.Redo(m_last), apply);
}

bool EditSession::Move(std::optional<HistoryMove> move, const ApplyMove& apply) {
  if (!move)
    return false;
  {
    const RaisedFlag applying(m_applying);
    apply(*move);
  }
  // The editor reported the restored set unless it equalled the last one; either way it is the
  // last known set.
  m_last = move->set;
  Notify();
  return true;
}

void EditSession::MarkSynced() {
  m_history.MarkSynced(m_last);
  Notify();
}

void EditSession::MarkModeSynced(int mode) {
  m_history.MarkModeSynced(m_last, mode);
  Notify();
}

void EditSession::MarkSavedNowhere() {
  m_history.MarkSavedNowhere();
  Notify();
}

void EditSession::Notify() const {
  if (m_listener)
    m_listener();
}

}  // namespace quenvar

// The edit history as the window will drive it: every change of the set recorded with its place,
// file loads with the remembered file name, sync points for the unsaved-changes question, then
// undo and redo checked against the sets that the edits themselves produced.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/EditHistory.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

// The edits as the editor makes them, the F1 lock included: the capture refuses to arm on F1 and
// takes the key away from every other slot of the profile; Clear refuses F1 and keeps the dead
// zone and options; Default replaces the whole record with the factory one, F1 too.
void Capture(ProfileSet& set, EditPlace at, int slot, Byte code) {
  if (at.tab == 0)
    return;
  const ProfileRecord record = set.Record(at.mode, at.tab);
  for (int other = 0; other < kSlotCount; ++other) {
    if (other != slot && record.keyCode(other) == code)
      record.setKeyCode(other, kNoKey);
  }
  record.setKeyCode(slot, code);
}
void Clear(ProfileSet& set, EditPlace at) {
  if (at.tab == 0)
    return;
  for (int slot = 0; slot < kSlotCount; ++slot)
    set.Record(at.mode, at.tab).setSlot(slot, {kNoKey, 0});
}
void Default(ProfileSet& set, EditPlace at) {
  const ConstProfileRecord factory = DefaultProfileSet().Record(at.mode, at.tab);
  const ProfileRecord record = set.Record(at.mode, at.tab);
  for (std::size_t i = 0; i < kRecordSize; ++i)
    record.bytes()[i] = factory.bytes()[i];
}

// Factory slots 4 and 9 hold 0x28 ("Enter") and 0x0A ("G").
constexpr int kSlotWithEnter = 4;
constexpr int kSlotWithG = 9;
constexpr Byte kKeyG = 0x0A;
constexpr Byte kKeyQ = 0x14;

using Change = void (*)(ProfileSet&, EditPlace);
// Slot 4 takes "G" from slot 9: two slots change in one capture.
const Change kTakeG = [](ProfileSet& set, EditPlace at) {
  Capture(set, at, kSlotWithEnter, kKeyG);
};
const Change kAssignQ = [](ProfileSet& set, EditPlace at) { Capture(set, at, 2, kKeyQ); };
const Change kRapidFire = [](ProfileSet& set, EditPlace at) {
  set.Record(at.mode, at.tab).setTurbo(6, 2);
};
const Change kDeadZone7 = [](ProfileSet& set, EditPlace at) {
  set.Record(at.mode, at.tab).setDeadZone(35);
};
const Change kClear = Clear;
const Change kDefault = Default;

// Contents of two profile files and of the adaptor's block; they differ from the factory set in
// F1's keys too, which only a load, a Read and Default may change.
ProfileSet FileA() {
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 0).setKeyCode(1, 0x2C);
  set.Record(2, 5).setOptions(0xC3);
  return set;
}
ProfileSet FileB() {
  ProfileSet set = DefaultProfileSet();
  set.Record(1, 11).setDeadZone(45);
  set.bytes[kSetSize - 1] = 0x5A;  // the opaque tail of mode 3 travels with the set
  return set;
}
ProfileSet Adaptor() {
  ProfileSet set = DefaultProfileSet();
  for (int tab = 0; tab < kProfileCount; ++tab)
    Clear(set, {tab, 1});
  set.Record(1, 0).setKeyCode(0, 0x1E);
  return set;
}
using Content = ProfileSet (*)();

// The window's side of the history: its set, the profile on show and the remembered file name.
class Session {
 public:
  Session() { m_history.MarkSynced(m_set); }

  void Edit(EditPlace at, Change change) {
    const ProfileSet before = m_set;
    change(m_set, at);
    m_history.Record(before, m_set, at);
    m_shown = at;
  }
  // A successful load: set and file name replaced, a sync point; the tab and mode stay.
  void Load(const ProfileSet& file, const std::string& name) {
    const ProfileSet before = m_set;
    const DocumentChange document{m_document, {name, name}};
    m_set = file;
    m_document = document.after;
    m_history.Record(before, m_set, m_shown, document);
    m_history.MarkSynced(m_set);
  }
  // A successful Read fills the current mode's block; the file name stays.
  void Read(const ProfileSet& adaptor, int mode) {
    const ProfileSet before = m_set;
    m_shown.mode = mode;
    m_set.SetBlock(mode, adaptor.Block(mode));
    m_history.Record(before, m_set, m_shown);
    m_history.MarkSynced(m_set);
  }
  void Save() { m_history.MarkSynced(m_set); }
  bool Undo() { return Restore(m_history.Undo(m_set)); }
  bool Redo() { return Restore(m_history.Redo(m_set)); }

  const ProfileSet& Set() const { return m_set; }
  EditPlace Shown() const { return m_shown; }
  const DocumentState& Document() const { return m_document; }
  const EditHistory& History() const { return m_history; }

 private:
  bool Restore(const std::optional<HistoryMove>& move) {
    if (!move)
      return false;
    m_set = move->set;
    m_shown = move->place;
    if (move->document)
      m_document = *move->document;
    return true;
  }

  ProfileSet m_set = DefaultProfileSet();
  EditPlace m_shown{};
  DocumentState m_document{};
  EditHistory m_history;
};

enum class Act { Edit, Load, Read, Save, Undo, Redo };

// One act of a sequence and what must hold after it.
struct Op {
  Act act;
  // Edit, Load, Read: the name given to the set the act leaves. Save, Undo, Redo: the named set
  // expected after it ("start" is the factory set).
  std::string_view state;
  Change change = nullptr;    // Edit: the change
  Content content = nullptr;  // Load, Read: the file's or the adaptor's set
  EditPlace place{};          // Edit: where; Read: its mode; Undo, Redo: the profile shown after
  std::string_view file{};    // Load: the file name; Undo, Redo: the file name expected after
  bool modified = false;      // the set differs from the last sync point
  bool moves = true;          // Undo, Redo: there was a step to undo or redo
};

struct Sequence {
  std::string_view name;
  std::vector<Op> ops;
};

const Sequence kSequences[] = {
    {"a capture that took a key from another slot comes back in one undo",
     {
         {.act = Act::Edit, .state = "took G", .change = kTakeG, .place = {2, 0}, .modified = true},
         {.act = Act::Undo, .state = "start", .place = {2, 0}},
         {.act = Act::Undo, .state = "start", .place = {2, 0}, .moves = false},
         {.act = Act::Redo, .state = "took G", .place = {2, 0}, .modified = true},
         {.act = Act::Redo, .state = "took G", .place = {2, 0}, .modified = true, .moves = false},
     }},
    {"undo and redo show the profile of each change in turn",
     {
         {.act = Act::Edit, .state = "q", .change = kAssignQ, .place = {3, 1}, .modified = true},
         {.act = Act::Edit,
          .state = "q+dz",
          .change = kDeadZone7,
          .place = {0, 2},
          .modified = true},
         {.act = Act::Edit,
          .state = "q+dz+rf",
          .change = kRapidFire,
          .place = {11, 3},
          .modified = true},
         {.act = Act::Undo, .state = "q+dz", .place = {11, 3}, .modified = true},
         {.act = Act::Undo, .state = "q", .place = {0, 2}, .modified = true},
         {.act = Act::Redo, .state = "q+dz", .place = {0, 2}, .modified = true},
         {.act = Act::Redo, .state = "q+dz+rf", .place = {11, 3}, .modified = true},
     }},
    {"a file load undone puts back the set and the file name before it",
     {
         {.act = Act::Load, .state = "A", .content = FileA, .file = "/p/a.hsp"},
         {.act = Act::Edit,
          .state = "A+rf",
          .change = kRapidFire,
          .place = {4, 0},
          .modified = true},
         {.act = Act::Load, .state = "B", .content = FileB, .file = "/p/b.hsp"},
         // Each undo or redo of a load brings back that document's own sync point: a.hsp as
         // loaded, the start, b.hsp as loaded.
         {.act = Act::Undo, .state = "A+rf", .place = {4, 0}, .file = "/p/a.hsp", .modified = true},
         {.act = Act::Undo, .state = "A", .place = {4, 0}, .file = "/p/a.hsp"},
         {.act = Act::Undo, .state = "start", .place = {}, .file = ""},
         {.act = Act::Redo, .state = "A", .place = {}, .file = "/p/a.hsp"},
         {.act = Act::Redo, .state = "A+rf", .place = {4, 0}, .file = "/p/a.hsp", .modified = true},
         {.act = Act::Redo, .state = "B", .place = {4, 0}, .file = "/p/b.hsp"},
     }},
    {"a document keeps the sync point of its last save across undo and redo",
     {
         {.act = Act::Load, .state = "A", .content = FileA, .file = "/p/a.hsp"},
         {.act = Act::Edit, .state = "A+q", .change = kAssignQ, .place = {1, 0}, .modified = true},
         {.act = Act::Save, .state = "A+q"},
         {.act = Act::Load, .state = "B", .content = FileB, .file = "/p/b.hsp"},
         {.act = Act::Undo, .state = "A+q", .place = {1, 0}, .file = "/p/a.hsp"},
         {.act = Act::Undo, .state = "A", .place = {1, 0}, .file = "/p/a.hsp", .modified = true},
         {.act = Act::Redo, .state = "A+q", .place = {1, 0}, .file = "/p/a.hsp"},
         {.act = Act::Redo, .state = "B", .place = {1, 0}, .file = "/p/b.hsp"},
     }},
    {"a Read undone puts back the set and leaves the file name",
     {
         {.act = Act::Load, .state = "A", .content = FileA, .file = "/p/a.hsp"},
         {.act = Act::Edit,
          .state = "A+clear",
          .change = kClear,
          .place = {7, 1},
          .modified = true},
         {.act = Act::Read, .state = "read", .content = Adaptor, .place = {7, 1}},
         {.act = Act::Undo,
          .state = "A+clear",
          .place = {7, 1},
          .file = "/p/a.hsp",
          .modified = true},
         {.act = Act::Redo, .state = "read", .place = {7, 1}, .file = "/p/a.hsp"},
     }},
    {"a new edit clears what could be redone",
     {
         {.act = Act::Edit, .state = "q", .change = kAssignQ, .place = {1, 0}, .modified = true},
         {.act = Act::Edit, .state = "q+G", .change = kTakeG, .place = {1, 0}, .modified = true},
         {.act = Act::Undo, .state = "q", .place = {1, 0}, .modified = true},
         {.act = Act::Edit,
          .state = "q+rf",
          .change = kRapidFire,
          .place = {5, 0},
          .modified = true},
         {.act = Act::Redo, .state = "q+rf", .place = {5, 0}, .modified = true, .moves = false},
         {.act = Act::Undo, .state = "q", .place = {5, 0}, .modified = true},
         {.act = Act::Undo, .state = "start", .place = {1, 0}},
     }},
    {"a change that changes nothing is not a step",
     {
         {.act = Act::Edit, .state = "q", .change = kAssignQ, .place = {1, 0}, .modified = true},
         {.act = Act::Edit,
          .state = "q again",
          .change = kAssignQ,
          .place = {1, 0},
          .modified = true},
         {.act = Act::Edit,
          .state = "F1 refused",
          .change = kTakeG,
          .place = {0, 0},
          .modified = true},
         {.act = Act::Edit,
          .state = "default",
          .change = kDefault,
          .place = {6, 0},
          .modified = true},
         {.act = Act::Undo, .state = "start", .place = {1, 0}},
         {.act = Act::Undo, .state = "start", .place = {1, 0}, .moves = false},
     }},
    {"the same bytes loaded from another file are a step: the name changed",
     {
         {.act = Act::Load, .state = "A", .content = FileA, .file = "/p/a.hsp"},
         {.act = Act::Load, .state = "A from c", .content = FileA, .file = "/p/c.hsp"},
         {.act = Act::Undo, .state = "A", .file = "/p/a.hsp"},
         {.act = Act::Redo, .state = "A", .file = "/p/c.hsp"},
     }},
    {"undoing back to a sync point reads as unmodified",
     {
         {.act = Act::Edit, .state = "q", .change = kAssignQ, .place = {1, 0}, .modified = true},
         {.act = Act::Save, .state = "q"},
         {.act = Act::Edit,
          .state = "q+dz",
          .change = kDeadZone7,
          .place = {1, 0},
          .modified = true},
         {.act = Act::Undo, .state = "q", .place = {1, 0}},
         {.act = Act::Undo, .state = "start", .place = {1, 0}, .modified = true},
         {.act = Act::Redo, .state = "q", .place = {1, 0}},
         {.act = Act::Redo, .state = "q+dz", .place = {1, 0}, .modified = true},
     }},
};

TEST(EditHistoryTest, SequencesOfEditsUndoAndRedoToTheSetsTheEditsMade) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.name);
    Session session;
    std::map<std::string, ProfileSet, std::less<>> states = {{"start", session.Set()}};
    for (std::size_t i = 0; i < sequence.ops.size(); ++i) {
      const Op& op = sequence.ops[i];
      SCOPED_TRACE(testing::Message() << "op " << i << ", state " << op.state);
      const std::string fileBefore = session.Document().fileName;
      bool moved = false;
      switch (op.act) {
        case Act::Edit:
          session.Edit(op.place, op.change);
          break;
        case Act::Load:
          session.Load(op.content(), std::string(op.file));
          break;
        case Act::Read:
          session.Read(op.content(), op.place.mode);
          break;
        case Act::Save:
          session.Save();
          break;
        case Act::Undo:
          moved = session.Undo();
          break;
        case Act::Redo:
          moved = session.Redo();
          break;
      }
      const bool names = op.act == Act::Edit || op.act == Act::Load || op.act == Act::Read;
      if (names && !states.contains(op.state))
        states.emplace(op.state, session.Set());
      ASSERT_TRUE(states.contains(op.state));
      EXPECT_TRUE(session.Set() == states.find(op.state)->second);
      EXPECT_EQ(session.History().IsModified(session.Set()), op.modified);
      if (op.act == Act::Undo || op.act == Act::Redo) {
        EXPECT_EQ(moved, op.moves);
        EXPECT_EQ(session.Shown(), op.place);
        EXPECT_EQ(session.Document().fileName, op.file);
        EXPECT_EQ(session.Document().shownFileName, op.file);
      } else if (op.act != Act::Load) {
        EXPECT_EQ(session.Document().fileName, fileBefore);
      }
    }
  }
}

// The capture's two changed slots are one step: one undo brings both back, nothing is left.
TEST(EditHistoryTest, ACaptureThatTookAKeyFromAnotherSlotIsOneStep) {
  Session session;
  const EditPlace at{2, 1};
  const ConstProfileRecord record = session.Set().Record(at.mode, at.tab);
  ASSERT_EQ(record.keyCode(kSlotWithG), kKeyG);
  const Byte enterKey = record.keyCode(kSlotWithEnter);

  session.Edit(at, kTakeG);
  ASSERT_EQ(record.keyCode(kSlotWithEnter), kKeyG);
  ASSERT_EQ(record.keyCode(kSlotWithG), kNoKey);
  EXPECT_EQ(session.History().UndoCount(), 1u);

  ASSERT_TRUE(session.Undo());
  EXPECT_EQ(record.keyCode(kSlotWithEnter), enterKey);
  EXPECT_EQ(record.keyCode(kSlotWithG), kKeyG);
  EXPECT_EQ(session.Set(), DefaultProfileSet());
  EXPECT_FALSE(session.History().CanUndo());
  EXPECT_TRUE(session.History().CanRedo());
}

// Undo and redo write back only the span a step touched: a change that reached the set without a
// step (which the window never makes) is kept rather than wiped by an older step's image.
TEST(EditHistoryTest, UndoAndRedoTouchOnlyTheBytesOfTheirStep) {
  EditHistory history;
  const ProfileSet start = DefaultProfileSet();
  ProfileSet edited = start;
  kRapidFire(edited, {1, 0});
  ASSERT_TRUE(history.Record(start, edited, {1, 0}));

  ProfileSet current = edited;
  current.Record(3, 9).setDeadZone(40);  // unrecorded
  ProfileSet expected = start;
  expected.Record(3, 9).setDeadZone(40);

  const std::optional<HistoryMove> undone = history.Undo(current);
  ASSERT_TRUE(undone.has_value());
  EXPECT_TRUE(undone->set == expected);
  EXPECT_EQ(undone->place, (EditPlace{1, 0}));
  EXPECT_FALSE(undone->document.has_value());

  const std::optional<HistoryMove> redone = history.Redo(undone->set);
  ASSERT_TRUE(redone.has_value());
  EXPECT_TRUE(redone->set == current);
}

// Under the lock F1's keys change only by a load, a Read or Default; steps made of other edits,
// undone and redone in any order, hand back sets whose F1 keys are the ones the editor had.
TEST(EditHistoryTest, UndoAndRedoNeverChangeTheKeysOfALockedF1) {
  Session session;
  session.Load(FileA(), "/p/a.hsp");
  const ProfileSet locked = session.Set();
  const auto expectF1KeysAsLoaded = [&] {
    for (int mode = 0; mode < kModeCount; ++mode) {
      for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", slot " << slot);
        EXPECT_EQ(session.Set().Record(mode, 0).keyCode(slot),
                  locked.Record(mode, 0).keyCode(slot));
      }
    }
  };
  struct Edit {
    EditPlace at;
    Change change;
  };
  const Edit kEdits[] = {
      {{0, 0}, kTakeG},    {{0, 1}, kClear},   {{0, 0}, kRapidFire}, {{0, 2}, kDeadZone7},
      {{1, 0}, kTakeG},    {{1, 0}, kClear},   {{3, 1}, kAssignQ},   {{0, 3}, kRapidFire},
      {{11, 3}, kDefault}, {{1, 0}, kDefault},
  };
  for (const Edit& edit : kEdits)
    session.Edit(edit.at, edit.change);
  ASSERT_EQ(session.History().UndoCount(), 8u);  // the refused and unchanging edits made no step
  expectF1KeysAsLoaded();

  // All the way back to the load's own step, forward again, then back and forth in the middle.
  while (session.History().UndoCount() > 1) {
    ASSERT_TRUE(session.Undo());
    expectF1KeysAsLoaded();
  }
  EXPECT_EQ(session.Set(), locked);
  while (session.Redo())
    expectF1KeysAsLoaded();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(session.Redo());
    expectF1KeysAsLoaded();
  }
}

// Past the bound the oldest steps go; the steps kept still undo to the exact sets, and the memory
// they take stays within two whole sets a step even when every step replaced the whole set.
TEST(EditHistoryTest, KeepsTheNewestStepsUpToTheBoundInBoundedMemory) {
  constexpr std::size_t kExtraSteps = 50;
  struct Case {
    std::string_view name;
    bool wholeSet;  // every step rewrites all 4096 bytes, as a load of a different file does
  };
  constexpr Case kCases[] = {{"one byte a step", false}, {"the whole set a step", true}};
  for (const auto& [name, wholeSet] : kCases) {
    SCOPED_TRACE(name);
    EditHistory history;
    std::vector<ProfileSet> sets(1);  // sets[i]: the set after i steps
    for (std::size_t i = 1; i <= kEditHistoryStepLimit + kExtraSteps; ++i) {
      ProfileSet next = sets.back();
      if (wholeSet) {
        for (Byte& byte : next.bytes)
          byte = static_cast<Byte>(byte + 1);
      } else {
        next.bytes[i] = static_cast<Byte>(i);  // from 0 to 1..250: always a change
      }
      ASSERT_TRUE(history.Record(sets.back(), next, {static_cast<int>(i % kProfileCount), 0}));
      sets.push_back(next);
    }
    EXPECT_EQ(history.UndoCount(), kEditHistoryStepLimit);
    EXPECT_LE(history.StoredBytes(), kEditHistoryStepLimit * 2 * kSetSize);
    if (!wholeSet) {
      EXPECT_EQ(history.StoredBytes(), kEditHistoryStepLimit * 2);
    }

    ProfileSet current = sets.back();
    for (std::size_t i = sets.size() - 1; i > kExtraSteps; --i) {
      const std::optional<HistoryMove> move = history.Undo(current);
      ASSERT_TRUE(move.has_value());
      current = move->set;
      ASSERT_TRUE(current == sets[i - 1]) << "undo of step " << i;
    }
    EXPECT_FALSE(history.Undo(current).has_value()) << "the oldest steps were dropped";
    EXPECT_EQ(history.RedoCount(), kEditHistoryStepLimit);
  }
}

// After a Write or Reset broke off, nothing keeps the set: it reads as modified even where its
// bytes equal the last sync point, a later adaptor operation of one mode does not change that,
// and only a file load or save does.
TEST(EditHistoryTest, ASetSavedNowhereStaysModifiedUntilAFileSync) {
  EditHistory history;
  const ProfileSet set = DefaultProfileSet();
  history.MarkSynced(set);
  ASSERT_FALSE(history.IsModified(set));
  history.MarkSavedNowhere();
  EXPECT_TRUE(history.IsModified(set));
  history.MarkModeSynced(set, 0);
  EXPECT_TRUE(history.IsModified(set));
  history.MarkSynced(set);
  EXPECT_FALSE(history.IsModified(set));
}

}  // namespace
}  // namespace quenvar

// The edit session over the real editor and key capture, with no window: every kind of change
// the page makes is one step, undo and redo give back the sets that the edits produced and the
// places where they were made, a file load carries its file name, and the sync point answers
// whether there is unsaved work.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editing/EditSession.h"
#include "editing/EditorView.h"
#include "editing/ExtraButtonSampler.h"
#include "editing/KeyCapture.h"
#include "editing/ProfileEditor.h"
#include "editing/QueuedButtonSource.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

// Virtual keys the capture takes, and the key codes they become.
constexpr std::uint8_t kVkG = 0x47;
constexpr std::uint8_t kVkQ = 0x51;
constexpr Byte kKeyG = 0x0A;
constexpr Byte kKeyQ = 0x14;
constexpr Byte kRightButton = 0xE9;
// Factory slots 4 and 9 of every profile hold "Enter" and "G".
constexpr int kSlotWithEnter = 4;
constexpr int kSlotWithG = 9;

// The page as far as the session is concerned: it forwards every change of the set.
class ForwardingView final : public EditorView {
 public:
  explicit ForwardingView(EditSession& session) : m_session(session) {}
  void SetAssignmentControlsEnabled(bool enabled) override { m_enabled = enabled; }
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int) const override { return {}; }
  void SetChanged(const ProfileSet& set, int tab, int mode) override {
    m_session.OnSetChanged(set, {tab, mode});
  }
  bool m_enabled = true;

 private:
  EditSession& m_session;
};

// Profile file and adaptor contents that differ from the factory set, F1's keys included.
ProfileSet LoadedFile() {
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 0).setKeyCode(1, 0x2C);
  set.Record(1, 7).setDeadZone(45);
  set.bytes[kSetSize - 1] = 0x5A;
  return set;
}
ModeBlock AdaptorBlock() {
  ModeBlock block = DefaultModeBlock(0);
  block.Record(0).setKeyCode(2, 0x1D);
  block.Record(6).setSensitivity(9);
  return block;
}

class EditSessionTest : public testing::Test {
 public:
  EditSessionTest() {
    m_editor.Start();
    m_sampler.Init();
    m_session.Start(m_editor.Set());
  }

  // A key or button as the capture takes it: hover the slot, click to arm, let the double-click
  // guard pass, then the message.
  void Capture(int slot, CaptureKind kind, std::uint8_t virtualKey = 0) {
    m_editor.HoverSlot(slot);
    (void)m_capture.PreTranslate({CaptureKind::LeftButtonDown, {}, 0});
    ASSERT_EQ(m_editor.ArmedSlot(), slot);
    for (int i = 0; i <= kDoubleClickGuardTicks; ++i)
      m_capture.CaptureTick();
    (void)m_capture.PreTranslate({kind, {}, virtualKey});
    ASSERT_EQ(m_editor.ArmedSlot(), kNoSlot);
  }
  // A file load as the window runs it.
  void Load(const ProfileSet& set, const std::string& name) {
    {
      const EditSession::DocumentChangeScope change(m_session, {m_document, {name, name}}, Place());
      m_editor.ReplaceSet(set);
    }
    m_document = {name, name};
  }
  // Undo and redo as the window applies them: the whole set, then the place, then the file.
  void Apply(const HistoryMove& move) {
    m_editor.ReplaceSet(move.set);
    m_editor.SelectTab(move.place.tab);
    m_editor.SelectMode(move.place.mode);
    if (move.document)
      m_document = *move.document;
  }
  bool Undo() {
    return m_session.Undo([this](const HistoryMove& move) { Apply(move); });
  }
  bool Redo() {
    return m_session.Redo([this](const HistoryMove& move) { Apply(move); });
  }
  // The stick selector set to the other stick.
  void ToggleStick() { m_editor.SetStick(m_editor.CurrentRecord().rightStick() ? 0 : 1); }
  EditPlace Place() const { return {m_editor.Tab(), m_editor.Mode()}; }

  EditSession m_session;
  ForwardingView m_view{m_session};
  ProfileEditor m_editor{m_view};
  ExtraButtonSampler m_sampler{std::make_unique<QueuedButtonSource>()};
  ModifierKeyState m_keys;
  KeyCapture m_capture{m_editor, m_sampler, m_keys};
  DocumentState m_document;  // the window's file name and its box
};

// Every kind of change the page makes, each made on its own profile and mode: one step each,
// and undo then redo walk back and forth through exactly the sets the edits made, each showing
// the profile of its change.
TEST_F(EditSessionTest, EveryKindOfChangeIsOneStepThatUndoesAndRedoesWhereItWasMade) {
  struct Edit {
    const char* name;
    EditPlace at;
    std::function<void(EditSessionTest&)> make;
  };
  const std::vector<Edit> kEdits = {
      {"captured key",
       {2, 0},
       [](EditSessionTest& t) { t.Capture(3, CaptureKind::KeyDown, kVkQ); }},
      {"mouse button",
       {5, 1},
       [](EditSessionTest& t) { t.Capture(7, CaptureKind::RightButtonDown); }},
      {"double-click clear",
       {5, 1},
       [](EditSessionTest& t) { t.Capture(kSlotWithEnter, CaptureKind::LeftDoubleClick); }},
      {"turbo", {3, 0}, [](EditSessionTest& t) { t.m_editor.SetTurbo(6, 2); }},
      {"stick", {3, 0}, [](EditSessionTest& t) { t.ToggleStick(); }},
      {"dead zone", {0, 1}, [](EditSessionTest& t) { t.m_editor.SetDeadZone(6); }},
      {"Clear", {8, 0}, [](EditSessionTest& t) { (void)t.m_editor.ClearProfile(); }},
      {"Default", {8, 0}, [](EditSessionTest& t) { t.m_editor.RestoreDefaultProfile(); }},
      {"pasted profile",
       {9, 1},
       [](EditSessionTest& t) {
         ProfileSet source = DefaultProfileSet();
         source.Record(0, 4).setKeyCode(0, 0x1E);
         t.m_editor.ReplaceCurrentRecord(std::as_const(source).Record(0, 4));
       }},
      {"file load", {11, 1}, [](EditSessionTest& t) { t.Load(LoadedFile(), "/tmp/a.hsp"); }},
      {"adaptor Read",
       {4, 0},
       [](EditSessionTest& t) { t.m_editor.ReplaceWorking(AdaptorBlock()); }},
      {"adaptor Reset",
       {4, 0},
       [](EditSessionTest& t) { t.m_editor.ReplaceWorking(DefaultModeBlock(0)); }},
  };

  std::vector<ProfileSet> sets = {m_editor.Set()};
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    m_editor.SelectTab(edit.at.tab);  // switches are not steps
    m_editor.SelectMode(edit.at.mode);
    const std::size_t steps = m_session.History().UndoCount();
    edit.make(*this);
    ASSERT_NE(m_editor.Set(), sets.back());
    EXPECT_EQ(m_session.History().UndoCount(), steps + 1);
    sets.push_back(m_editor.Set());
  }
  m_editor.SelectTab(1);  // the view wanders off before the undos
  for (std::size_t i = kEdits.size(); i-- > 0;) {
    SCOPED_TRACE(std::string("undo ") + kEdits[i].name);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(m_editor.Set(), sets[i]);
    EXPECT_EQ(Place(), kEdits[i].at);
    EXPECT_EQ(m_editor.ArmedSlot(), kNoSlot);
  }
  EXPECT_FALSE(Undo());
  EXPECT_FALSE(m_session.IsModified());  // back at the start's sync point
  for (std::size_t i = 0; i < kEdits.size(); ++i) {
    SCOPED_TRACE(std::string("redo ") + kEdits[i].name);
    ASSERT_TRUE(Redo());
    EXPECT_EQ(m_editor.Set(), sets[i + 1]);
    EXPECT_EQ(Place(), kEdits[i].at);
  }
  EXPECT_FALSE(Redo());
}

// Slot 4 takes "G" from slot 9: both slots come back with one undo.
TEST_F(EditSessionTest, ACaptureThatTookAKeyFromAnotherSlotIsRestoredInOneUndo) {
  m_editor.SelectTab(2);
  Capture(kSlotWithEnter, CaptureKind::KeyDown, kVkG);
  ASSERT_EQ(m_editor.CurrentRecord().keyCode(kSlotWithEnter), kKeyG);
  ASSERT_EQ(m_editor.CurrentRecord().keyCode(kSlotWithG), kNoKey);

  ASSERT_TRUE(Undo());
  EXPECT_EQ(m_editor.Set(), DefaultProfileSet());
  EXPECT_FALSE(m_session.CanUndo());
}

// A change that changes nothing is no step, and leaves the redo steps alone; only a real new
// edit ends them.
TEST_F(EditSessionTest, SameKeyAgainIsNoStepButANewEditClearsRedo) {
  m_editor.SelectTab(2);
  Capture(3, CaptureKind::KeyDown, kVkQ);
  Capture(5, CaptureKind::RightButtonDown);
  ASSERT_EQ(m_editor.CurrentRecord().keyCode(3), kKeyQ);
  ASSERT_EQ(m_editor.CurrentRecord().keyCode(5), kRightButton);
  ASSERT_TRUE(Undo());
  ASSERT_TRUE(m_session.CanRedo());

  Capture(3, CaptureKind::KeyDown, kVkQ);  // "Q" is there already
  m_editor.SelectMode(1);
  m_editor.SelectMode(0);
  EXPECT_EQ(m_session.History().UndoCount(), 1u);
  EXPECT_TRUE(m_session.CanRedo());

  m_editor.SetSensitivity(2);
  EXPECT_FALSE(m_session.CanRedo());
  EXPECT_FALSE(Redo());
  // The undone button stays undone.
  EXPECT_EQ(m_editor.CurrentRecord().keyCode(5), DefaultProfileSet().Record(0, 2).keyCode(5));
  EXPECT_EQ(m_session.History().UndoCount(), 2u);
}

// Undoing a load gives back the set and the file name before it, redoing it the loaded ones, so
// a later Save writes each file's own profiles. A Read is undone the same way; and the sync
// point moves to the load and the Read.
TEST_F(EditSessionTest, ALoadAndAReadAreUndoneWithTheirFileName) {
  const ProfileSet start = m_editor.Set();
  m_editor.SelectTab(6);
  Load(LoadedFile(), "/tmp/a.hsp");
  m_session.MarkSynced();
  EXPECT_FALSE(m_session.IsModified());
  m_editor.SelectTab(0);
  m_editor.ReplaceWorking(AdaptorBlock());  // a Read on F1: its keys come from the adaptor
  m_session.MarkSynced();
  const ProfileSet afterRead = m_editor.Set();

  ASSERT_TRUE(Undo());
  EXPECT_EQ(m_editor.Set(), LoadedFile());
  EXPECT_EQ(Place(), (EditPlace{0, 0}));
  EXPECT_FALSE(m_view.m_enabled);  // F1 keeps its lock after the undo
  EXPECT_TRUE(m_session.IsModified());
  EXPECT_EQ(m_document.fileName, "/tmp/a.hsp");  // a Read leaves the file name

  ASSERT_TRUE(Undo());
  EXPECT_EQ(m_editor.Set(), start);
  EXPECT_EQ(Place(), (EditPlace{6, 0}));
  EXPECT_EQ(m_document, DocumentState{});

  ASSERT_TRUE(Redo());
  EXPECT_EQ(m_document, (DocumentState{"/tmp/a.hsp", "/tmp/a.hsp"}));
  ASSERT_TRUE(Redo());
  EXPECT_EQ(m_editor.Set(), afterRead);
  EXPECT_FALSE(m_session.IsModified());
}

// Loading the file that is shown already changes no byte; the new name alone is the step.
TEST_F(EditSessionTest, ALoadOfTheSameBytesIsAStepOfTheFileNameAlone) {
  Load(m_editor.Set(), "/tmp/same.hsp");
  Load(m_editor.Set(), "/tmp/same.hsp");  // nothing changes at all: no step
  EXPECT_EQ(m_session.History().UndoCount(), 1u);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(m_document, DocumentState{});
  // The next change carries no file name of a finished load.
  m_editor.SelectTab(3);
  ToggleStick();
  ASSERT_TRUE(Undo());
  ASSERT_TRUE(Redo());
  EXPECT_EQ(m_document, DocumentState{});
}

// A load that fails inside its scope (here before the set is replaced) leaves no document
// change behind: the next edit is a step of its own bytes alone.
TEST_F(EditSessionTest, ALoadLeftByAnExceptionLeavesNoDocumentChange) {
  EXPECT_THROW(
      {
        const EditSession::DocumentChangeScope change(
            m_session, {m_document, {"/tmp/b.hsp", "/tmp/b.hsp"}}, Place());
        throw std::runtime_error("the file could not be read");
      },
      std::runtime_error);
  EXPECT_FALSE(m_session.CanUndo());
  m_editor.SelectTab(3);
  ToggleStick();
  ASSERT_TRUE(Undo());
  ASSERT_TRUE(Redo());
  EXPECT_EQ(m_document, DocumentState{});
}

// An undo whose apply throws still leaves the session recording: the next edit is a step.
TEST_F(EditSessionTest, AnUndoThatThrowsLeavesTheSessionRecording) {
  m_editor.SelectTab(2);
  ToggleStick();
  EXPECT_THROW(m_session.Undo([](const HistoryMove&) { throw std::runtime_error("no memory"); }),
               std::runtime_error);
  const Byte deadZone = m_editor.CurrentRecord().deadZone();
  m_editor.SetDeadZone(0);
  ASSERT_NE(m_editor.CurrentRecord().deadZone(), deadZone);
  ASSERT_TRUE(Undo()) << "the edit after the failed undo was recorded";
  EXPECT_EQ(m_editor.CurrentRecord().deadZone(), deadZone);
}

// The newest steps are kept up to the bound: undo stops at the oldest one kept.
TEST_F(EditSessionTest, KeepsTheNewestStepsUpToTheBound) {
  constexpr int kExtraSteps = 25;
  constexpr int kEdits = static_cast<int>(kEditHistoryStepLimit) + kExtraSteps;
  m_editor.SelectTab(2);
  std::vector<ProfileSet> sets = {m_editor.Set()};
  for (int i = 0; i < kEdits; ++i) {
    m_editor.SetTurbo(i % 2 == 0 ? 6 : 7, i % 3);
    m_editor.SetDeadZone(i % 9);
    sets.push_back(m_editor.Set());
  }
  // Two changes per round, some of them no change at all: count what was recorded.
  const std::size_t kept = m_session.History().UndoCount();
  EXPECT_EQ(kept, kEditHistoryStepLimit);
  std::size_t undone = 0;
  while (Undo())
    ++undone;
  EXPECT_EQ(undone, kEditHistoryStepLimit);
  EXPECT_NE(m_editor.Set(), sets.front());
  EXPECT_TRUE(m_session.IsModified());
}

// What the editor reports while an undo is applied moves the session along but records nothing,
// and the listener hears of every change of the history's state.
TEST_F(EditSessionTest, AppliedMovesRecordNothingAndEveryChangeIsHeard) {
  int heard = 0;
  m_session.SetListener([&heard] { ++heard; });
  m_editor.SelectTab(2);
  EXPECT_EQ(heard, 0);  // a switch is not a change
  ToggleStick();
  EXPECT_EQ(heard, 1);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(m_session.CanUndo());
  EXPECT_TRUE(m_session.CanRedo());
  m_session.MarkSynced();
  EXPECT_EQ(heard, 3);
  ASSERT_TRUE(Redo());
  EXPECT_TRUE(m_session.IsModified());
  EXPECT_EQ(m_session.History().UndoCount(), 1u);
}

}  // namespace
}  // namespace quenvar

// The editing model through a view that records what the editor asked of it: the start order,
// the F1 lock inside Commit, the refused Clear on F1, the edit operations and their bytes, the
// set-changed notice and the tick wake-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

#include "editing/EditorView.h"
#include "editing/ProfileEditor.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

// One recorded SetChanged call. The set is held by value, so edits made after the call don't alter
// the record. The defaulted comparison covers all three members, which lets a test check a whole
// notice in one EXPECT_EQ.
struct SetChange {
  ProfileSet set;
  int tab;
  int mode;
  friend bool operator==(const SetChange&, const SetChange&) = default;
};

// Keeps lock and change arguments in call order, and only a count for the wake-ups.
// ButtonScreenRect answers with an empty rectangle because no test here depends on a position.
class RecordingView final : public EditorView {
 public:
  void SetAssignmentControlsEnabled(bool enabled) override { m_lockCalls.push_back(enabled); }
  void WakeTick() override { ++m_wakes; }
  ScreenRect ButtonScreenRect(int) const override { return {}; }
  void SetChanged(const ProfileSet& set, int tab, int mode) override {
    m_changes.push_back({set, tab, mode});
  }

  std::vector<bool> m_lockCalls;  // every SetAssignmentControlsEnabled argument, in order
  int m_wakes = 0;
  std::vector<SetChange> m_changes;
};

// A started editor, and a capture that can be armed to see that an operation cancels it.
class ProfileEditorTest : public testing::Test {
 protected:
  // Start itself applies the lock once, with false. Dropping that entry lets the tests compare the
  // whole list of their own calls. The wake count and the pending redraw are not reset, so tests
  // that depend on them take a baseline or take the redraw first.
  void SetUp() override {
    m_editor.Start();
    m_view.m_lockCalls.clear();
  }

  // As the capture leaves things while it waits for a key, with the last redraw done.
  void ArmCapture(int slot) {
    // The hover has to come first, as arming takes the slot under it. It also stays set
    // afterwards, which is why tests pass the same slot number to ExpectCommitted.
    m_editor.HoverSlot(slot);
    ASSERT_TRUE(m_editor.ArmHoveredSlot());
    // Arming leaves the counter at 0, so seven calls bring it to 7. A running count is needed to
    // tell a cancelled capture, back at kArmTicksStopped, from an untouched one.
    for (int i = 0; i < 7; ++i)
      m_editor.CountArmTick();
    ASSERT_EQ(m_editor.ArmTicks(), 7);
    // With the old redraw request taken and the change list emptied, whatever shows up later was
    // caused by the operation under test.
    m_editor.TakeRedrawRequest();
    m_view.m_changes.clear();
  }

  // The current record as a test sets it up (through a replaced working block, committed).
  void EditRecord(const std::function<void(ProfileRecord)>& edit) {
    // Works on a copy of the block. The ProfileRecord handed to the callback is passed by value
    // but still writes into that copy, and ReplaceWorking then commits it. That commit would
    // cancel a capture, so call this before ArmCapture.
    ModeBlock block = m_editor.Working();
    edit(block.Record(m_editor.Tab()));
    m_editor.ReplaceWorking(block);
  }

  // What every Commit leaves behind.
  void ExpectCommitted(int hoveredSlot) const {
    EXPECT_EQ(m_editor.ArmTicks(), kArmTicksStopped);
    EXPECT_EQ(m_editor.ArmedSlot(), kNoSlot);
    EXPECT_EQ(m_editor.HoveredSlot(), hoveredSlot) << "Commit leaves the hover alone";
    EXPECT_TRUE(m_editor.RedrawPending());
    // Stops here on an empty list, since back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(m_view.m_lockCalls.empty());
    EXPECT_EQ(m_view.m_lockCalls.back(), m_editor.Tab() != 0);
    // The commit's main result: the working block has been written into the set at the current
    // mode.
    EXPECT_EQ(m_editor.Set().Block(m_editor.Mode()), m_editor.Working());
  }

  // Reads by raw offset instead of through the record accessors, so a test can check the byte
  // layout itself.
  Byte WorkingByte(int tab, std::size_t offset) const {
    return m_editor.Working().bytes[RecordOffset(tab) + offset];
  }

  // Must stay declared before the editor, which is constructed with a reference to it. Members are
  // built in declaration order and destroyed in reverse, so the view outlives the editor.
  RecordingView m_view;
  ProfileEditor m_editor{m_view};
};

// Builds its own view and editor because the fixture has already called Start, and the state
// before that call is part of what is checked.
TEST(ProfileEditorStartTest, StartsOnF1OfMode0WithTheFactorySetAndTheLockOn) {
  RecordingView view;
  ProfileEditor editor(view);
  EXPECT_FALSE(editor.RedrawPending());
  EXPECT_FALSE(editor.NeedsTicks());
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  EXPECT_EQ(editor.HoveredSlot(), kNoSlot);
  EXPECT_TRUE(view.m_lockCalls.empty());

  editor.Start();
  EXPECT_EQ(editor.Tab(), 0);
  EXPECT_EQ(editor.Mode(), 0);
  EXPECT_EQ(editor.Set(), DefaultProfileSet());
  EXPECT_EQ(editor.Working(), DefaultProfileSet().Block(0));
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  EXPECT_TRUE(editor.RedrawPending());
  // At least one wake-up is required, not an exact number; the lock call below is checked exactly.
  EXPECT_GE(view.m_wakes, 1) << "the first redraw needs the page tick";
  EXPECT_EQ(view.m_lockCalls, std::vector<bool>{false});
}

TEST_F(ProfileEditorTest, SelectTabAppliesTheF1LockAndKeepsTheWorkingBlock) {
  const ModeBlock before = m_editor.Working();
  m_editor.SelectTab(3);
  // Comparing the full list, not just its last entry, also catches a tab switch that applies the
  // lock twice.
  EXPECT_EQ(m_view.m_lockCalls, std::vector<bool>{true});
  m_editor.SelectTab(0);
  EXPECT_EQ(m_view.m_lockCalls, (std::vector<bool>{true, false}));
  m_editor.SelectTab(11);
  EXPECT_EQ(m_view.m_lockCalls, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(m_editor.Tab(), 11);
  EXPECT_EQ(m_editor.Working(), before);
}

TEST_F(ProfileEditorTest, TabsAndModesOutsideTheSetAreRefusedWithNoChange) {
  // Mode 2, tab 5 and slot 8 all differ from the starting state, so a refused call that fell back
  // to 0 would be noticed.
  m_editor.SelectMode(2);
  m_editor.SelectTab(5);
  ArmCapture(8);
  m_view.m_lockCalls.clear();
  const ProfileSet set = m_editor.Set();
  const ModeBlock working = m_editor.Working();

  // 12 is the first value past the last tab, 11, just as 4 is past the last mode, 3. The INT
  // limits catch a range check that does arithmetic before comparing.
  for (const int tab : {-1, 12, 13, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "tab " << tab);
    EXPECT_FALSE(m_editor.SelectTab(tab));
  }
  for (const int mode : {-1, 4, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    EXPECT_FALSE(m_editor.SelectMode(mode));
  }
  EXPECT_EQ(m_editor.Tab(), 5);
  EXPECT_EQ(m_editor.Mode(), 2);
  EXPECT_EQ(m_editor.Set(), set);
  EXPECT_EQ(m_editor.Working(), working);
  EXPECT_EQ(m_editor.ArmedSlot(), 8) << "no commit, so the capture stays armed";
  EXPECT_FALSE(m_editor.RedrawPending());
  EXPECT_TRUE(m_view.m_lockCalls.empty());

  EXPECT_TRUE(m_editor.SelectTab(11));  // the edges are in
  EXPECT_TRUE(m_editor.SelectMode(3));
  EXPECT_TRUE(m_editor.SelectTab(0));
  EXPECT_TRUE(m_editor.SelectMode(0));
}

TEST_F(ProfileEditorTest, ClearOnF1IsRefusedWithoutACommit) {
  // Moves the record away from the factory content, so a refusal that restored the default would
  // also fail the comparison below.
  EditRecord([](ProfileRecord r) { r.setKeyCode(3, 0x2C); });
  const ModeBlock working = m_editor.Working();
  const ProfileSet set = m_editor.Set();
  ArmCapture(4);
  m_view.m_lockCalls.clear();

  const std::optional<EditorMessage> refusal = m_editor.ClearProfile();

  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->text, "F1 Mode can't be cleared to black");
  EXPECT_EQ(refusal->caption, "ERROR");
  EXPECT_EQ(m_editor.Working(), working);
  EXPECT_EQ(m_editor.Set(), set);
  EXPECT_FALSE(m_editor.RedrawPending());
  EXPECT_EQ(m_editor.ArmedSlot(), 4) << "no commit, so the capture stays armed";
  EXPECT_TRUE(m_view.m_lockCalls.empty());
  EXPECT_TRUE(m_view.m_changes.empty());
}

TEST_F(ProfileEditorTest, ClearOnF2EmptiesItsSlotsAndKeepsDeadZoneAndOptions) {
  m_editor.SelectTab(1);
  // The dead zone and options differ from the factory values 25 and 0xC6; a clear that reset them
  // instead of keeping them would show.
  EditRecord([](ProfileRecord record) {
    record.setTurbo(6, 2);
    record.setTurbo(36, 7);
    record.setDeadZone(0x2F);
    record.setOptions(0x3B);
  });
  // A slot takes two bytes, key then turbo, so clearing the 37 slots covers bytes 0 to 73 of the
  // record and leaves the last two as they were edited.
  ModeBlock expected = m_editor.Working();
  for (int slot = 0; slot < kSlotCount; ++slot)
    expected.Record(1).setSlot(slot, {kNoKey, 0});
  ArmCapture(9);

  EXPECT_FALSE(m_editor.ClearProfile().has_value());

  EXPECT_EQ(m_editor.Working(), expected);  // bytes 74, 75 and the other eleven records kept
  ExpectCommitted(9);
}

TEST_F(ProfileEditorTest, DefaultRestoresTheFactoryRecordOfModeAndTab) {
  struct Case {
    int mode;
    int tab;
  };
  constexpr Case kCases[] = {{0, 0}, {1, 0}, {1, 4}, {2, 7}, {3, 11}};
  for (const auto& [mode, tab] : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " tab " << tab);
    m_editor.SelectMode(mode);
    m_editor.SelectTab(tab);
    // Overwrites the whole record, slots, dead zone and options alike, so a byte the restore
    // misses keeps 0x55. The mode and tab must be selected first, because the edit goes to the
    // current record.
    EditRecord([](ProfileRecord r) { std::ranges::fill(r.bytes(), Byte{0x55}); });
    ModeBlock expected = m_editor.Working();
    std::ranges::copy(DefaultProfileSet().Record(mode, tab).bytes(),
                      expected.Record(tab).bytes().begin());
    ArmCapture(2);

    m_editor.RestoreDefaultProfile();

    EXPECT_EQ(m_editor.Working(), expected) << "not refused on F1";
    ExpectCommitted(2);
    // The mode-1 record differs from the others in slots 5 and 11.
    EXPECT_EQ(m_editor.CurrentRecord().keyCode(5), mode == 1 ? 0x18 : 0x17);
    // Literal values back up the comparison above, whose expected bytes come from the same factory
    // set that the restore is meant to reproduce.
    EXPECT_EQ(m_editor.CurrentRecord().keyCode(11), mode == 1 ? 0x17 : 0x03);
    EXPECT_EQ(m_editor.CurrentRecord().deadZone(), 25);
    EXPECT_EQ(m_editor.CurrentRecord().options(), 0xC6);
  }
}

TEST_F(ProfileEditorTest, SelectorsChangeOnlyTheirBitsAndWorkOnF1) {
  enum class Op { Stick, YDirection, DeadZone, Sensitivity };
  struct Case {
    Op op;
    int selection;
    Byte options;  // before
    Byte expectedOptions;
    Byte expectedDeadZone;  // starts at 25
  };
  // Sensitivity is stored as selection + 1 in the low four bits: selection 8 turns 0xC6 into 0xC9,
  // and 0x36 into 0x39 with bits 4 and 5 kept. The stick is bit 7 (0xC6 to 0x46) and the Y
  // direction bit 6 (0xC6 to 0x86). The dead zone fits 5 * (selection + 1), giving 5 for 0 and 45
  // for 8.
  constexpr Case kCases[] = {
      {Op::Sensitivity, 8, 0xC6, 0xC9, 25}, {Op::Sensitivity, 0, 0xC6, 0xC1, 25},
      {Op::Sensitivity, 8, 0x36, 0x39, 25}, {Op::Stick, 0, 0xC6, 0x46, 25},
      {Op::Stick, 1, 0x46, 0xC6, 25},       {Op::Stick, 1, 0xC6, 0xC6, 25},
      {Op::YDirection, 0, 0xC6, 0x86, 25},  {Op::YDirection, 1, 0x86, 0xC6, 25},
      {Op::DeadZone, 0, 0xC6, 0xC6, 5},     {Op::DeadZone, 8, 0xC6, 0xC6, 45},
  };
  for (const int tab : {0, 5}) {
    for (const auto& [op, selection, options, expectedOptions, expectedDeadZone] : kCases) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << " op " << static_cast<int>(op)
                                      << " selection " << selection);
      m_editor.SelectTab(tab);
      // Both fields are set again for each case, since the previous case's result is still in the
      // record. The init-capture makes an ordinary copy of the structured binding, which not every
      // compiler lets a lambda capture directly.
      EditRecord([options = options](ProfileRecord r) {
        r.setOptions(options);
        r.setDeadZone(25);
      });
      ModeBlock expected = m_editor.Working();
      expected.Record(tab).setOptions(expectedOptions);
      expected.Record(tab).setDeadZone(expectedDeadZone);
      ArmCapture(20);

      switch (op) {
        case Op::Stick:
          m_editor.SetStick(selection);
          break;
        case Op::YDirection:
          m_editor.SetYDirection(selection);
          break;
        case Op::DeadZone:
          m_editor.SetDeadZone(selection);
          break;
        case Op::Sensitivity:
          m_editor.SetSensitivity(selection);
          break;
      }
      EXPECT_EQ(m_editor.Working(), expected);
      ExpectCommitted(20);  // and so stored in the set, on F1 too
    }
  }
}

TEST_F(ProfileEditorTest, SetTurboWritesTheWholeTurboByteAndNothingElse) {
  struct Case {
    int tab;
    int slot;
    int selection;
    std::size_t byte;  // in the record
    Byte value;
  };
  // The turbo byte of a slot is at 2 * slot + 1, so slot 12 has byte 25 and slot 17 byte 35.
  // Selection 7 in the last row is expected to be stored as 3.
  constexpr Case kCases[] = {
      {1, 12, 2, 25, 2},  // byte 24, slot 12's key, stays
      {0, 6, 1, 13, 1},   // F1's turbo selectors are not locked
      {3, 26, 0, 53, 0},
      {4, 17, 7, 35, 3},
  };
  for (const auto& [tab, slot, selection, byte, value] : kCases) {
    SCOPED_TRACE(testing::Message() << "tab " << tab << " slot " << slot);
    m_editor.SelectTab(tab);
    // Starts from a value with high bits set. A setter that replaced only the low two bits would
    // turn 0x99 into 0x9A for selection 2, not into 2.
    EditRecord([slot = slot](ProfileRecord r) { r.setTurbo(slot, 0x99); });
    ModeBlock expected = m_editor.Working();
    expected.bytes[RecordOffset(tab) + byte] = value;
    ArmCapture(slot);

    m_editor.SetTurbo(slot, selection);

    EXPECT_EQ(m_editor.Working(), expected);
    // The byte before the turbo byte is the slot's key, which must still be the factory one. Mode
    // 0 is right here because this test never leaves the starting mode.
    EXPECT_EQ(WorkingByte(tab, byte - 1), DefaultProfileSet().Record(0, tab).keyCode(slot));
    ExpectCommitted(slot);
  }
}

TEST_F(ProfileEditorTest, ModeSwitchKeepsTheEditsOfEveryMode) {
  m_editor.SelectTab(2);
  m_editor.SetDeadZone(0);  // mode 0, F3: 5
  m_editor.SelectMode(1);
  EXPECT_EQ(m_editor.Tab(), 2) << "the tab stays";
  EXPECT_EQ(m_editor.Working(), DefaultProfileSet().Block(1));
  m_editor.SetTurbo(12, 1);  // mode 1, F3
  // No slot has been hovered since the start, hence kNoSlot.
  ExpectCommitted(kNoSlot);

  m_editor.SelectMode(0);
  // Switching back reloads the block from the set, so this value survives only because SetDeadZone
  // had committed it before the mode changed.
  EXPECT_EQ(m_editor.CurrentRecord().deadZone(), 5);
  EXPECT_EQ(m_editor.CurrentRecord().turbo(12), 0);
  m_editor.SelectMode(1);
  EXPECT_EQ(m_editor.CurrentRecord().deadZone(), 25);
  EXPECT_EQ(m_editor.CurrentRecord().turbo(12), 1);
  EXPECT_EQ(m_editor.Set().Record(0, 2).deadZone(), 5);
  EXPECT_EQ(m_editor.Set().Block(2), DefaultProfileSet().Block(2));
}

TEST_F(ProfileEditorTest, ReplacingTheSetOrTheWorkingBlockCommits) {
  // The file load replaces the set; the working block follows the current mode.
  m_editor.SelectMode(1);
  m_view.m_lockCalls.clear();
  ArmCapture(3);
  // One edit lies in the current mode and must reach the working block; the other lies in mode 3
  // and can be seen only in the set.
  ProfileSet loaded = DefaultProfileSet();
  loaded.Record(1, 0).setKeyCode(0, 0x2C);
  loaded.Record(3, 7).setKeyCode(1, 0x2D);

  m_editor.ReplaceSet(loaded);
  EXPECT_EQ(m_editor.Set(), loaded);
  EXPECT_EQ(m_editor.Working(), loaded.Block(1));
  ExpectCommitted(3);

  // The device read or reset replaces the current mode's block only.
  ArmCapture(3);
  ModeBlock read = DefaultModeBlock(1);
  read.bytes[kBlockSize - 1] = 0x5A;  // the opaque tail travels too
  m_editor.ReplaceWorking(read);
  EXPECT_EQ(m_editor.Working(), read);
  EXPECT_EQ(m_editor.Set().Block(1), read);
  // Mode 3 still carries the key from the loaded set, so replacing the working block did not bring
  // the other modes back to factory content.
  EXPECT_EQ(m_editor.Set().Block(3), loaded.Block(3));
  ExpectCommitted(3);
}

TEST_F(ProfileEditorTest, EveryChangeOfTheSetIsReportedOnceWithItsTabAndMode) {
  m_editor.SelectMode(2);
  m_editor.SelectTab(4);
  m_view.m_changes.clear();
  struct Case {
    const char* what;
    // std::function is needed because some rows capture the prepared set or block by reference,
    // which a plain function pointer can't hold.
    std::function<void(ProfileEditor&)> run;
    bool changes;
  };
  ProfileSet other = DefaultProfileSet();
  other.Record(0, 9).setKeyCode(3, 0x33);  // differs outside the current mode only
  ModeBlock tail = DefaultModeBlock(2);
  tail.bytes[kBlockSize - 2] = 0x11;
  // The rows run in order on one editor, and each relies on the state the one before it left. The
  // second assign and second clear change nothing because the first already did, and the default
  // counts as a change only because the record was cleared. Moving a row can flip its expected
  // result.
  const Case kCases[] = {
      {"assign", [](ProfileEditor& e) { e.AssignKey(5, 0x2C); }, true},
      {"same assign again", [](ProfileEditor& e) { e.AssignKey(5, 0x2C); }, false},
      {"turbo", [](ProfileEditor& e) { e.SetTurbo(7, 2); }, true},
      {"clear", [](ProfileEditor& e) { (void)e.ClearProfile(); }, true},
      {"clear again", [](ProfileEditor& e) { (void)e.ClearProfile(); }, false},
      {"default", [](ProfileEditor& e) { e.RestoreDefaultProfile(); }, true},
      {"set elsewhere", [&](ProfileEditor& e) { e.ReplaceSet(other); }, true},
      {"same set", [&](ProfileEditor& e) { e.ReplaceSet(other); }, false},
      {"block", [&](ProfileEditor& e) { e.ReplaceWorking(tail); }, true},
      {"bare commit", [](ProfileEditor& e) { e.Commit(); }, false},
      {"tab", [](ProfileEditor& e) { e.SelectTab(4); }, false},
      {"mode", [](ProfileEditor& e) { e.SelectMode(2); }, false},
  };
  for (const auto& [what, run, changes] : kCases) {
    SCOPED_TRACE(what);
    m_view.m_changes.clear();
    run(m_editor);
    if (!changes) {
      EXPECT_TRUE(m_view.m_changes.empty());
      continue;
    }
    ASSERT_EQ(m_view.m_changes.size(), 1u);
    // Comparing with the editor's present set shows that the notice carried the set after the
    // change, not before it.
    EXPECT_EQ(m_view.m_changes[0], (SetChange{m_editor.Set(), 4, 2}));
  }
}

TEST_F(ProfileEditorTest, ARecordCopiedFromAnotherTabAndModeReplacesTheCurrentOne) {
  m_editor.SelectMode(1);
  m_editor.SelectTab(3);
  EditRecord([](ProfileRecord r) {
    r.setKeyCode(0, 0x2C);
    r.setTurbo(6, 2);
    r.setDeadZone(45);
    r.setOptions(0x39);
  });
  // The bytes are copied out before the mode and tab move, because CurrentRecord follows the
  // selection.
  std::array<Byte, kRecordSize> copied{};
  std::ranges::copy(m_editor.CurrentRecord().bytes(), copied.begin());

  m_editor.SelectMode(2);
  m_editor.SelectTab(8);
  ArmCapture(1);
  ModeBlock expected = m_editor.Working();
  std::ranges::copy(copied, expected.Record(8).bytes().begin());
  m_editor.ReplaceCurrentRecord(ConstProfileRecord(std::span<const Byte, kRecordSize>(copied)));

  EXPECT_EQ(m_editor.Working(), expected) << "the other records and the tail are kept";
  ExpectCommitted(1);
  ASSERT_EQ(m_view.m_changes.size(), 1u);
  EXPECT_EQ(m_view.m_changes[0].tab, 8);
  EXPECT_EQ(m_view.m_changes[0].mode, 2);
}

TEST_F(ProfileEditorTest, ArmingNeedsAHoveredSlotAndNoneArmedAndWakesTheTick) {
  // The redraw requested by Start would keep NeedsTicks true on its own, so it is taken before the
  // idle state is checked.
  m_editor.TakeRedrawRequest();
  EXPECT_FALSE(m_editor.NeedsTicks()) << "idle: the page tick may sleep";
  m_editor.HoverSlot(kNoSlot);
  EXPECT_FALSE(m_editor.ArmHoveredSlot());
  EXPECT_EQ(m_editor.CountArmTick(), kArmTicksStopped) << "nothing armed counts no tick";

  // Start has already woken the tick, so wake-ups are counted from here.
  const int wakes = m_view.m_wakes;
  m_editor.HoverSlot(12);
  EXPECT_TRUE(m_editor.ArmHoveredSlot());
  EXPECT_EQ(m_view.m_wakes, wakes + 1);
  EXPECT_TRUE(m_editor.TakeRedrawRequest());
  EXPECT_FALSE(m_editor.TakeRedrawRequest()) << "taken once";
  EXPECT_TRUE(m_editor.NeedsTicks()) << "armed, with no redraw pending";
  EXPECT_EQ(m_editor.CountArmTick(), 1);

  // The hover moves on while slot 12 stays armed: the two are separate, and a refused arming
  // leaves the running count alone.
  m_editor.HoverSlot(13);
  EXPECT_FALSE(m_editor.ArmHoveredSlot()) << "one slot at a time";
  EXPECT_EQ(m_editor.ArmedSlot(), 12);
  EXPECT_EQ(m_editor.ArmTicks(), 1);

  m_editor.Commit();
  EXPECT_EQ(m_view.m_wakes, wakes + 2) << "the commit's redraw wakes it again";
  m_editor.TakeRedrawRequest();
  EXPECT_FALSE(m_editor.NeedsTicks());
}

TEST_F(ProfileEditorTest, EveryCommitCancelsAnArmedCapture) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as no row captures anything.
    void (*run)(ProfileEditor&);
  };
  // The paste row takes its source from tab 2 of the editor's own working block while tab 6 is the
  // target, so the two records don't overlap.
  const Case kCases[] = {
      {"tab", [](ProfileEditor& e) { e.SelectTab(4); }},
      {"tab F1", [](ProfileEditor& e) { e.SelectTab(0); }},
      {"mode", [](ProfileEditor& e) { e.SelectMode(1); }},
      {"clear", [](ProfileEditor& e) { (void)e.ClearProfile(); }},
      {"default", [](ProfileEditor& e) { e.RestoreDefaultProfile(); }},
      {"turbo", [](ProfileEditor& e) { e.SetTurbo(7, 2); }},
      {"stick", [](ProfileEditor& e) { e.SetStick(0); }},
      {"y direction", [](ProfileEditor& e) { e.SetYDirection(0); }},
      {"dead zone", [](ProfileEditor& e) { e.SetDeadZone(3); }},
      {"sensitivity", [](ProfileEditor& e) { e.SetSensitivity(3); }},
      {"file load", [](ProfileEditor& e) { e.ReplaceSet(DefaultProfileSet()); }},
      {"device read", [](ProfileEditor& e) { e.ReplaceWorking(DefaultModeBlock(1)); }},
      {"capture", [](ProfileEditor& e) { e.AssignKey(3, 0x04); }},
      {"record paste", [](ProfileEditor& e) { e.ReplaceCurrentRecord(e.Working().Record(2)); }},
  };
  for (const auto& [what, run] : kCases) {
    SCOPED_TRACE(what);
    // Each row starts again from the same place, as earlier ones change the tab or mode. Tab 6
    // matters for the clear row: on tab 0 it would be refused without a commit and the capture
    // would stay armed.
    m_editor.SelectMode(0);
    m_editor.SelectTab(6);
    ArmCapture(30);
    run(m_editor);
    ExpectCommitted(30);
  }
}

}  // namespace
}  // namespace quenvar

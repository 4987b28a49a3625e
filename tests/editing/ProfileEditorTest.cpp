// The editing model through a view that records what the editor asked of it: the start order,
// the F1 lock inside Commit, the refused Clear on F1, the edit operations and their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editing/EditorView.h"
#include "editing/ProfileEditor.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

struct Message {
  std::string text;
  std::string caption;
  friend bool operator==(const Message&, const Message&) = default;
};

class RecordingView final : public EditorView {
 public:
  void SetAssignmentControlsEnabled(bool enabled) override { m_lockCalls.push_back(enabled); }
  void ShowMessage(std::string_view text, std::string_view caption) override {
    m_messages.push_back({std::string(text), std::string(caption)});
  }
  ScreenRect ButtonScreenRect(int) const override { return {}; }

  std::vector<bool> m_lockCalls;  // every SetAssignmentControlsEnabled argument, in order
  std::vector<Message> m_messages;
};

// A started editor, and a capture that can be armed to see that an operation cancels it.
class ProfileEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    m_editor.Start();
    m_view.m_lockCalls.clear();
  }

  // As the capture leaves things while it waits for a key, with the last redraw done.
  void ArmCapture(int slot) {
    m_editor.m_nArmedSlot = slot;
    m_editor.m_nArmTicks = 7;
    m_editor.m_nHoveredSlot = slot;
    m_editor.m_bRedrawPending = false;
  }

  // What every Commit leaves behind.
  void ExpectCommitted(int hoveredSlot) const {
    EXPECT_EQ(m_editor.m_nArmTicks, kArmTicksStopped);
    EXPECT_EQ(m_editor.m_nArmedSlot, kNoSlot);
    EXPECT_EQ(m_editor.m_nHoveredSlot, hoveredSlot) << "Commit leaves the hover alone";
    EXPECT_TRUE(m_editor.m_bRedrawPending);
    ASSERT_FALSE(m_view.m_lockCalls.empty());
    EXPECT_EQ(m_view.m_lockCalls.back(), m_editor.m_nTab != 0);
    EXPECT_EQ(m_editor.m_set.Block(m_editor.m_nMode), m_editor.m_working);
  }

  Byte WorkingByte(int tab, std::size_t offset) const {
    return m_editor.m_working.bytes[RecordOffset(tab) + offset];
  }

  RecordingView m_view;
  ProfileEditor m_editor{m_view};
};

TEST(ProfileEditorStartTest, StartsOnF1OfMode0WithTheFactorySetAndTheLockOn) {
  RecordingView view;
  ProfileEditor editor(view);
  EXPECT_FALSE(editor.m_bRedrawPending);
  EXPECT_EQ(editor.m_nArmTicks, kArmTicksStopped);
  EXPECT_EQ(editor.m_nArmedSlot, kNoSlot);
  EXPECT_EQ(editor.m_nHoveredSlot, kNoSlot);
  EXPECT_TRUE(view.m_lockCalls.empty());

  editor.Start();
  EXPECT_EQ(editor.m_nTab, 0);
  EXPECT_EQ(editor.m_nMode, 0);
  EXPECT_EQ(editor.m_set, DefaultProfileSet());
  EXPECT_EQ(editor.m_working, DefaultProfileSet().Block(0));
  EXPECT_EQ(editor.m_nArmTicks, kArmTicksStopped);
  EXPECT_EQ(editor.m_nArmedSlot, kNoSlot);
  EXPECT_TRUE(editor.m_bRedrawPending);
  EXPECT_EQ(view.m_lockCalls, std::vector<bool>{false});
  EXPECT_TRUE(view.m_messages.empty());
}

TEST_F(ProfileEditorTest, SelectTabAppliesTheF1LockAndKeepsTheWorkingBlock) {
  const ModeBlock before = m_editor.m_working;
  m_editor.SelectTab(3);
  EXPECT_EQ(m_view.m_lockCalls, std::vector<bool>{true});
  m_editor.SelectTab(0);
  EXPECT_EQ(m_view.m_lockCalls, (std::vector<bool>{true, false}));
  m_editor.SelectTab(11);
  EXPECT_EQ(m_view.m_lockCalls, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(m_editor.m_nTab, 11);
  EXPECT_EQ(m_editor.m_working, before);
}

TEST_F(ProfileEditorTest, ClearOnF1IsRefusedWithoutACommit) {
  m_editor.m_working.Record(0).setKeyCode(3, 0x2C);  // an edit the set has not seen yet
  const ModeBlock working = m_editor.m_working;
  const ProfileSet set = m_editor.m_set;
  ArmCapture(4);

  m_editor.ClearProfile();

  const std::vector<Message> expectedMessages = {{"F1 Mode can't be cleared to black", "ERROR"}};
  EXPECT_EQ(m_view.m_messages, expectedMessages);
  EXPECT_EQ(m_editor.m_working, working);
  EXPECT_EQ(m_editor.m_set, set);
  EXPECT_FALSE(m_editor.m_bRedrawPending);
  EXPECT_EQ(m_editor.m_nArmedSlot, 4) << "no commit, so the capture stays armed";
  EXPECT_TRUE(m_view.m_lockCalls.empty());
}

TEST_F(ProfileEditorTest, ClearOnF2EmptiesItsSlotsAndKeepsDeadZoneAndOptions) {
  m_editor.SelectTab(1);
  const ProfileRecord record = m_editor.CurrentRecord();
  record.setTurbo(6, 2);
  record.setTurbo(36, 7);
  record.setDeadZone(0x2F);
  record.setOptions(0x3B);
  ModeBlock expected = m_editor.m_working;
  for (int slot = 0; slot < kSlotCount; ++slot)
    expected.Record(1).setSlot(slot, {kNoKey, 0});
  ArmCapture(9);

  m_editor.ClearProfile();

  EXPECT_TRUE(m_view.m_messages.empty());
  EXPECT_EQ(m_editor.m_working, expected);  // bytes 74, 75 and the other eleven records kept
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
    std::ranges::fill(m_editor.CurrentRecord().bytes(), Byte{0x55});
    ModeBlock expected = m_editor.m_working;
    std::ranges::copy(DefaultProfileSet().Record(mode, tab).bytes(),
                      expected.Record(tab).bytes().begin());
    ArmCapture(2);

    m_editor.RestoreDefaultProfile();

    EXPECT_EQ(m_editor.m_working, expected);
    EXPECT_TRUE(m_view.m_messages.empty()) << "Default is not refused on F1";
    ExpectCommitted(2);
    // The mode-1 record differs from the others in slots 5 and 11.
    EXPECT_EQ(m_editor.CurrentRecord().keyCode(5), mode == 1 ? 0x18 : 0x17);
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
      m_editor.CurrentRecord().setOptions(options);
      m_editor.CurrentRecord().setDeadZone(25);
      ModeBlock expected = m_editor.m_working;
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
      EXPECT_EQ(m_editor.m_working, expected);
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
  constexpr Case kCases[] = {
      {1, 12, 2, 25, 2},  // byte 24, slot 12's key, stays
      {0, 6, 1, 13, 1},   // F1's turbo selectors are not locked
      {3, 26, 0, 53, 0},
      {4, 17, 7, 35, 3},
  };
  for (const auto& [tab, slot, selection, byte, value] : kCases) {
    SCOPED_TRACE(testing::Message() << "tab " << tab << " slot " << slot);
    m_editor.SelectTab(tab);
    m_editor.CurrentRecord().setTurbo(slot, 0x99);
    ModeBlock expected = m_editor.m_working;
    expected.bytes[RecordOffset(tab) + byte] = value;
    ArmCapture(slot);

    m_editor.SetTurbo(slot, selection);

    EXPECT_EQ(m_editor.m_working, expected);
    EXPECT_EQ(WorkingByte(tab, byte - 1), DefaultProfileSet().Record(0, tab).keyCode(slot));
    ExpectCommitted(slot);
  }
}

TEST_F(ProfileEditorTest, ModeSwitchKeepsTheEditsOfEveryMode) {
  m_editor.SelectTab(2);
  m_editor.SetDeadZone(0);  // mode 0, F3: 5
  m_editor.SelectMode(1);
  EXPECT_EQ(m_editor.m_nTab, 2) << "the tab stays";
  EXPECT_EQ(m_editor.m_working, DefaultProfileSet().Block(1));
  m_editor.SetTurbo(12, 1);  // mode 1, F3
  ExpectCommitted(kNoSlot);

  m_editor.SelectMode(0);
  EXPECT_EQ(m_editor.CurrentRecord().deadZone(), 5);
  EXPECT_EQ(m_editor.CurrentRecord().turbo(12), 0);
  m_editor.SelectMode(1);
  EXPECT_EQ(m_editor.CurrentRecord().deadZone(), 25);
  EXPECT_EQ(m_editor.CurrentRecord().turbo(12), 1);
  EXPECT_EQ(m_editor.m_set.Record(0, 2).deadZone(), 5);
  EXPECT_EQ(m_editor.m_set.Block(2), DefaultProfileSet().Block(2));
}

TEST_F(ProfileEditorTest, ReloadWorkingCopiesTheSetBlockWithoutACommit) {
  // The file load: it replaces the set, reloads the working block, then commits.
  m_editor.SelectMode(1);
  m_view.m_lockCalls.clear();
  ArmCapture(3);
  ProfileSet loaded = DefaultProfileSet();
  loaded.Record(1, 0).setKeyCode(0, 0x2C);
  m_editor.m_set = loaded;

  m_editor.ReloadWorking();
  EXPECT_EQ(m_editor.m_working, loaded.Block(1));
  EXPECT_FALSE(m_editor.m_bRedrawPending);
  EXPECT_EQ(m_editor.m_nArmedSlot, 3);
  EXPECT_TRUE(m_view.m_lockCalls.empty());

  m_editor.Commit();
  ExpectCommitted(3);
  EXPECT_EQ(m_editor.m_set, loaded);
}

TEST_F(ProfileEditorTest, EveryCommitCancelsAnArmedCapture) {
  struct Case {
    const char* what;
    void (*run)(ProfileEditor&);
  };
  const Case kCases[] = {
      {"tab", [](ProfileEditor& e) { e.SelectTab(4); }},
      {"tab F1", [](ProfileEditor& e) { e.SelectTab(0); }},
      {"mode", [](ProfileEditor& e) { e.SelectMode(1); }},
      {"clear", [](ProfileEditor& e) { e.ClearProfile(); }},
      {"default", [](ProfileEditor& e) { e.RestoreDefaultProfile(); }},
      {"turbo", [](ProfileEditor& e) { e.SetTurbo(7, 2); }},
      {"stick", [](ProfileEditor& e) { e.SetStick(0); }},
      {"y direction", [](ProfileEditor& e) { e.SetYDirection(0); }},
      {"dead zone", [](ProfileEditor& e) { e.SetDeadZone(3); }},
      {"sensitivity", [](ProfileEditor& e) { e.SetSensitivity(3); }},
      {"file load or device read",
       [](ProfileEditor& e) {
         e.m_working.Record(e.m_nTab).setKeyCode(1, 0x04);
         e.Commit();
       }},
  };
  for (const auto& [what, run] : kCases) {
    SCOPED_TRACE(what);
    m_editor.SelectMode(0);
    m_editor.SelectTab(6);
    ArmCapture(30);
    run(m_editor);
    ExpectCommitted(30);
  }
}

}  // namespace
}  // namespace quenvar

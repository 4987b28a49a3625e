#include "editing/KeyCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editing/CaptureFixture.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar::test {
namespace {

constexpr int kArmed = 5;   // holds "T" (0x17) in the factory record of mode 0
constexpr int kOther = 20;  // another button on the page

using KeyCaptureTest = CaptureFixture;

// The events that can end an armed capture.
bool DoubleClickOn(CaptureFixture& f, int slot) {
  // The move comes first because a left click or double click is judged by the slot hovered at
  // that moment.
  f.MoveTo(slot);
  return f.Send(CaptureKind::LeftDoubleClick);
}
bool LeftClickOn(CaptureFixture& f, int slot) {
  f.MoveTo(slot);
  return f.Send(CaptureKind::LeftButtonDown);
}
bool LeftClickOnNoButton(CaptureFixture& f) {
  f.MoveTo(kOnNoButton);
  return f.Send(CaptureKind::LeftButtonDown);
}
// A right or middle click assigns to the armed slot wherever the cursor is, unlike a left click,
// which the hovered slot decides.
bool RightClickOnNoButton(CaptureFixture& f) {
  f.MoveTo(kOnNoButton);
  return f.Send(CaptureKind::RightButtonDown);
}
bool MiddleClickOn(CaptureFixture& f, int slot) {
  f.MoveTo(slot);
  return f.Send(CaptureKind::MiddleButtonDown);
}
// A press is sampled at a tick; the next message to reach the capture sees it.
bool ExtraButton(CaptureFixture& f, int button) {
  f.buttons.Push(button, true);
  f.Tick();
  return f.Send(CaptureKind::Other);
}
bool Modifier(CaptureFixture& f, std::uint8_t vk, ModifierSide left, bool leftDown,
              ModifierSide right, bool rightDown, CaptureKind kind = CaptureKind::KeyDown) {
  // Both sides are set before the message goes out, because the virtual key says only Shift, Ctrl
  // or Alt and the capture takes left or right from this state. With both sides down the left code
  // wins: both Shifts give 0xE1, not 0xE5.
  f.keys.Update(left, leftDown);
  f.keys.Update(right, rightDown);
  return f.Send(kind, vk);
}
bool Shift(CaptureFixture& f, bool left, bool right) {
  return Modifier(f, 0x10, ModifierSide::LeftShift, left, ModifierSide::RightShift, right);
}
bool Ctrl(CaptureFixture& f, bool left, bool right) {
  return Modifier(f, 0x11, ModifierSide::LeftControl, left, ModifierSide::RightControl, right);
}
bool Alt(CaptureFixture& f, bool left, bool right) {
  // Alt comes as a system key message, unlike Shift and Ctrl, and its rows are the only ones in
  // the table that expect the event to be consumed.
  return Modifier(f, 0x12, ModifierSide::LeftAlt, left, ModifierSide::RightAlt, right,
                  CaptureKind::SystemKeyDown);
}

// One case per kind of event that can end an armed capture, run on a slot armed `ticks` ticks
// before. `keyCode` is what the armed slot then holds; none means the event was ignored and the
// slot is still armed.
struct CaptureCase {
  const char* what;
  int ticks;
  // A plain function pointer, so the lambdas in the table can capture nothing and each names its
  // own slot.
  bool (*event)(CaptureFixture&);
  std::optional<Byte> keyCode;
  // The expected return value of the event. It is independent of the key code: Q is assigned and
  // still passed on.
  bool consumed;
};

using F = CaptureFixture&;
// The rows with 21 and 20 ticks mark the edge of the double-click guard: a left click on the armed
// button becomes 0xE8 at 21 ticks and is ignored at 20. A double click there needs no wait and
// leaves 0x03, the code of an empty slot.
const CaptureCase kCaptureCases[] = {
    {"double click on the armed button", 0, [](F f) { return DoubleClickOn(f, kArmed); }, 0x03,
     false},
    {"left click on the armed button after 21 ticks", 21,
     [](F f) { return LeftClickOn(f, kArmed); }, 0xE8, false},
    {"right button over no button", 0, RightClickOnNoButton, 0xE9, false},
    {"middle button over another button", 0, [](F f) { return MiddleClickOn(f, kOther); }, 0xEA,
     false},
    {"fourth button newly pressed", 0, [](F f) { return ExtraButton(f, 3); }, 0xEB, false},
    {"fifth button newly pressed", 0, [](F f) { return ExtraButton(f, 4); }, 0xEC, false},
    {"left Shift", 0, [](F f) { return Shift(f, true, false); }, 0xE1, false},
    {"right Shift", 0, [](F f) { return Shift(f, false, true); }, 0xE5, false},
    {"both Shifts", 0, [](F f) { return Shift(f, true, true); }, 0xE1, false},
    {"left Ctrl", 0, [](F f) { return Ctrl(f, true, false); }, 0xE0, false},
    {"right Ctrl", 0, [](F f) { return Ctrl(f, false, true); }, 0xE4, false},
    {"both Ctrls", 0, [](F f) { return Ctrl(f, true, true); }, 0xE0, false},
    {"left Alt", 0, [](F f) { return Alt(f, true, false); }, 0xE2, true},
    {"right Alt", 0, [](F f) { return Alt(f, false, true); }, 0xE6, true},
    {"both Alts", 0, [](F f) { return Alt(f, true, true); }, 0xE2, true},
    {"Q", 0, [](F f) { return f.Key(0x51); }, 0x14, false},
    {"the equals key", 0, [](F f) { return f.Key(0xBB); }, 0x2E, false},
    {"keypad 0", 0, [](F f) { return f.Key(0x60); }, 0x62, false},
    {"left click on another button", 30, [](F f) { return LeftClickOn(f, kOther); }, std::nullopt,
     false},
    {"left click on no button", 30, LeftClickOnNoButton, std::nullopt, false},
    {"double click on another button", 30, [](F f) { return DoubleClickOn(f, kOther); },
     std::nullopt, false},
    {"left click on the armed button after 20 ticks", 20,
     [](F f) { return LeftClickOn(f, kArmed); }, std::nullopt, false},
};

using CaptureValueTest = CaptureFixture;

TEST_F(CaptureValueTest, EachEventFindsItsRowOrIsIgnored) {
  for (const CaptureCase& c : kCaptureCases) {
    SCOPED_TRACE(c.what);
    editor.RestoreDefaultProfile();  // a fresh start for every case: disarmed, nothing held
    keys.ReleaseAll();
    // Lets go of the buttons an earlier row left pressed; while still held, they could not count
    // as newly pressed in a later row. The tick applies the releases before the slot is armed.
    buttons.Push(3, false);
    buttons.Push(4, false);
    Tick();
    Arm(kArmed);
    ASSERT_EQ(editor.ArmedSlot(), kArmed);
    Tick(c.ticks);
    const auto before = RecordBytes();

    EXPECT_EQ(c.event(*this), c.consumed);

    // An assigning event also disarms the slot, stops the tick count and brings the set in line
    // with the working block. An ignored one must leave the slot armed and the record untouched,
    // so that a later event can still assign.
    if (c.keyCode) {
      EXPECT_EQ(Record().keyCode(kArmed), *c.keyCode);
      EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
      EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
      EXPECT_EQ(editor.Set().Block(0), editor.Working()) << "committed into the set";
    } else {
      EXPECT_EQ(RecordBytes(), before);
      EXPECT_EQ(editor.ArmedSlot(), kArmed);
    }
  }
}

TEST_F(KeyCaptureTest, ArmingOnF1IsRefusedAlsoOverItsDisabledButtons) {
  editor.SelectTab(0);
  ASSERT_FALSE(view.enabled);
  // Clears the redraw that selecting the tab may have asked for, so that the check below speaks of
  // the refused click alone.
  editor.TakeRedrawRequest();
  const ModeBlock working = editor.Working();

  MoveTo(kArmed);
  // Hover finds the slot although the page's controls are disabled, which is how the click can be
  // answered with the message.
  EXPECT_EQ(editor.HoveredSlot(), kArmed);
  Send(CaptureKind::LeftButtonDown);

  const std::vector<ShownMessage> expected = {{"F1の設定内容は変更できません。", "エラー"}};
  EXPECT_EQ(view.messages, expected);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
  EXPECT_FALSE(editor.RedrawPending());
  EXPECT_EQ(editor.Working(), working);
  // Enough ticks to time out an armed slot; with none armed the count must stay at its stopped
  // value.
  Tick(kArmTimeoutTicks + 1);
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped) << "idle ticks do not count";
}

TEST_F(KeyCaptureTest, ClickArmsTheHoveredSlotAndAssignsNothing) {
  Send(CaptureKind::LeftButtonDown, kOnNoButton);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot) << "a click over no button arms nothing";

  const auto before = RecordBytes();
  Arm(kArmed);
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
  EXPECT_EQ(editor.ArmTicks(), 0);
  EXPECT_TRUE(editor.RedrawPending());
  EXPECT_EQ(RecordBytes(), before);
  EXPECT_TRUE(view.messages.empty());

  Tick(3);
  EXPECT_EQ(editor.ArmTicks(), 3);
}

// Space or Enter on a focused slot's button arms it as a click does; held, the key that armed it
// repeats without becoming the slot's key, and pressed afresh it is the slot's key.
TEST_F(KeyCaptureTest, SpaceOrEnterOnAFocusedButtonArmsItAndAssignsNothing) {
  struct Case {
    const char* what;
    std::uint8_t virtualKey;
    Byte keyCode;
  };
  constexpr Case kCases[] = {{"Space", 0x20, 0x2C}, {"Enter", 0x0D, 0x28}};
  for (const auto& [what, virtualKey, keyCode] : kCases) {
    SCOPED_TRACE(what);
    // The tab is worked out from the key: 32 % 5 is 2 and gives tab 4 for Space, 13 % 5 is 3 and
    // gives tab 5 for Enter. Each case so gets a profile the other has not changed, and neither
    // lands on F1.
    editor.SelectTab(2 + virtualKey % 5);
    const auto before = RecordBytes();
    const Byte otherBefore = Record().keyCode(kOther);
    EXPECT_FALSE(Press(virtualKey, kNoSlot)) << "to no slot's button: nothing";
    EXPECT_EQ(editor.ArmedSlot(), kNoSlot);

    EXPECT_TRUE(Press(virtualKey, kArmed)) << "consumed: the button is not pressed as well";
    EXPECT_EQ(editor.ArmedSlot(), kArmed);
    EXPECT_EQ(editor.ArmTicks(), 0);
    EXPECT_TRUE(editor.RedrawPending());
    // Longer than the 20 ticks in which a click is ignored, so that such a wait cannot be why the
    // repeats assign nothing.
    Tick(25);
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(Press(virtualKey, kArmed, /*repeat=*/true));
    EXPECT_EQ(editor.ArmedSlot(), kArmed) << "the held key repeats without being assigned";
    EXPECT_EQ(RecordBytes(), before);

    Press(virtualKey, kOther);  // on another button: the slot armed keeps the arming
    EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
    EXPECT_EQ(Record().keyCode(kArmed), keyCode);
    EXPECT_EQ(Record().keyCode(kOther), otherBefore);
    EXPECT_TRUE(view.messages.empty());
  }

  // On F1 the refusal, as for a click.
  editor.SelectTab(0);
  // The key is consumed even though the arming is refused.
  EXPECT_TRUE(Press(0x20, kArmed));
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  const std::vector<ShownMessage> expected = {{"F1の設定内容は変更できません。", "エラー"}};
  EXPECT_EQ(view.messages, expected);
}

// A key the keyboard repeats was held down before: only a fresh press is the slot's key.
TEST_F(KeyCaptureTest, ARepeatedKeyIsNeverAssigned) {
  Arm(kArmed);
  const auto before = RecordBytes();
  EXPECT_FALSE(Press(0x51, kNoSlot, /*repeat=*/true));
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
  EXPECT_EQ(RecordBytes(), before);
  Press(0x51, kNoSlot);
  EXPECT_EQ(Record().keyCode(kArmed), 0x14);
}

TEST_F(KeyCaptureTest, HoverTakesTheLastRowOfTheTableWhoseButtonHoldsTheCursor) {
  // Slot 12's button over slot 10's, and slot 11's over both: slot 11 is the table's last row.
  const ScreenRect under = view.rects[10];
  view.rects[12] = under;
  // The top-left corner counts as inside, since the left and top edges belong to the button.
  const ScreenPoint inside{under.left, under.top};
  MoveTo(inside);
  EXPECT_EQ(editor.HoveredSlot(), 12);
  view.rects[11] = under;
  MoveTo(inside);
  // Table order is not slot order: 12 wins over 10, then 11 wins over 12. A search that kept the
  // highest slot would pass the first check and fail here.
  EXPECT_EQ(editor.HoveredSlot(), 11);

  // Right and bottom edges are outside.
  MoveTo(ScreenPoint{view.rects[0].right, view.rects[0].top});
  EXPECT_EQ(editor.HoveredSlot(), kNoSlot);
  MoveTo(ScreenPoint{view.rects[0].left, view.rects[0].bottom});
  EXPECT_EQ(editor.HoveredSlot(), kNoSlot);
}

TEST_F(KeyCaptureTest, DoubleClickOnAnIdleButtonArmsThenEmptiesTheSlot) {
  // The turbo value is there to show that a double click empties the key code and leaves the rest
  // of the slot alone.
  EditSet([](ProfileSet& set) { set.Record(0, 2).setTurbo(6, 2); });
  MoveTo(6);
  // What a double click is made of: press, release, double click, release.
  Send(CaptureKind::LeftButtonDown);
  // The release must not end the capture, or the double click would meet a slot that is no longer
  // armed.
  Send(CaptureKind::Other);
  EXPECT_EQ(editor.ArmedSlot(), 6);
  Send(CaptureKind::LeftDoubleClick);
  Send(CaptureKind::Other);

  EXPECT_EQ(Record().keyCode(6), kNoKey);
  EXPECT_EQ(Record().turbo(6), 2);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
}

TEST_F(KeyCaptureTest, ClickOnAnotherButtonWhileArmedDoesNotMoveTheArming) {
  Arm(kArmed);
  // Past the double-click guard, so the click below is ignored because of where it lands and not
  // because it comes too soon.
  Tick(30);
  MoveTo(kOther);
  Send(CaptureKind::LeftButtonDown);
  EXPECT_EQ(editor.ArmedSlot(), kArmed);

  Key(0x51);  // Q
  EXPECT_EQ(Record().keyCode(kArmed), 0x14);
  EXPECT_NE(Record().keyCode(kOther), 0x14);
}

TEST_F(KeyCaptureTest, TheKeyLeavesTheOtherSlotsOfThisProfileOnly) {
  constexpr Byte kQ = 0x14;
  constexpr int kHolderA = 0;
  constexpr int kHolderB = 31;  // holds Q in the factory record
  constexpr int kTarget = 7;
  ASSERT_EQ(Record().keyCode(kHolderB), kQ);
  EditSet([&](ProfileSet& set) {
    // The record is a view into the set: writing through it changes the set's own bytes, although
    // the object itself is const.
    const ProfileRecord record = set.Record(0, 2);
    record.setSlot(kHolderA, {kQ, 2});
    record.setTurbo(kHolderB, 1);
    record.setTurbo(kTarget, 1);
    set.Record(0, 3).setKeyCode(kHolderA, kQ);  // F4 of the same mode
    set.Record(1, 2).setKeyCode(kHolderA, kQ);  // F3 of mode 1
  });
  const ModeBlock workingBefore = editor.Working();
  const ProfileSet setBefore = editor.Set();

  Arm(kTarget);
  Key(0x51);

  // Slot 0 goes from Q with turbo 2 to no key with turbo 2, slot 31 from Q with turbo 1 to no key
  // with turbo 1, and slot 7 takes Q and keeps its turbo 1. The key moves while each turbo stays
  // with its slot. Comparing the whole block and the whole set also shows that F4 and mode 1 keep
  // their Q.
  ModeBlock expected = workingBefore;
  expected.Record(2).setSlot(kHolderA, {kNoKey, 2});
  expected.Record(2).setSlot(kHolderB, {kNoKey, 1});
  expected.Record(2).setSlot(kTarget, {kQ, 1});
  EXPECT_EQ(editor.Working(), expected);
  ProfileSet expectedSet = setBefore;
  expectedSet.SetBlock(0, expected);
  EXPECT_EQ(editor.Set(), expectedSet);
}

// The capture says which slots lost the key it assigned, so the page can tell the user.
TEST_F(KeyCaptureTest, SaysWhichSlotsLostTheKey) {
  constexpr Byte kQ = 0x14;  // held by slot 31 in the factory record
  struct Case {
    const char* what;
    std::uint8_t virtualKey;
    std::vector<int> takenFrom;
  };
  const Case kCases[] = {
      {"Q, held by slot 31", 0x51, {31}},
      {"F15, which no other slot holds", 0x7E, {}},
      {"a double click empties: no key is taken", 0x00, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    editor.RestoreDefaultProfile();
    Arm(kArmed);
    CaptureOutcome outcome;
    if (c.virtualKey == 0x00) {
      MoveTo(kArmed);
      outcome = capture.PreTranslate({CaptureKind::LeftDoubleClick, Centre(kArmed), 0});
    } else {
      outcome = capture.PreTranslate({CaptureKind::KeyDown, kOnNoButton, c.virtualKey});
    }
    EXPECT_EQ(outcome.keyTakenFrom, c.takenFrom);
    if (!c.takenFrom.empty()) {
      EXPECT_EQ(outcome.assignedSlot, kArmed);
      EXPECT_EQ(outcome.assignedKey, kQ);
      EXPECT_EQ(Record().keyCode(31), kNoKey);
    }
    editor.Commit();
  }
}

TEST_F(KeyCaptureTest, AssigningTheKeyTheSlotAlreadyHoldsStillCommits) {
  ASSERT_EQ(Record().keyCode(kArmed), 0x17);  // T
  const auto before = RecordBytes();
  Arm(kArmed);
  // Takes away the redraw asked for by arming, so that the one found pending at the end comes from
  // the assignment.
  editor.TakeRedrawRequest();

  Key(0x54);

  // Equal bytes must not be taken for "nothing happened": the capture still ends, or the slot
  // would stay armed and take the next key too.
  EXPECT_EQ(RecordBytes(), before);
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
  EXPECT_TRUE(editor.RedrawPending());
}

TEST_F(KeyCaptureTest, GivesUpAtThe201stTickAndKeepsTheRecord) {
  const auto before = RecordBytes();
  Arm(kArmed);
  // Reaching kArmTimeoutTicks is still within the limit; it takes one tick more to give up.
  Tick(kArmTimeoutTicks);
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
  EXPECT_EQ(editor.ArmTicks(), kArmTimeoutTicks);
  editor.TakeRedrawRequest();

  Tick();
  EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
  EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
  EXPECT_TRUE(editor.RedrawPending());
  EXPECT_EQ(RecordBytes(), before);
}

// Esc gives the arming up and changes nothing; the other keys that no row carries (F1 to F12,
// Num Lock) are ignored and leave the slot armed.
TEST_F(KeyCaptureTest, EscGivesTheArmingUpWhereOtherKeysWithoutARowAreIgnored) {
  struct Case {
    const char* what;
    std::uint8_t virtualKey;
    bool disarms;
  };
  constexpr Case kCases[] = {
      {"Esc", 0x1B, true}, {"F1", 0x70, false}, {"F12", 0x7B, false}, {"Num Lock", 0x90, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto before = RecordBytes();
    const ProfileSet set = editor.Set();
    Arm(kArmed);
    Tick(3);
    editor.TakeRedrawRequest();
    EXPECT_EQ(Key(c.virtualKey), c.disarms) << "Esc goes no further";
    EXPECT_EQ(editor.ArmedSlot(), c.disarms ? kNoSlot : kArmed);
    EXPECT_EQ(editor.RedrawPending(), c.disarms);
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(editor.Set().bytes, set.bytes);
    editor.Commit();
  }
  // A repeat of Esc, held since before the arming, does not give it up.
  Arm(kArmed);
  EXPECT_TRUE(Press(0x1B, kNoSlot, /*repeat=*/true));
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
}

TEST_F(KeyCaptureTest, WhatIsConsumed) {
  // Every mouse move, armed or not, over a button or not.
  EXPECT_TRUE(MoveTo(kOnNoButton));
  EXPECT_TRUE(MoveTo(kArmed));
  // Alt only while armed; other keys never.
  keys.Update(ModifierSide::LeftAlt, true);
  // Left Alt is down in the key state here and at the last send of this test, so arming is what
  // turns the answer from false to true.
  EXPECT_FALSE(Send(CaptureKind::SystemKeyDown, 0x12));
  EXPECT_FALSE(Key(0x51));
  EXPECT_EQ(Record().keyCode(kArmed), 0x17) << "idle keys assign nothing";

  Arm(kArmed);
  EXPECT_TRUE(MoveTo(kOnNoButton));
  EXPECT_TRUE(MoveTo(kArmed));
  EXPECT_FALSE(Send(CaptureKind::Other));
  EXPECT_TRUE(Send(CaptureKind::SystemKeyDown, 0x12));
}

TEST_F(KeyCaptureTest, FourthButtonHeldSinceBeforeArmingIsNotANewPress) {
  // This press is spent on a message sent while no slot is armed. It no longer counts as new once
  // the slot is armed, which leaves the slot free for Q.
  buttons.Push(3, true);
  Tick();
  Send(CaptureKind::Other);  // the held button is remembered here
  Arm(kArmed);
  Tick(5);
  Key(0x51);
  EXPECT_EQ(Record().keyCode(kArmed), 0x14) << "the key, not the held button";

  Arm(kArmed);
  buttons.Push(3, false);
  buttons.Push(3, true);  // released and pressed again within one tick: no change seen
  Tick();
  Send(CaptureKind::Other);
  EXPECT_EQ(editor.ArmedSlot(), kArmed);
  // The release and the press need a tick each. The first tick samples the button as up, the
  // second tick's own message remembers that, and only then is the press sampled, so the next
  // message finds it new and assigns 0xEB.
  buttons.Push(3, false);
  Tick();
  buttons.Push(3, true);
  Tick();
  Send(CaptureKind::Other);
  EXPECT_EQ(Record().keyCode(kArmed), 0xEB);
}

TEST_F(KeyCaptureTest, ExtraButtonsAgainstEachOtherAndAgainstKeys) {
  Arm(kArmed);
  buttons.Push(3, true);
  buttons.Push(4, true);
  // A tick sends its message first and samples afterwards, so both presses wait for the message of
  // the next tick, which then has to choose between them.
  Tick();
  EXPECT_EQ(editor.ArmedSlot(), kArmed) << "sampled after the tick's own message";
  Tick();
  EXPECT_EQ(Record().keyCode(kArmed), 0xEB) << "the fourth beats the fifth";

  buttons.Push(3, false);
  buttons.Push(4, false);
  // The first tick samples the releases and the second one's message remembers them, so that the
  // next press of button 4 is new again.
  Tick(2);
  Arm(kArmed);
  buttons.Push(4, true);
  Tick();  // sampled after this tick's message went through
  // One message carries both candidates: Q itself and the fifth button that was sampled before it.
  // The button is taken and Q is not assigned.
  Key(0x51);
  EXPECT_EQ(Record().keyCode(kArmed), 0xEC) << "the new fifth button beats the key";

  buttons.Push(4, false);
  Arm(kArmed);
  buttons.Push(3, true);
  buttons.Push(3, false);
  // The second tick matters: its message is the one that would act on a press sampled by the
  // first.
  Tick(2);
  EXPECT_EQ(sampler.Current(), 0);
  EXPECT_EQ(editor.ArmedSlot(), kArmed) << "press and release within one tick are unseen";
}

TEST_F(KeyCaptureTest, OtherCommitsDisarmWithoutAssigning) {
  struct Case {
    const char* what;
    void (*commit)(ProfileEditor&);
  };
  const Case cases[] = {
      {"tab", [](ProfileEditor& e) { e.SelectTab(3); }},
      {"mode", [](ProfileEditor& e) { e.SelectMode(1); }},
      {"turbo selector", [](ProfileEditor& e) { e.SetTurbo(6, 2); }},
      {"dead-zone selector", [](ProfileEditor& e) { e.SetDeadZone(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Goes back to mode 0 and F3 before arming, since the first two cases move away from that
    // profile.
    editor.SelectMode(0);
    editor.SelectTab(2);
    Arm(kArmed);
    c.commit(editor);
    EXPECT_EQ(editor.ArmedSlot(), kNoSlot);
    EXPECT_EQ(editor.ArmTicks(), kArmTicksStopped);
    // Taken after the commit, because the selector cases change the working block themselves; from
    // here on the key must change nothing.
    const ModeBlock working = editor.Working();
    Key(0x51);
    EXPECT_EQ(editor.Working(), working) << "a key after the disarm assigns nothing";
    // Read from the set by mode and tab, since after the first two cases the editor shows another
    // profile. The slot that was armed still holds T.
    EXPECT_EQ(editor.Set().Record(0, 2).keyCode(kArmed), 0x17);
  }
}

}  // namespace
}  // namespace quenvar::test

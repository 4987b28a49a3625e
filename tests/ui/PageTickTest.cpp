// The page tick sleeps while nothing is armed and no redraw is pending, and the mice are not read
// then; arming wakes both, and the buttons held at that moment are not new presses. The tests
// drive the tick by hand, one OnPageTick per tick, and one short test lets the real timer run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "editing/KeyCapture.h"
#include "editing/QueuedButtonSource.h"
#include "profile/DefaultProfileSet.h"
#include "ui/MappingPage.h"

namespace quenvar::test {
namespace {

// A page with its own running timer, outside any main window.
class PageTickTest : public ::testing::Test {
 protected:
  PageTickTest() {
    auto source = std::make_unique<QueuedButtonSource>();
    m_buttons = source.get();
    m_page = new MappingPage(&m_holder, m_messages, std::move(source), m_buttons,
                             /*tickTimer=*/true);
  }
  // Until the tick has put itself to sleep; bounded by QTRY's own wait.
  void WaitForSleep() { QTRY_VERIFY_WITH_TIMEOUT(!m_page->IsTickRunning(), 10000); }

  QWidget m_holder;
  RecordingPresenter m_messages;
  QueuedButtonSource* m_buttons = nullptr;
  MappingPage* m_page = nullptr;  // owned by m_holder
  ProfileEditor& Editor() { return m_page->Editor(); }
};

// The real timer: started for the first redraw, it runs it and stops (a few 15 ms ticks).
TEST_F(PageTickTest, TheRealTimerRunsTheFirstRedrawAndSleeps) {
  EXPECT_TRUE(m_page->IsTickRunning()) << "the first redraw";
  WaitForSleep();
  EXPECT_FALSE(Editor().RedrawPending()) << "it slept after the redraw, not before";
}

TEST_F(PageTickTest, TheTickRunsForARedrawOrAnArmedSlotAndSleepsOtherwise) {
  m_page->OnPageTick();  // the first redraw
  EXPECT_FALSE(m_page->IsTickRunning());

  Editor().SelectTab(2);  // a commit asks for a redraw
  EXPECT_TRUE(m_page->IsTickRunning());
  m_page->OnPageTick();
  EXPECT_FALSE(m_page->IsTickRunning());

  // Armed: the tick runs until the time-out disarms the slot after kArmTimeoutTicks ticks.
  Editor().HoverSlot(12);
  ASSERT_TRUE(Editor().ArmHoveredSlot());
  EXPECT_TRUE(m_page->IsTickRunning());
  for (int tick = 0; tick < kArmTimeoutTicks; ++tick)
    m_page->OnPageTick();
  EXPECT_EQ(Editor().ArmedSlot(), 12) << "still armed at the time-out";
  EXPECT_TRUE(m_page->IsTickRunning());
  m_page->OnPageTick();
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot) << "disarmed one tick after it";
  EXPECT_EQ(Editor().Set(), DefaultProfileSet()) << "and nothing assigned";
  EXPECT_EQ(m_page->AssignmentButton(12)->text(), QStringLiteral("スペース"))
      << "the disarmed button redrawn in the same tick";
  EXPECT_FALSE(m_page->IsTickRunning());
}

// A commit shows as soon as control is back in the event loop: only the posted redraw runs here,
// never a tick.
TEST_F(PageTickTest, ACommitIsRedrawnAsSoonAsItsEventIsHandled) {
  m_page->OnPageTick();  // the first redraw
  ProfileSet withW = DefaultProfileSet();
  withW.Record(0, 2).setKeyCode(12, 0x1A);
  struct Case {
    const char* what;
    std::function<void(ProfileEditor&)> commit;
    QString shown;
  };
  const Case cases[] = {
      {"a tab switch", [](ProfileEditor& e) { e.SelectTab(2); }, QStringLiteral("スペース")},
      {"an assigned key", [](ProfileEditor& e) { e.AssignKey(12, 0x14); }, QStringLiteral("Q")},
      {"an armed slot",
       [](ProfileEditor& e) {
         e.HoverSlot(12);
         e.ArmHoveredSlot();
       },
       QStringLiteral("キー入力")},
      {"a loaded set", [&](ProfileEditor& e) { e.ReplaceSet(withW); }, QStringLiteral("W")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.commit(Editor());
    QCoreApplication::sendPostedEvents(m_page, QEvent::MetaCall);
    EXPECT_EQ(m_page->AssignmentButton(12)->text(), c.shown);
    EXPECT_FALSE(Editor().RedrawPending());
  }
}

TEST_F(PageTickTest, MiceAreReadOnlyWhileArmedAndAButtonHeldBeforeIsNotNew) {
  m_page->OnPageTick();  // the first redraw
  Editor().SelectTab(2);
  m_page->OnPageTick();
  ASSERT_FALSE(Editor().NeedsTicks());

  m_buttons->Push(3, true);  // the fourth button, pressed while idle
  m_page->OnPageTick();      // a tick anyway (e.g. the last one before sleeping)
  EXPECT_EQ(m_buttons->Pending(), 1u) << "not read while nothing is armed";
  EXPECT_EQ(m_page->Sampler().Current(), 0);

  Editor().HoverSlot(12);
  ASSERT_TRUE(Editor().ArmHoveredSlot());
  // What the capture does on the arming click: the sampler takes up the buttons held now.
  m_page->Sampler().Resume();
  EXPECT_EQ(m_buttons->Pending(), 0u);
  EXPECT_EQ(m_page->Sampler().Current(), kButton4);
  for (int i = 0; i < 5; ++i)
    m_page->OnPageTick();
  EXPECT_EQ(Editor().ArmedSlot(), 12) << "the held button is not a new press";

  m_buttons->Push(3, false);
  m_page->OnPageTick();
  m_buttons->Push(3, true);
  m_page->OnPageTick();  // sampled after this tick's own message
  m_page->OnPageTick();
  EXPECT_EQ(Editor().CurrentRecord().keyCode(12), 0xEB) << "pressed again while armed: taken";
}

}  // namespace
}  // namespace quenvar::test

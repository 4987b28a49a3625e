// The page tick sleeps while nothing is armed and no redraw is pending, and the mice are not read
// then; arming wakes both, and the buttons held at that moment are not new presses.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

#include "UiTestSupport.h"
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

TEST_F(PageTickTest, TheTickRunsForARedrawOrAnArmedSlotAndSleepsOtherwise) {
  EXPECT_TRUE(m_page->IsTickRunning()) << "the first redraw";
  WaitForSleep();
  EXPECT_FALSE(Editor().RedrawPending()) << "it slept after the redraw, not before";

  Editor().SelectTab(2);  // a commit asks for a redraw
  EXPECT_TRUE(m_page->IsTickRunning());
  WaitForSleep();

  // Armed: the tick runs until the time-out disarms it, counting every tick as before.
  Editor().HoverSlot(12);
  ASSERT_TRUE(Editor().ArmHoveredSlot());
  EXPECT_TRUE(m_page->IsTickRunning());
  WaitForSleep();
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot) << "disarmed by the time-out";
  EXPECT_EQ(Editor().Set(), DefaultProfileSet()) << "and nothing assigned";
}

TEST_F(PageTickTest, MiceAreReadOnlyWhileArmedAndAButtonHeldBeforeIsNotNew) {
  WaitForSleep();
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

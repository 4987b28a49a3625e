// The progress window of a device operation, driven as the link drives it, on a clock of the
// test's own.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdint>

#include "UiTestSupport.h"
#include "adaptor/DeviceTexts.h"
#include "ui/ProgressWindow.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

class ProgressWindowTest : public ::testing::Test {
 protected:
  // `n` reports, each `ms` after the one before; the last one's answer.
  bool Reports(int n, std::int64_t ms = 1) {
    bool goOn = true;
    for (int i = 0; i < n; ++i) {
      m_now += ms;
      goOn = m_progress.BeforeReport();
    }
    return goOn;
  }
  QPushButton* Cancel() { return m_progress.Shown()->findChild<QPushButton*>(); }

  QWidget m_owner;
  std::int64_t m_now = 1000;
  ProgressWindow m_progress{&m_owner, [this] { return m_now; }};
};

// Nothing shows for a short operation; from kProgressDelay on the window shows the step and its
// share done, and a Cancel that stops the operation at the next report.
TEST_F(ProgressWindowTest, ShowsAfterItsDelayAndCancelStopsAtTheNextReport) {
  m_progress.BeginStep(OperationStep::BackupRead, 100, true, {});
  EXPECT_TRUE(Reports(29, 10));  // 290 ms
  EXPECT_EQ(m_progress.Shown(), nullptr);
  EXPECT_TRUE(Reports(1, 10));  // 300 ms
  ASSERT_NE(m_progress.Shown(), nullptr);
  EXPECT_TRUE(m_progress.Shown()->isVisible());
  EXPECT_TRUE(m_progress.Shown()->isModal());
  EXPECT_EQ(m_progress.Shown()->findChild<QLabel*>()->text(), Tr(kProgressBackupText));
  EXPECT_EQ(m_progress.Shown()->findChild<QProgressBar*>()->value(), 300);  // 30 of 100
  ASSERT_TRUE(Cancel()->isEnabled());
  QTest::mouseClick(Cancel(), Qt::LeftButton);
  EXPECT_FALSE(m_progress.BeforeReport()) << "stopped at the next report";
  m_progress.End();
  EXPECT_EQ(m_progress.Shown(), nullptr);
}

// From the write on nothing may stop the operation: Cancel is disabled, Esc neither cancels nor
// closes the window, and the window names the backup that puts the adaptor back.
TEST_F(ProgressWindowTest, AfterTheEraseCancelIsDisabledAndTheBackupNamed) {
  m_progress.BeginStep(OperationStep::BackupRead, 100, true, {});
  Reports(40, 10);
  ASSERT_NE(m_progress.Shown(), nullptr);
  m_progress.BeginStep(OperationStep::Writing, 135, false,
                       "/b/2027-01-02T08-00-00Z-7 before writing PS3.hsp");
  Reports(2, 20);
  EXPECT_FALSE(Cancel()->isEnabled());
  const QList<QLabel*> labels = m_progress.Shown()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[0]->text(), Tr(kProgressWritingText));
  EXPECT_EQ(labels[1]->text(),
            Tr(kProgressBackupNamedText)
                .arg(QStringLiteral("/b/2027-01-02T08-00-00Z-7 before writing PS3.hsp")));
  QTest::keyClick(m_progress.Shown(), Qt::Key_Escape);
  EXPECT_TRUE(m_progress.Shown()->isVisible());
  EXPECT_TRUE(Reports(200, 20)) << "a write runs to its end";
  EXPECT_LT(m_progress.Shown()->findChild<QProgressBar*>()->value(), 1000)
      << "its busy answers keep the bar short of full";
  m_progress.BeginStep(OperationStep::Verifying, 129, false, "/b/x.hsp");
  Reports(1, 20);
  EXPECT_EQ(m_progress.Shown()->findChild<QLabel*>()->text(), Tr(kProgressVerifyingText));
}

}  // namespace
}  // namespace quenvar::test

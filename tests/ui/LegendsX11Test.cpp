// The legends "as my keyboard" on a real X server: the server's layout is switched while the
// program runs, as a desktop switches it, and the names follow. Run under Xvfb (see
// CMakeLists.txt), with setxkbmap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>

#include <QTemporaryDir>

#include "profile/ProfileFile.h"
#include "ui/KeyNames.h"
#include "ui/KeyboardLegends.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"
#include "ui/UiTestSupport.h"

namespace quenvar {
namespace {

// Blocks until setxkbmap has ended. QProcess::execute gives a negative number when the program
// cannot start or crashes, so a missing setxkbmap also comes back as false.
bool SetLayout(const char* layout, const char* variant = "") {
  QStringList args = {QString::fromLatin1(layout)};
  if (*variant)
    args << QStringLiteral("-variant") << QString::fromLatin1(variant);
  return QProcess::execute(QStringLiteral("setxkbmap"), args) == 0;
}

TEST(LegendsX11Test, NamesFollowTheServersLayoutWhileTheProgramRuns) {
  ASSERT_TRUE(SetLayout("us"));
  KeyboardLegends legends;
  legends.SetChoice(LegendChoice::AsKeyboard);
  EXPECT_EQ(DisplayKeyName(0x2F), QStringLiteral("[ {"));
  EXPECT_EQ(DisplayKeyName(0x35), QStringLiteral("` ~"));

  struct Step {
    const char* layout;
    const char* variant;
    Byte code;
    const char* shown;
  };
  // Each step differs from the layout before it, starting from "us", so each must bring a Changed.
  // The third differs from the second in the variant alone.
  constexpr Step kSteps[] = {{"jp", "", 0x2F, "@ `"},
                             {"de", "", 0x1C, "Z"},
                             {"de", "nodeadkeys", 0x35, "^ °"},
                             {"us", "", 0x2E, "= +"}};
  for (const auto& [layout, variant, code, shown] : kSteps) {
    SCOPED_TRACE(layout);
    // A new spy for each step, in place before the switch, so no signal of an earlier step can
    // count for this one.
    QSignalSpy changed(&legends, &KeyboardLegends::Changed);
    ASSERT_TRUE(SetLayout(layout, variant));
    // The wait runs the event loop, which lets the server's notification be handled; it ends at
    // the first Changed or after 5 seconds.
    ASSERT_TRUE(changed.wait(5000)) << "no keyboard notification reached the program";
    EXPECT_EQ(DisplayKeyName(code), QString::fromUtf8(shown));
  }
}

TEST(LegendsX11Test, ANamedChoiceIgnoresTheServersLayout) {
  ASSERT_TRUE(SetLayout("de"));
  KeyboardLegends legends;
  legends.SetChoice(LegendChoice::Japanese);
  EXPECT_EQ(DisplayKeyName(0x2F), QStringLiteral("@ `"));
  legends.SetChoice(LegendChoice::Design);
  // The German layout now on the server would give "Z" for 0x1C, so "Y" shows that the server was
  // not asked.
  EXPECT_EQ(DisplayKeyName(0x1C), QStringLiteral("Y"));
  // The layout belongs to the server and outlives this test.
  ASSERT_TRUE(SetLayout("us"));
}

using LegendsX11WindowTest = test::MainWindowTest;

TEST_F(LegendsX11WindowTest, ButtonsChangeWithTheLayoutAndTheSavedFileDoesNot) {
  ASSERT_TRUE(SetLayout("us"));
  m_dlg->Legends().SetChoice(LegendChoice::AsKeyboard);
  constexpr int kCircle = 13;
  ClickTab(2);
  Arm(kCircle);
  test::PressKey(m_page->AssignmentButton(kCircle), Qt::Key_BracketLeft, test::kKeyLeftBrace,
                 QStringLiteral("["));
  Ticks(1);
  QAbstractButton* button = m_page->AssignmentButton(kCircle);
  EXPECT_EQ(button->text(), QStringLiteral("[ {"));

  QTemporaryDir dir;
  // One key code, 0x2F, under three legends: "[ {" from the "us" set above, then "@ `" and "Ü".
  for (const auto& [layout, shown] : {std::pair{"jp", "@ `"}, std::pair{"de", "Ü"}}) {
    SCOPED_TRACE(layout);
    QSignalSpy changed(&m_dlg->Legends(), &KeyboardLegends::Changed);
    ASSERT_TRUE(SetLayout(layout));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(button->text(), QString::fromUtf8(shown));
    const QString path = dir.filePath(QString::fromLatin1(layout) + QStringLiteral(".hsp"));
    // Queued first, because the chooser is asked during the save.
    m_files.m_answers.push_back(path);
    ASSERT_TRUE(m_dlg->SaveProfileFileAs());
    ProfileSet saved;
    ASSERT_TRUE(LoadProfileFile(ToPath(path), saved).ok());
    // Mode 0 and tab 2, the profile chosen by ClickTab(2) above.
    EXPECT_EQ(saved.Record(0, 2).keyCode(kCircle), 0x2F);
  }
  ASSERT_TRUE(SetLayout("us"));
}

}  // namespace
}  // namespace quenvar

int main(int argc, char** argv) {
  // Takes GoogleTest's own flags out of argv before QApplication reads it.
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Write and Reset keep backups under the state folder: this program's go to a folder of its own.
  QTemporaryDir state;
  // Set before the tests create their windows; the folder is removed when main returns, after the
  // last test.
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  return RUN_ALL_TESTS();
}

// The names the key buttons show for each choice of legends, and that a choice changes only
// what is shown.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include <QTemporaryDir>

#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"
#include "ui/KeyNames.h"
#include "ui/KeyboardLegends.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"
#include "ui/UiTestSupport.h"

namespace quenvar {
namespace {

// The keys whose names differ most between the adaptor, a US and a JIS keyboard.
struct Shown {
  Byte code;
  const char* design;
  const char* us;
  const char* jis;
};
constexpr Shown kShown[] = {
    {0x2E, ";", "= +", "^ ~"},         {0x2F, "[", "[ {", "@ `"},       {0x33, ":", "; :", "; +"},
    {0x34, "^", "' \"", ": *"},        {0x35, "@", "` ~", "半角/全角"}, {0x14, "Q", "Q", "Q"},
    {0x28, "Enter", "Enter", "Enter"},
};

class LegendsTest : public testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("XKB_DEFAULT_LAYOUT");
    qunsetenv("XKB_DEFAULT_VARIANT");
  }
  void TearDown() override {
    qunsetenv("XKB_DEFAULT_LAYOUT");
    qunsetenv("XKB_DEFAULT_VARIANT");
  }
  static void ExpectShown(const char* Shown::*column) {
    for (const auto& row : kShown) {
      SCOPED_TRACE(static_cast<int>(row.code));
      EXPECT_EQ(DisplayKeyName(row.code), QString::fromUtf8(row.*column));
    }
  }
};

TEST_F(LegendsTest, EachChoiceShowsItsKeyboardsNames) {
  KeyboardLegends legends;
  legends.SetChoice(LegendChoice::Design);
  ExpectShown(&Shown::design);
  legends.SetChoice(LegendChoice::English);
  ExpectShown(&Shown::us);
  legends.SetChoice(LegendChoice::Japanese);
  ExpectShown(&Shown::jis);
  legends.SetChoice(LegendChoice::Design);
  ExpectShown(&Shown::design);
}

TEST_F(LegendsTest, ChangedIsSaidOnlyWhenTheNamesChange) {
  KeyboardLegends legends;
  legends.SetChoice(LegendChoice::Design);
  QSignalSpy changed(&legends, &KeyboardLegends::Changed);
  legends.SetChoice(LegendChoice::Design);
  EXPECT_EQ(changed.count(), 0);
  legends.SetChoice(LegendChoice::English);
  EXPECT_EQ(changed.count(), 1);
  legends.Refresh();  // nothing to read again for a named layout
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(LegendsTest, WithoutAKeymapFromTheDisplayTheSystemsLayoutOrTheLastChoiceIsShown) {
  // The offscreen platform has no keymap, as Wayland under Qt 6.4 has none.
  qputenv("XKB_DEFAULT_LAYOUT", "jp");
  {
    KeyboardLegends legends;
    legends.SetChoice(LegendChoice::AsKeyboard);
    ExpectShown(&Shown::jis);
  }
  qunsetenv("XKB_DEFAULT_LAYOUT");
  KeyboardLegends legends;
  legends.SetChoice(LegendChoice::English);  // chosen by hand: the fallback from now on
  legends.SetChoice(LegendChoice::AsKeyboard);
  EXPECT_EQ(legends.Fallback(), LegendChoice::English);
  if (!QFile::exists(QStringLiteral("/etc/default/keyboard")))
    ExpectShown(&Shown::us);
}

TEST_F(LegendsTest, TheDestroyedTableIsNeverShown) {
  {
    KeyboardLegends legends;
    legends.SetChoice(LegendChoice::Japanese);
    EXPECT_EQ(DisplayKeyName(0x2F), QStringLiteral("@ `"));
  }
  EXPECT_EQ(DisplayKeyName(0x2F), QStringLiteral("["));
}

TEST_F(LegendsTest, ChoicesKeepTheirNamesInTheSettings) {
  for (const auto choice : {LegendChoice::AsKeyboard, LegendChoice::Japanese, LegendChoice::English,
                            LegendChoice::Design})
    EXPECT_EQ(LegendChoiceFromName(LegendChoiceName(choice)), choice);
  EXPECT_FALSE(LegendChoiceFromName("qwertz"));
}

using LegendsWindowTest = test::MainWindowTest;

TEST_F(LegendsWindowTest, ButtonsFollowTheChoiceAtOnceAndTheFileKeepsTheKeyCode) {
  constexpr int kCircle = 13;
  ClickTab(2);
  Arm(kCircle);
  test::PressKey(m_page->AssignmentButton(kCircle), Qt::Key_BracketLeft, test::kKeyLeftBrace,
                 QStringLiteral("["));
  Ticks(1);
  QAbstractButton* button = m_page->AssignmentButton(kCircle);
  EXPECT_EQ(button->text(), QStringLiteral("["));  // the adaptor's name, as the window starts
  const bool modified = m_dlg->isWindowModified();

  m_dlg->Legends().SetChoice(LegendChoice::Japanese);
  EXPECT_EQ(button->text(), QStringLiteral("@ `"));  // no tick needed
  m_dlg->Legends().SetChoice(LegendChoice::English);
  EXPECT_EQ(button->text(), QStringLiteral("[ {"));
  // Only what is shown changed: not the slot, not the unsaved mark, not the history.
  EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircle), 0x2F);
  EXPECT_EQ(m_dlg->isWindowModified(), modified);
  // A legend's '&' is shown as it is, not as a mnemonic: 7 of a US keyboard.
  EXPECT_EQ(m_page->AssignmentButton(24)->text(), QStringLiteral("7 &&"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("legends.hsp"));
  m_files.m_answers.push_back(path);
  ASSERT_TRUE(m_dlg->SaveProfileFile());
  ProfileSet saved;
  ASSERT_TRUE(LoadProfileFile(ToPath(path), saved).ok());
  EXPECT_EQ(saved.Record(0, 2).keyCode(kCircle), 0x2F);
  EXPECT_TRUE(m_dlg->Undo());  // the assignment is the last step, as before the choices
  EXPECT_EQ(Editor().CurrentRecord().keyCode(kCircle),
            DefaultProfileSet().Record(0, 2).keyCode(kCircle));
}

}  // namespace
}  // namespace quenvar

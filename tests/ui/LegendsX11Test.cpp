// The legends "as my keyboard" on a real X server: the server's layout is switched while the
// program runs, as a desktop switches it, and the names follow. Run under Xvfb (see
// CMakeLists.txt), with setxkbmap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>

#include "ui/KeyNames.h"
#include "ui/KeyboardLegends.h"

namespace quenvar {
namespace {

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
  constexpr Step kSteps[] = {{"jp", "", 0x2F, "@ `"},
                             {"de", "", 0x1C, "Z"},
                             {"de", "nodeadkeys", 0x35, "^ °"},
                             {"us", "", 0x2E, "= +"}};
  for (const auto& [layout, variant, code, shown] : kSteps) {
    SCOPED_TRACE(layout);
    QSignalSpy changed(&legends, &KeyboardLegends::Changed);
    ASSERT_TRUE(SetLayout(layout, variant));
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
  EXPECT_EQ(DisplayKeyName(0x1C), QStringLiteral("Y"));
  ASSERT_TRUE(SetLayout("us"));
}

}  // namespace
}  // namespace quenvar

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}

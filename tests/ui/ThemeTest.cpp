// The page under a dark desktop palette: its colours come from one palette pair (Base behind
// Text, as roles), so its labels stay readable on any theme.
#include <gtest/gtest.h>

#include <memory>

#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/GroupBox.h"

namespace quenvar::test {
namespace {

// Fusion's dark look: light text on dark surfaces.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
  dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  dark.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
  return dark;
}

// How far apart two colours are in lightness, 0..255.
int Contrast(const QColor& a, const QColor& b) {
  return std::abs(a.lightness() - b.lightness());
}

// A palette on the application for the life of the object.
class PaletteScope {
 public:
  explicit PaletteScope(const QPalette& palette) : m_before(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(m_before); }

 private:
  QPalette m_before;
};

constexpr int kReadableContrast = 128;

// The page's background as painted, its labels' and captions' text colour against it.
void ExpectReadable(MappingPage* page) {
  const QImage shot = page->grab().toImage();
  const QColor background = shot.pixelColor(2, 2);  // a corner, clear of every control
  EXPECT_EQ(background, page->palette().color(QPalette::Base));
  for (const QLabel* label : page->findChildren<QLabel*>())
    EXPECT_GE(Contrast(label->palette().color(label->foregroundRole()), background),
              kReadableContrast)
        << label->text().toStdString();
  for (const GroupBox* group : page->findChildren<GroupBox*>())
    EXPECT_GE(Contrast(page->palette().color(page->foregroundRole()), background),
              kReadableContrast)
        << group->Caption().toStdString();
}

TEST_F(MainWindowTest, PageIsReadableOnALightPalette) {
  ExpectReadable(m_page);
  EXPECT_EQ(m_page->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

// The window made under a dark application palette.
class DarkThemeTest : public MainWindowTest {
 protected:
  void SetUp() override {
    m_palette.emplace(DarkPalette());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    m_palette.reset();
  }
  std::optional<PaletteScope> m_palette;
};

TEST_F(DarkThemeTest, PageIsReadable) {
  ExpectReadable(m_page);
  EXPECT_LT(m_page->palette().color(QPalette::Base).lightness(), 64);
}

// The application's style draws as Fusion does; the one icon it reads itself (the menu bar's
// "more" button) is Fusion's own, pixel for pixel, in both directions and both sizes.
TEST(ApplicationStyleTest, TheMenuBarsMoreIconIsFusions) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    QStyleOption option;
    option.direction = direction;
    const QIcon ours =
        QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    const QIcon theirs = fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    ASSERT_FALSE(ours.isNull());
    for (const int size : {16, 32}) {
      SCOPED_TRACE(size);
      EXPECT_EQ(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());
    }
  }
  // A menu bar gets the icon as it is made (read only once drawn), and shows Fusion's.
  QMenuBar bar;
  const auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->icon().pixmap(16).toImage(),
            fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}

}  // namespace
}  // namespace quenvar::test

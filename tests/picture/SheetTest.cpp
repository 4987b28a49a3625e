#include "picture/SheetRender.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <string>

#include "profile/DefaultProfileSet.h"

namespace quenvar::test {
namespace {

// The factory set with a few keys that show how a sheet tells them: a word, a mouse button, a
// key the capture cannot take, turbo of both kinds.
ProfileSet SheetSet() {
  ProfileSet set = DefaultProfileSet();
  for (int mode = 0; mode < kModeCount; ++mode) {
    const ProfileRecord f2 = set.Record(mode, 1);
    f2.setKeyCode(15, 0xEB);  // マウスB4
    f2.setKeyCode(0, 0x3E);   // F5
    f2.setTurbo(12, 2);
    f2.setTurbo(13, 1);
  }
  return set;
}

QString GoldenPath(int mode) {
  return QStringLiteral(QUENVAR_TEST_DATA_DIR "/sheets/sheet-mode%1.svg").arg(mode);
}

// The SVG of F2 of each mode, in Japanese on A4, is what the golden file holds. After a
// deliberate change of the picture or the sheet, QUENVAR_UPDATE_GOLDEN=1 writes them anew (look
// at them before committing).
TEST(SheetTest, SvgOfEachModeIsItsGoldenFile) {
  const bool update = std::getenv("QUENVAR_UPDATE_GOLDEN") != nullptr;
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    SheetRequest request;
    request.mode = mode;
    request.profile = 1;
    request.format = SheetFormat::Svg;
    request.source = "golden.hsp";
    const SheetResult sheet = RenderSheet(SheetSet(), request);
    ASSERT_TRUE(sheet.ok) << sheet.reason;
    QFile golden(GoldenPath(mode));
    if (update) {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
      golden.write(sheet.bytes.data(), static_cast<qint64>(sheet.bytes.size()));
      continue;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << GoldenPath(mode).toStdString();
    const QByteArray expected = golden.readAll();
    EXPECT_TRUE(expected ==
                QByteArray(sheet.bytes.data(), static_cast<qsizetype>(sheet.bytes.size())))
        << "the sheet of mode " << mode << " differs from " << GoldenPath(mode).toStdString();
  }
}

TEST(SheetTest, PngIsThePaperAt144DotsPerInchOnePageBelowTheOther) {
  struct Case {
    SheetPaper paper;
    bool all;
    QSize size;
  };
  const Case kCases[] = {
      {SheetPaper::A4, false, {1190, 1684}},
      {SheetPaper::Letter, false, {1224, 1584}},
      {SheetPaper::Letter, true, {1224, 1584 * 12}},
  };
  for (const Case& c : kCases) {
    SheetRequest request;
    request.mode = 1;
    if (!c.all)
      request.profile = 4;
    request.format = SheetFormat::Png;
    request.paper = c.paper;
    const SheetResult sheet = RenderSheet(SheetSet(), request);
    ASSERT_TRUE(sheet.ok) << sheet.reason;
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(sheet.bytes.data()),
                                   static_cast<int>(sheet.bytes.size()), "PNG"));
    EXPECT_EQ(image.size(), c.size);
    // Drawn on: the margin is white, the heading's first letter is not.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    int dark = 0;
    for (int x = 72; x < 200; ++x)
      for (int y = 72; y < 120; ++y)
        dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
  }
}

TEST(SheetTest, RefusesAModeOrProfileThatIsNone) {
  SheetRequest request;
  request.mode = 4;
  EXPECT_FALSE(RenderSheet(SheetSet(), request).ok);
  request.mode = 0;
  request.profile = 12;
  EXPECT_FALSE(RenderSheet(SheetSet(), request).ok);
}

}  // namespace
}  // namespace quenvar::test

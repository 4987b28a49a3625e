/*
 * Checks the pad picture at three levels: its geometry against the SVG it is drawn from, the texts
 * taken from a profile record, and the pixels that end up in an image. A single QGuiApplication is
 * set up before the tests run and is the only state they share. The geometry tests walk the slots
 * of each mode and ask the picture for bounds and hits. The painting tests turn a record into
 * content with ContentOf, paint it into an off-screen image, and then read single pixels or
 * compare two renderings.
 */
#include "picture/ControllerPicture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "picture/PadElements.h"
#include "profile/DefaultProfileSet.h"
#include "profile/SlotLabels.h"

namespace quenvar::test {
namespace {

// One application for the program; fonts and SVGs need it.
class GuiEnvironment final : public ::testing::Environment {
 public:
  // Qt keeps the reference to argc and the argv pointer for the application's whole life, so both
  // are members here and not locals of SetUp.
  void SetUp() override { m_app = std::make_unique<QGuiApplication>(m_argc, m_argv); }
  // Destroys the application while the program is still inside the test run, not during static
  // destruction.
  void TearDown() override { m_app.reset(); }

 private:
  int m_argc = 1;
  // Twelve characters and the terminating null; a writable array, because argv takes char* and not
  // const char*.
  char m_name[13] = "test_picture";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QGuiApplication> m_app;
};
// Initialising this constant is what registers the environment before the tests start. GoogleTest
// takes ownership of the object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(PictureTest, EverySlotOfEveryModeHasItsElementAndAnchor) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    QFile file(QString::fromUtf8(PadResource(FamilyOfMode(mode))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A second, independent reading of the same resource: the expected bounds below come from the
    // SVG itself, not from the picture under test.
    QSvgRenderer svg(file.readAll());
    ASSERT_TRUE(svg.isValid());
    const QRectF body = svg.boundsOnElement(QStringLiteral("body"));
    const ControllerPicture picture(mode);
    ASSERT_TRUE(picture.IsValid());
    const QRectF box = ControllerPicture::ViewBox();
    std::set<std::string> ids;
    std::vector<QRectF> labels;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      SCOPED_TRACE(slot);
      const std::string_view id = PadElementId(slot, mode);
      // A slot the mode lacks must be empty in all three answers; it then skips the checks below,
      // which demand non-empty rectangles.
      if (!SlotExistsInMode(slot, mode)) {
        EXPECT_TRUE(id.empty());
        EXPECT_TRUE(picture.ElementBounds(slot).isEmpty());
        EXPECT_TRUE(picture.LabelBounds(slot).isEmpty());
        continue;
      }
      // insert reports false in second when the id is already there, so two slots of one mode that
      // share an element fail here.
      EXPECT_TRUE(ids.insert(std::string(id)).second) << "one element per input: " << id;
      const QString name = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
      EXPECT_TRUE(svg.elementExists(name)) << id;
      const QRectF element = picture.ElementBounds(slot);
      EXPECT_FALSE(element.isEmpty());
      EXPECT_TRUE(box.contains(element));
      // boundsOnElement leaves out the transforms of the parent groups; mapping through
      // transformForElement gives the place in the whole drawing, which ElementBounds has to match
      // exactly.
      EXPECT_EQ(element, svg.transformForElement(name).mapRect(svg.boundsOnElement(name)));
      // The key name's anchor: inside the picture, beside the pad, clear of every other.
      const QRectF label = picture.LabelBounds(slot);
      EXPECT_FALSE(label.isEmpty());
      EXPECT_TRUE(box.contains(label));
      EXPECT_TRUE(label.right() < body.left() || label.left() > body.right());
      // Comparing with the labels of earlier slots is enough to cover each pair once.
      for (const QRectF& other : labels)
        EXPECT_FALSE(other.intersects(label));
      labels.push_back(label);
    }
  }
}

TEST(PictureTest, HitTestFindsEveryInputByItsShapeAndItsKeyName) {
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    const ControllerPicture picture(mode);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!SlotExistsInMode(slot, mode))
        continue;
      SCOPED_TRACE(slot);
      // The centre must give back this very slot, so an overlapping neighbour that wins the hit
      // there fails the test.
      EXPECT_EQ(picture.SlotAt(picture.ElementBounds(slot).center()), slot);
      EXPECT_EQ(picture.SlotAt(picture.LabelBounds(slot).center()), slot);
    }
    EXPECT_EQ(picture.SlotAt({3, 3}), kNoSlot);
    EXPECT_EQ(picture.SlotAt({500, 420}), kNoSlot) << "the pad's body is no input";
  }
}

TEST(PictureTest, ContentIsWhatThePageShows) {
  ProfileSet set = DefaultProfileSet();
  // Record on the non-const set writes through to it, so the const reading below sees both turbo
  // values. The low two bits decide: 2 AND 3 is 2, shown as plain turbo, while 5 AND 3 is 1, shown
  // as hold.
  set.Record(1, 1).setTurbo(12, 2);
  set.Record(1, 1).setTurbo(13, 5);  // 5 AND 3 is hold
  // The armed slot shows the key prompt in place of its key name, as slot 15 does below.
  const PadContent ps4 = ContentOf(std::as_const(set).Record(1, 1), 1, /*armedSlot=*/15);
  EXPECT_EQ(ps4.inputs[12].keyName, QStringLiteral("スペース"));
  EXPECT_EQ(ps4.inputs[12].turboText, QStringLiteral("連射"));
  EXPECT_EQ(ps4.inputs[13].turboText, QStringLiteral("連射ホールド"));
  EXPECT_EQ(ps4.inputs[15].keyName, QStringLiteral("キー入力"));
  EXPECT_EQ(ps4.inputs[11].keyName, QStringLiteral("T"));
  EXPECT_TRUE(ps4.rightStickMouse);
  const PadContent ps3 = ContentOf(std::as_const(set).Record(0, 1), 0);
  EXPECT_TRUE(ps3.inputs[11].keyName.isEmpty()) << "no touch pad in mode 0";
  EXPECT_TRUE(ps3.inputs[0].turboText.isEmpty());
}

TEST(PictureTest, NamesSayTheGroupWhereTheLabelIsADirection) {
  struct Case {
    int slot;
    int mode;
    const char* name;
  };
  // Slot 8 is listed under two modes because its name changes with the mode: L2 in mode 0, L1 in
  // mode 1.
  const Case kCases[] = {
      {13, 0, "○-1"},
      {31, 0, "左スティック 左上↖"},
      {22, 0, "十字キー 左上↖"},
      {27, 0, "十字キー/左スティック 上↑"},
      {8, 0, "L2"},
      {8, 1, "L1"},
      {4, 1, "OPTION"},
      {34, 0, "特殊動作①"},
      {12, 2, "A"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(SlotName(c.slot, c.mode), QString::fromUtf8(c.name));
  }
}

TEST(PictureTest, FollowsThePaletteItIsGiven) {
  // Base, Button and Text get three different colours, so a pixel tells which role painted it.
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x40));
  dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
  ControllerPicture picture(0);
  // At this size the picture's own coordinates serve directly as pixel positions, which the
  // samples below rely on.
  QImage image(1000, 640, QImage::Format_RGB32);
  // Magenta is in none of the expected colours, so a spot that Paint leaves untouched cannot pass.
  image.fill(Qt::magenta);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&image);
    picture.Paint(painter, QRectF(image.rect()), ContentOf(DefaultProfileSet().Record(0, 1), 0),
                  ColoursOf(dark));
  }
  EXPECT_EQ(image.pixelColor(3, 3), dark.color(QPalette::Base)) << "behind the pad";
  EXPECT_EQ(image.pixelColor(500, 420), dark.color(QPalette::Button)) << "the pad's body";
  const QPointF cross = picture.ElementBounds(12).center();
  EXPECT_EQ(image.pixelColor(cross.toPoint() + QPoint(0, 12)), dark.color(QPalette::Base))
      << "an input";
}

// A widget paints only what the screen shows of it: a band drawn with only what reaches into it
// must look exactly as the band drawn with everything (the painter clipped to the band in both,
// as a paint event's is), in every mode, with a key name on every slot, turbo badges and lit
// inputs, the mouse on either stick; bands over the middle, both label columns, the bottom edge,
// and thin bands every few pixels from top to bottom, whose edges cut through everything drawn.
TEST(PictureTest, APartPaintedAloneLooksAsInTheWhole) {
  std::vector<QRect> bands = {QRect(0, 0, 900, 40), QRect(0, 250, 900, 30), QRect(0, 530, 900, 30),
                              QRect(0, 0, 120, 560), QRect(780, 100, 120, 80)};
  // Bands start at 0, 23, 46 and so on up to 552, each 9 pixels high; the step is no multiple of
  // the height, so the cuts fall at varied places in the drawing.
  for (int y = 0; y < 560; y += 23)
    bands.emplace_back(0, y, 900, 9);
  for (int mode = 0; mode < kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    ControllerPicture picture(mode);
    PadContent content = ContentOf(DefaultProfileSet().Record(mode, 1), mode);
    // Slots 0, 3, 6 and so on get a badge and light, so changed and plain inputs are both present
    // in one picture.
    for (std::size_t slot = 0; slot < content.inputs.size(); slot += 3) {
      content.inputs[slot].turboText = QStringLiteral("T");
      content.inputs[slot].lit = true;
    }
    const PadColours colours = PaperColours();
    const QSize size(900, 560);
    // Captures content by reference, so the change of rightStickMouse in the loop below reaches
    // the next painting.
    const auto paint = [&](const QRect& band, const QRectF& exposed) {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::magenta);
      QPainter painter(&image);
      painter.setClipRect(band);
      picture.Paint(painter, QRectF(image.rect()), content, colours, exposed);
      return image.copy(band);
    };
    for (const bool rightStickMouse : {false, true}) {
      content.rightStickMouse = rightStickMouse;
      for (const QRect& band : bands) {
        SCOPED_TRACE(testing::Message() << "band at " << band.x() << "," << band.y()
                                        << (rightStickMouse ? ", mouse right" : ", mouse left"));
        // The empty rectangle asks for everything to be drawn and is the reference; the first call
        // names only the band as exposed. An item wrongly skipped at the band's edge makes the two
        // images differ.
        EXPECT_EQ(paint(band, QRectF(band)), paint(band, QRectF()));
      }
    }
  }
}

TEST(PictureTest, LightsTheInputsItIsToldTo) {
  ControllerPicture picture(1);
  PadContent content = ContentOf(DefaultProfileSet().Record(1, 1), 1);
  const PadColours colours = PaperColours();
  // Reads content anew at each call, so the same lambda gives the picture before and after the
  // input is lit.
  const auto paint = [&] {
    QImage image(1000, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    picture.Paint(painter, QRectF(image.rect()), content, colours);
    return image;
  };
  // Sampled 12 pixels right of the centre, at a point where the unlit input must show its plain
  // fill, as the first check confirms.
  const QPoint inside = picture.ElementBounds(15).center().toPoint() + QPoint(12, 0);
  EXPECT_EQ(paint().pixelColor(inside), colours.input);
  content.inputs[15].lit = true;
  const QColor lit = paint().pixelColor(inside);
  EXPECT_NE(lit, colours.input);
  // Only the tint is tested, not an exact mixed colour, so the strength of the highlight may
  // change without breaking this.
  EXPECT_GT(lit.blue(), lit.red()) << "the highlight's blue shows through";
}

}  // namespace
}  // namespace quenvar::test

/*
 * Draws a printable sheet of one profile, or of all profiles of a mode, and returns it as PDF, PNG
 * or SVG bytes. PaintSheetPage lays out a page in points from top to bottom, and its callers scale
 * the painter so that one unit is one point. PaintSheetPages gives each profile its own page of a
 * paged device, while PaintStacked puts the pages below one another for PNG and SVG. RenderSheet
 * checks the request and chooses between them; RenderSheetWithoutWindow adds the application and
 * translator it needs outside a window.
 */
#include "picture/CheatSheet.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTranslator>

#include "picture/ControllerPicture.h"
#include "picture/SheetRender.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "ui/KeyNames.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

constexpr std::string_view kInputHeading = QT_TRANSLATE_NOOP("Quenvar", "入力");
constexpr std::string_view kKeyHeading = QT_TRANSLATE_NOOP("Quenvar", "キー");
constexpr std::string_view kTurboHeading = QT_TRANSLATE_NOOP("Quenvar", "連射");

// The table's rows: the page's groups one after the other, each top to bottom.
constexpr std::array<int, kSlotCount> kTableOrder = {
    12, 13, 26, 14, 15, 8,  9,  16, 17, 6, 7,  // ボタン / 連射
    0,  1,  2,  3,  22, 23, 24, 25,            // 十字キー
    4,  5,  10, 11,                            // ボタン
    18, 19, 20, 21, 31, 32,                    // 左スティック
    27, 28, 29, 30,                            // 十字キー/左スティック
    34, 33, 36, 35,                            // 特殊動作
};

// A page, in points.
constexpr qreal kMargin = 36;
constexpr qreal kHeadingHeight = 26;
// Text is centred vertically in a row of this height, so a larger kTablePoints needs a larger row
// as well.
constexpr qreal kRowHeight = 12.5;
constexpr qreal kTableGap = 14;
constexpr qreal kSectionGap = 10;
constexpr int kHeadingPoints = 15;
constexpr int kSourcePoints = 8;
constexpr int kTablePoints = 8;

// Pixels per point of a PNG: 144 dots per inch.
constexpr qreal kPngPixelsPerPoint = 2.0;
// Light compression: a sheet is mostly white, and zlib's default level takes most of the time.
constexpr int kPngQuality = 80;

QFont SheetFont(qreal points, bool bold = false) {
  QFont font;
  font.setFamilies(SheetFamilies());
  font.setPointSizeF(points);
  font.setBold(bold);
  // Hinting fits glyphs to a device's pixel grid and can change their widths; without it the text
  // keeps its proportions at each scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Fonts in points on a device of any resolution: the painter's units are points, so a font's
// size is given for 72 dots per inch.
QFont PointFont(QPainter& painter, qreal points, bool bold = false) {
  QFont font = SheetFont(points, bold);
  // Qt turns points into device units by the device's resolution, and the painter's scale then
  // enlarges them again. Dividing by the resolution cancels the first step: 15 points on the 144
  // dpi PNG become 7.5, which Qt makes 15 units, and the scale of 2 makes 30 pixels, again 15
  // points at 144 dpi.
  const int dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 72;
  font.setPointSizeF(points * 72.0 / dpi);
  return font;
}

// A setting without a level shows a dash, so its caption never stands alone.
QString LevelText(std::optional<int> level) {
  return level ? QString::number(*level) : QStringLiteral("—");
}

// The order of the tabs here is the order of the pages. RenderSheet sizes the PNG and SVG by the
// length of this list and PaintStacked walks it again, so both must get the same request.
std::vector<int> TabsOf(const SheetRequest& request) {
  if (request.profile)
    return {*request.profile};
  std::vector<int> tabs;
  for (int tab = 0; tab < kProfileCount; ++tab)
    tabs.push_back(tab);
  return tabs;
}

QPageSize PageSizeOf(SheetPaper paper) {
  return QPageSize(paper == SheetPaper::Letter ? QPageSize::Letter : QPageSize::A4);
}

// Paints each page below the one before onto a painter in points.
void PaintStacked(QPainter& painter, QSizeF page, const ProfileSet& set,
                  const SheetRequest& request) {
  const QString source = Utf8(request.source);
  qreal top = 0;
  for (int tab : TabsOf(request)) {
    // Saving and restoring around each page keeps the offsets from adding up: on A4, 842 points
    // high, the third page starts at 1684 because top alone carries the sum.
    painter.save();
    painter.translate(0, top);
    painter.fillRect(QRectF(QPointF(0, 0), page), Qt::white);
    PaintSheetPage(painter, page, set, request.mode, tab, source);
    painter.restore();
    top += page.height();
  }
}

}  // namespace

QSizeF PagePoints(const QPageSize& size) {
  return size.size(QPageSize::Point);
}

void PaintSheetPage(QPainter& painter, QSizeF pagePoints, const ProfileSet& set, int mode, int tab,
                    const QString& source) {
  // The mode and tab are used as given; RenderSheet checks their range before it gets here, and a
  // direct caller has to do the same.
  const ConstProfileRecord record = set.Record(mode, tab);
  const PadColours colours = PaperColours();
  // Width between the margins: an A4 page of 595 points leaves 523.
  const qreal width = pagePoints.width() - 2 * kMargin;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // The heading: mode and profile, and where they came from.
  qreal y = kMargin;
  painter.setPen(colours.text);
  painter.setFont(PointFont(painter, kHeadingPoints, true));
  painter.drawText(QRectF(kMargin, y, width, kHeadingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Quenvar  %1  F%2").arg(Utf8(ModeName(mode))).arg(tab + 1));
  // The source shares the heading's line, aligned right, so leaving it out moves nothing below.
  if (!source.isEmpty()) {
    painter.setFont(PointFont(painter, kSourcePoints));
    painter.setPen(colours.muted);
    painter.drawText(QRectF(kMargin, y, width, kHeadingHeight), Qt::AlignRight | Qt::AlignVCenter,
                     source);
  }
  y += kHeadingHeight;

  // The picture, the page's width.
  ControllerPicture picture(mode);
  // The height follows from the view box's proportions, so the picture fills the width undistorted
  // and the table starts wherever it ends.
  const QRectF pictureRect(
      kMargin, y, width,
      width * ControllerPicture::ViewBox().height() / ControllerPicture::ViewBox().width());
  picture.Paint(painter, pictureRect, ContentOf(record, mode), colours);
  y = pictureRect.bottom() + kSectionGap;

  // The table: every input with its key and turbo, in two halves side by side.
  std::vector<int> rows;
  // Slots the mode lacks are dropped before the split, so they leave no gaps and the halves stay
  // balanced.
  for (int slot : kTableOrder)
    if (SlotExistsInMode(slot, mode))
      rows.push_back(slot);
  // Rounded up, so an odd row goes to the left half: 37 rows give 19 on the left and 18 on the
  // right.
  const std::size_t half = (rows.size() + 1) / 2;
  const qreal columnWidth = (width - kTableGap) / 2;
  const qreal inputWidth = columnWidth * 0.48;
  const qreal keyWidth = columnWidth * 0.30;
  // Turbo takes what the other two columns leave, 22 percent, so the three add up to the column
  // exactly. On A4 a column is 254.5 points wide, about 122, 76 and 56.
  const qreal turboWidth = columnWidth - inputWidth - keyWidth;
  const QFont tableFont = PointFont(painter, kTablePoints);
  const QFont headFont = PointFont(painter, kTablePoints, true);
  for (int column = 0; column < 2; ++column) {
    const qreal x = kMargin + column * (columnWidth + kTableGap);
    qreal rowTop = y;
    painter.setFont(headFont);
    painter.setPen(colours.text);
    painter.drawText(QRectF(x + 2, rowTop, inputWidth, kRowHeight), Qt::AlignVCenter,
                     Tr(kInputHeading));
    painter.drawText(QRectF(x + inputWidth, rowTop, keyWidth, kRowHeight), Qt::AlignVCenter,
                     Tr(kKeyHeading));
    painter.drawText(QRectF(x + inputWidth + keyWidth, rowTop, turboWidth, kRowHeight),
                     Qt::AlignVCenter, Tr(kTurboHeading));
    rowTop += kRowHeight;
    painter.setPen(QPen(colours.line, 0.8));
    painter.drawLine(QPointF(x, rowTop), QPointF(x + columnWidth, rowTop));
    painter.setFont(tableFont);
    const std::size_t first = column == 0 ? 0 : half;
    const std::size_t last = column == 0 ? half : rows.size();
    for (std::size_t i = first; i < last; ++i) {
      const int slot = rows[i];
      // Counted from the half's own first row, so both halves start with a white row and their
      // stripes line up. The stripe has to be painted before the row's text, or it would cover it.
      if ((i - first) % 2 == 1)
        painter.fillRect(QRectF(x, rowTop, columnWidth, kRowHeight), QColor(0xf0, 0xf0, 0xf0));
      painter.setPen(colours.text);
      painter.drawText(QRectF(x + 2, rowTop, inputWidth - 4, kRowHeight), Qt::AlignVCenter,
                       SlotName(slot, mode));
      // A name that is empty or only blanks shows a dash, so an unassigned input can be told from
      // a missing entry.
      const QString key = DisplayKeyName(record.keyCode(slot)).trimmed();
      painter.drawText(QRectF(x + inputWidth, rowTop, keyWidth - 4, kRowHeight), Qt::AlignVCenter,
                       key.isEmpty() ? QStringLiteral("—") : key);
      // An input that cannot have turbo leaves the cell blank, and its turbo value is not read.
      if (HasTurbo(slot))
        painter.drawText(QRectF(x + inputWidth + keyWidth, rowTop, turboWidth, kRowHeight),
                         Qt::AlignVCenter, Tr(TurboText(record.turbo(slot))).trimmed());
      rowTop += kRowHeight;
    }
  }
  // Measured by the left half, which is never the shorter one, plus one row for the headings: 19
  // rows advance 20 times 12.5, or 250 points, before the gap.
  y += kRowHeight * static_cast<qreal>(half + 1) + kSectionGap;

  // The mouse settings, in one line.
  painter.setPen(QPen(colours.line, 0.8));
  painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + width, y));
  y += 4;
  const QStringList settings = {
      Tr(kStickCaption) + QLatin1Char(' ') + Tr(StickText(record.rightStick())),
      Tr(kYAxisCaption) + QLatin1Char(' ') + Tr(YAxisText(record.invertY())),
      Tr(kDeadZoneCaption) + QLatin1Char(' ') + LevelText(DeadZoneLevel(record.deadZone())),
      Tr(kSensitivityCaption) + QLatin1Char(' ') + LevelText(SensitivityLevel(record.options())),
  };
  painter.setFont(headFont);
  painter.setPen(colours.text);
  const QString mouseCaption = Tr(kMouseStickCaption);
  // Measured with the bold heading font, which must already be set on the painter. The caption's
  // width changes with the language, and the settings begin 10 points after it.
  const qreal captionWidth = painter.fontMetrics().horizontalAdvance(mouseCaption) + 10;
  painter.drawText(QRectF(kMargin, y, captionWidth, kRowHeight), Qt::AlignVCenter, mouseCaption);
  painter.setFont(tableFont);
  painter.drawText(QRectF(kMargin + captionWidth, y, width - captionWidth, kRowHeight),
                   Qt::AlignVCenter, settings.join(QStringLiteral("   ·   ")));
  painter.restore();
}

bool PaintSheetPages(QPagedPaintDevice& device, const ProfileSet& set, int mode,
                     std::span<const int> tabs, const QString& source) {
  // If newPage fails below, the early return leaves it to this painter's destructor to end the
  // painting.
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  // The paper comes from the device, not from a request, so a size set on the device beforehand
  // decides the layout.
  const QSizeF page = PagePoints(device.pageLayout().pageSize());
  // Device units per point: 1 for the 72 dpi PDF, about 16.7 on a 1200 dpi printer.
  const qreal scale = device.logicalDpiX() / 72.0;
  bool first = true;
  for (int tab : tabs) {
    // A device starts with its first page open, so a new one is asked for only between tabs;
    // asking before the first would leave a blank page in front.
    if (!first && !device.newPage())
      return false;
    first = false;
    painter.save();
    // The page's origin at the paper's corner, whatever margins the device keeps.
    const QRectF paint = device.pageLayout().paintRectPoints();
    painter.scale(scale, scale);
    painter.translate(-paint.left(), -paint.top());
    PaintSheetPage(painter, page, set, mode, tab, source);
    painter.restore();
  }
  return painter.end();
}

SheetResult RenderSheet(const ProfileSet& set, const SheetRequest& request) {
  SheetResult result;
  // Checked before anything is drawn, since the mode and tab go on to pick the record. An absent
  // profile is valid and means all of them.
  if (request.mode < 0 || request.mode >= kModeCount ||
      (request.profile && (*request.profile < 0 || *request.profile >= kProfileCount))) {
    result.reason = "no such mode or profile";
    return result;
  }
  const QPageSize pageSize = PageSizeOf(request.paper);
  const QSizeF page = PagePoints(pageSize);
  const std::vector<int> tabs = TabsOf(request);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (request.format) {
    case SheetFormat::Pdf: {
      QPdfWriter writer(&buffer);
      writer.setPageSize(pageSize);
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      // At 72 dpi one device unit is one point, so PaintSheetPages scales by 1, and with the
      // margins at zero it shifts by nothing.
      writer.setResolution(72);
      writer.setTitle(QStringLiteral("Quenvar %1").arg(Utf8(ModeName(request.mode))));
      writer.setCreator(QStringLiteral("quenvar"));
      if (!PaintSheetPages(writer, set, request.mode, tabs, Utf8(request.source))) {
        result.reason = "the PDF could not be drawn";
        return result;
      }
      break;
    }
    case SheetFormat::Png: {
      // The height grows with the number of tabs: one A4 page is 1190 by 1684 pixels, twelve are
      // 1190 by 20208.
      const QSize size(
          static_cast<int>(page.width() * kPngPixelsPerPoint),
          static_cast<int>(page.height() * kPngPixelsPerPoint * static_cast<qreal>(tabs.size())));
      QImage image(size, QImage::Format_RGB32);
      // QImage reports a failed allocation as a null image, and a painter could not begin on one.
      if (image.isNull()) {
        result.reason = "no memory for the image";
        return result;
      }
      // Has to precede the painter: PointFont reads this resolution to size the text. It comes to
      // 5669 dots per metre, which Qt rounds to 144 dpi.
      image.setDotsPerMeterX(static_cast<int>(kPngPixelsPerPoint * 72 / 0.0254));
      image.setDotsPerMeterY(static_cast<int>(kPngPixelsPerPoint * 72 / 0.0254));
      image.fill(Qt::white);
      {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.scale(kPngPixelsPerPoint, kPngPixelsPerPoint);
        PaintStacked(painter, page, set, request);
      }
      if (!image.save(&buffer, "PNG", kPngQuality)) {
        result.reason = "the PNG could not be written";
        return result;
      }
      break;
    }
    case SheetFormat::Svg: {
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      // The view box is in points, and the resolution of 72 below makes the drawing's stated size
      // match the paper's.
      const QSizeF total(page.width(), page.height() * static_cast<qreal>(tabs.size()));
      generator.setSize(total.toSize());
      generator.setViewBox(QRectF(QPointF(0, 0), total));
      generator.setResolution(72);
      generator.setTitle(QStringLiteral("Quenvar %1").arg(Utf8(ModeName(request.mode))));
      QPainter painter;
      if (!painter.begin(&generator)) {
        result.reason = "the SVG could not be drawn";
        return result;
      }
      PaintStacked(painter, page, set, request);
      // Ending the painter completes the SVG in the buffer, so it must come before the bytes are
      // copied out.
      painter.end();
      break;
    }
  }
  // Reached only when a format was written in full; each failure above returns early with its
  // reason.
  result.ok = true;
  result.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return result;
}

SheetLanguage LanguageFromEnvironment() {
  // Only the start of the value counts, so "ja", "ja_JP" and "ja_JP.UTF-8" all mean Japanese.
  // Other languages give none, and each caller decides what follows.
  const auto named = [](const char* value) -> std::optional<SheetLanguage> {
    const std::string_view text = value != nullptr ? value : "";
    if (text.starts_with("ja"))
      return SheetLanguage::Japanese;
    if (text.starts_with("en"))
      return SheetLanguage::English;
    return std::nullopt;
  };
  // LANGUAGE is a list in order of preference, and entries that are neither language are passed
  // over: "de:ja" gives Japanese. If none fits, the variables below decide.
  if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string entry(rest.substr(0, colon));
      if (const auto language = named(entry.c_str()))
        return *language;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // The first variable that is set and not empty settles it, even when it names another language:
  // LC_ALL=de_DE gives English although LANG may say ja_JP.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
      return named(value).value_or(SheetLanguage::English);
  return SheetLanguage::English;
}

SheetResult RenderSheetWithoutWindow(const ProfileSet& set, const SheetRequest& request,
                                     SheetLanguage language) {
  // The application for this call alone, when there is none: fonts need it, and it must be gone
  // again before the program's statics are (its end at exit would come too late).
  // Its arguments live as long as it does; it takes the platform's out of them.
  char name[] = "quenvar-cli";
  char platformOption[] = "-platform";
  char platform[] = "offscreen";
  char* argv[] = {name, platformOption, platform, nullptr};
  int argc = 3;
  std::unique_ptr<QGuiApplication> application;
  // An application that already exists is used as it is, since Qt allows only one at a time.
  if (QCoreApplication::instance() == nullptr)
    application = std::make_unique<QGuiApplication>(argc, argv);
  // Declared after the application, so it is destroyed before it. The texts in the code are
  // Japanese, so only English needs a translator; if its file does not load, the sheet is still
  // drawn.
  QTranslator english;
  const bool translated = language == SheetLanguage::English &&
                          english.load(QStringLiteral(":/sheet-i18n/quenvar_en.qm")) &&
                          QCoreApplication::installTranslator(&english);
  SheetResult result = RenderSheet(set, request);
  // Removed again so that an application that outlives this call does not keep the sheet's
  // English.
  if (translated)
    QCoreApplication::removeTranslator(&english);
  return result;
}

}  // namespace quenvar

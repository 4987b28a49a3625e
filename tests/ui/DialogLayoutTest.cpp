// The windows as their templates give them: every control at its converted rectangle with its
// text, the conversion from dialog units itself, and texts that fit the room they are given.
#include <gtest/gtest.h>

#include <QScrollArea>

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include "UiTestSupport.h"
#include "profile/KeyCodeTable.h"
#include "profile/SlotLabels.h"
#include "ui/AboutDialog.h"
#include "ui/AppIcon.h"
#if QUENVAR_WITH_PICTURE
#include "ui/ControllerPanel.h"
#endif
#include "ui/DialogFont.h"
#include "ui/GroupBox.h"
#include "ui/KeyNames.h"
#include "ui/ModeLabelTable.h"
#include "ui/QtText.h"
#include "ui/SlotControlTable.h"
#include "ui/TabStrip.h"

namespace quenvar::test {
namespace {

constexpr int kStartSlot = 4;    // labelled "START" in the template
constexpr int kCircleSlot = 13;  // "○-1"

TEST(DialogUnitsTest, ConvertsEachValueRoundingHalvesAway) {
  struct Case {
    DluRect rect;
    DialogBaseUnits base;
    PixelRect expected;
  };
  constexpr Case kCases[] = {
      {{52, 17, 161, 14}, {7, 17}, {91, 36, 282, 30}},  // 281.75 and 29.75 round up
      {{41, 25, 46, 13}, {7, 17}, {72, 53, 81, 28}},    // 80.5 rounds up
      {{14, 38, 476, 230}, {7, 17}, {25, 81, 833, 489}},
      {{2, 4, 6, 12}, {6, 13}, {3, 7, 9, 20}},  // 6.5 rounds up, 19.5 too
      {{0, 0, 0, 0}, {7, 17}, {0, 0, 0, 0}},
      {{-2, -4, 1, 1}, {6, 13}, {-3, -7, 2, 2}},  // negative halves round away from 0
  };
  for (const auto& [rect, base, expected] : kCases) {
    SCOPED_TRACE(testing::Message() << rect.x << "," << rect.y << "," << rect.cx << "," << rect.cy
                                    << " at " << base.x << "x" << base.y);
    EXPECT_EQ(DluToPixels(rect, base), expected);
  }
}

TEST(DialogFontTest, PinnedJapaneseFontGivesItsBaseUnits) {
  const QFont font = DialogFont();
  if (QFontInfo(font).family() != QLatin1String("Noto Sans CJK JP"))
    GTEST_SKIP() << "Noto Sans CJK JP is not the dialog font here: "
                 << QFontInfo(font).family().toStdString();
  EXPECT_EQ(BaseUnitsOf(font), (DialogBaseUnits{7, 17}));
  EXPECT_EQ(QFontInfo(SmallLabelFont()).pixelSize(), QFontInfo(font).pixelSize() - 1);
}

// Every row of `rows` has its widget in `built`, in order, at the converted rectangle, findable
// by its id, showing the row's caption. Mode labels and assignment buttons are left out of the
// text check: the page replaces their texts at set-up.
// `widenings` are the strips let in for the texts: every rectangle is the template's with them.
void ExpectBuiltAsTemplate(const BuiltDialog& built, std::span<const ControlRow> rows,
                           DialogBaseUnits base, bool checkTexts,
                           std::span<const Widening> widenings = {}) {
  ASSERT_EQ(built.Controls().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& row = rows[i];
    QWidget* widget = built.Controls()[i].widget;
    SCOPED_TRACE(testing::Message()
                 << "row " << i << " id " << row.id << " \"" << std::string(row.caption) << "\"");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(built.Controls()[i].row, &row);
    if (row.id != kStaticId) {
      EXPECT_EQ(built.Control(row.id), widget);
    }
    const PixelRect r = WidgetRect(row, base);
    EXPECT_EQ(widget->geometry(), Widened(QRect(r.x, r.y, r.width, r.height), widenings));
    if (row.kind == ControlKind::DropDownList) {
      EXPECT_EQ(r.height, DluToPixelsY(kClosedListHeightDlu, base));
    } else {
      EXPECT_EQ(r, DluToPixels(row.rect, base));
    }
    if (!checkTexts)
      continue;
    EXPECT_EQ(widget->isEnabled(), (row.style & kStyleDisabled) == 0);
    const QString caption = Utf8(row.caption);
    switch (row.kind) {
      case ControlKind::GroupBox:
        EXPECT_EQ(static_cast<GroupBox*>(widget)->Caption(), caption);
        break;
      case ControlKind::Label:
        EXPECT_EQ(static_cast<QLabel*>(widget)->text(), caption);
        break;
      case ControlKind::PushButton:
        EXPECT_EQ(static_cast<QPushButton*>(widget)->text(), caption);
        break;
      case ControlKind::Edit:
        EXPECT_EQ(static_cast<QLineEdit*>(widget)->text(), caption);
        EXPECT_TRUE(static_cast<QLineEdit*>(widget)->isReadOnly());
        break;
      default:
        break;
    }
  }
}

TEST(DialogLayoutTest, AboutBoxIsItsTemplate) {
  AboutDialog about;
  const DialogBaseUnits base = BaseUnitsOf(about.font());
  ExpectBuiltAsTemplate(about.Controls(), kAboutControls, base, true, about.Widenings());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("コピーライト"));
  EXPECT_EQ(about.size(),
            QSize(DluToPixelsX(170, base) + TotalExtra(about.Widenings()), DluToPixelsY(62, base)));
  EXPECT_TRUE(about.Controls().Get<QPushButton>(kIdOk)->isDefault());
  EXPECT_FALSE(about.Controls().Controls()[0].widget->property("pixmap").isNull());
  // The notice fits its label line by line, without a break the text did not ask for.
  const QWidget* notice = about.Controls().Controls()[1].widget;
  const QStringList lines = Utf8(kAboutNotice).split(QLatin1Char('\n'));
  for (const QString& line : lines)
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(line), notice->width()) << line.toStdString();
  EXPECT_LE(lines.size() * notice->fontMetrics().height(), notice->height());
}

// Every control of a page built straight from its template, before set-up replaces any text.
TEST(DialogLayoutTest, PageTemplateBuildsEveryControl) {
  QWidget parent;
  parent.setFont(DialogFont());
  const DialogBaseUnits base = BaseUnitsOf(parent.font());
  const BuiltDialog built = BuildControls(&parent, kPageControls, base);
  ExpectBuiltAsTemplate(built, kPageControls, base, true);
  // The mode labels' placeholders, replaced at set-up.
  EXPECT_EQ(built.Get<QLabel>(ModeLabelId(kTouchPadSlot))->text(), QStringLiteral("タッチパッド"));
  EXPECT_EQ(built.Get<QLabel>(ModeLabelId(kStartSlot))->text(), QStringLiteral("START"));
}

// A slot has a turbo selector on the page exactly when it has a turbo setting.
TEST(DialogLayoutTest, TurboSelectorsBelongToTheTurboSlots) {
  for (const SlotControlRow& row : kSlotControlTable) {
    SCOPED_TRACE(row.slot);
    EXPECT_EQ(HasTurbo(row.slot), row.turboId != 0);
  }
}

class WindowLayoutTest : public MainWindowTest {};

TEST_F(WindowLayoutTest, MainWindowAndPageAreTheirTemplates) {
  const DialogBaseUnits base = BaseUnitsOf(m_dlg->font());
  ExpectBuiltAsTemplate(m_dlg->Controls(), kMainControls, base, true, m_dlg->Widenings());
  ExpectBuiltAsTemplate(m_page->Controls(), kPageControls, BaseUnitsOf(m_page->font()), false,
                        m_page->Widenings());

  EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Quenvar\u3000設定エディタ\u3000V1.03"));
  // The template's area under the menu bar, and below it the controller panel, the same width.
#if QUENVAR_WITH_PICTURE
  const int panelHeight = m_dlg->Panel()->height();
  EXPECT_EQ(m_dlg->Panel()->geometry(),
            QRect(0, DluToPixelsY(305, base), m_dlg->Canvas()->width(), panelHeight));
#else
  constexpr int panelHeight = 0;
  EXPECT_EQ(m_dlg->Panel(), nullptr);
#endif
  EXPECT_EQ(m_dlg->Canvas()->size(), QSize(DluToPixelsX(505, base) + TotalExtra(m_dlg->Widenings()),
                                           DluToPixelsY(305, base) + panelHeight));
  EXPECT_EQ(m_dlg->size(), m_dlg->LayoutSize());
  // Nothing to scroll.
  EXPECT_GE(m_dlg->ScrollArea()->viewport()->width(), m_dlg->Canvas()->width());
  EXPECT_GE(m_dlg->ScrollArea()->viewport()->height(), m_dlg->Canvas()->height());
  // No minimise or maximise box; a close box and a title.
  const Qt::WindowFlags flags = m_dlg->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(m_dlg->windowIcon().isNull());

  // The page sits in the tab strip's client rectangle by the fixed offsets.
  const QRect strip = m_dlg->Tabs()->rect();
  EXPECT_EQ(m_page->parentWidget(), m_dlg->Tabs());
  EXPECT_EQ(m_page->geometry(),
            QRect(strip.x() + 4, strip.y() + 24, strip.width() - 8, strip.height() - 28));
  EXPECT_TRUE(m_page->isVisible());

  // Resizing lays nothing out again.
  const QRect before = m_dlg->Controls().Control(kIdWrite)->geometry();
  m_dlg->resize(m_dlg->size() + QSize(120, 80));
  EXPECT_EQ(m_dlg->Controls().Control(kIdWrite)->geometry(), before);

  // Labels 1078 and 1083 are one pixel smaller than the other labels.
  const int labelPixels =
      QFontInfo(m_page->Controls().Control(ModeLabelId(kCircleSlot))->font()).pixelSize();
  for (int id : {kIdModeLabelCross, kIdModeLabelSquare})
    EXPECT_EQ(QFontInfo(m_page->Controls().Control(id)->font()).pixelSize(), labelPixels - 1) << id;
}

// What the twelve mode labels read in each mode, in the order of kModeLabelTable; any other mode
// reads as mode 0.
TEST_F(WindowLayoutTest, ModeLabelsReadAsEachModeNamesThem) {
  const struct {
    int mode;
    std::array<const char*, 12> texts;
  } kCases[] = {
      {0, {"×", "○-1", "○-2", "□", "△", "L2", "R2", "L1", "R1", "Start", "Select", ""}},
      {1, {"×", "○-1", "○-2", "□", "△", "L1", "R1", "L2", "R2", "OPTION", "SHARE", "タッチパッド"}},
      {2, {"A", "B", "B2", "X", "Y", "LB", "RB", "LT", "RT", "Start", "Back", ""}},
      {3, {"A", "B", "B2", "X", "Y", "LB", "RB", "LT", "RT", "Menu", "Share", ""}},
      {7, {"×", "○-1", "○-2", "□", "△", "L2", "R2", "L1", "R1", "Start", "Select", ""}},
  };
  for (const auto& [mode, texts] : kCases) {
    m_page->ApplyModeLabels(mode);
    for (std::size_t i = 0; i < kModeLabelTable.size(); ++i) {
      const int id = kModeLabelTable[i].labelId;
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " label " << id);
      const auto* label = qobject_cast<const QLabel*>(m_page->Controls().Control(id));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString::fromUtf8(texts[i]));
    }
  }
}

TEST(AppIconTest, ShipsEverySizeDrawn) {
  const QIcon icon = AppIcon();
  for (int size : kAppIconSizes) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = PaintAppIcon(size);
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);                  // a rounded tile: corners clear
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);  // the middle drawn
    // The icon's own picture at that size is the drawing, asked for again or not.
    for (int ask = 0; ask < 2; ++ask)
      EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(image.format()), image);
  }
  // A size between those shipped is drawn at that size; a disabled one is still a picture.
  EXPECT_EQ(icon.pixmap(40).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            PaintAppIcon(40));
  EXPECT_EQ(icon.pixmap(32, QIcon::Disabled).size(), QSize(32, 32));
  EXPECT_NE(icon.pixmap(32, QIcon::Disabled).toImage(), icon.pixmap(32).toImage());
}

// A strip let in at x moves what starts at or right of x and widens what spans it.
TEST(WideningTest, MovesWhatIsRightOfAStripAndWidensWhatSpansIt) {
  const std::vector<Widening> strips = MergeWidenings({{100, 10}, {50, 5}, {101, 3}, {200, 7}});
  ASSERT_EQ(strips, (std::vector<Widening>{{50, 5}, {100, 10}, {200, 7}}));  // 100 and 101 are one
  const struct {
    QRect rect;
    QRect expected;
  } kCases[] = {
      {{10, 0, 40, 5}, {10, 0, 45, 5}},      // ends at the first strip: its own, it grows
      {{10, 0, 30, 5}, {10, 0, 30, 5}},      // wholly left of every strip
      {{50, 0, 10, 5}, {55, 0, 10, 5}},      // starts at a strip: moves
      {{60, 0, 200, 5}, {65, 0, 217, 5}},    // spans two strips
      {{300, 9, 20, 5}, {322, 9, 20, 5}},    // right of all: moves by all, keeps its y
      {{0, 0, 505, 305}, {0, 0, 527, 305}},  // the dialog: grows by all
  };
  for (const auto& [rect, expected] : kCases) {
    SCOPED_TRACE(testing::Message() << rect.x() << "+" << rect.width());
    EXPECT_EQ(Widened(rect, strips), expected);
  }
  EXPECT_EQ(TotalExtra(strips), 22);
}

// Clipped text is the fault that dialog units cannot show: every text a control can show is
// measured against the room the style gives it, in each language, with the real fonts. CTest
// runs these again at 1.5 and 2 times (QT_SCALE_FACTOR).
class TextFitTest : public MainWindowTest, public testing::WithParamInterface<UiLanguage> {
 protected:
  void SetUp() override {
    m_language.emplace(GetParam());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    m_language.reset();
  }

  // Checks every text of `texts` against `control`; `what` names it in a failure.
  static void ExpectFits(const BuiltControl& control, const QStringList& texts) {
    const QWidget* widget = control.widget;
    const QFontMetrics metrics = widget->fontMetrics();
    const QStyle* style = widget->style();
    for (const QString& text : texts) {
      if (text.trimmed().isEmpty())
        continue;
      SCOPED_TRACE(testing::Message() << "id " << control.row->id << " \"" << text.toStdString()
                                      << "\" in " << widget->width() << " px");
      switch (control.row->kind) {
        case ControlKind::Label: {
          const QStringList lines = text.split(QLatin1Char('\n'));
          for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line) + kLabelTextGap, widget->width());
          EXPECT_LE(lines.size() * metrics.height(), std::max(widget->height(), metrics.height()));
          break;
        }
        case ControlKind::PushButton: {
          QStyleOptionButton option;
          option.initFrom(widget);
          option.text = text;
          const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, widget);
          EXPECT_LE(metrics.horizontalAdvance(text), room.width());
          EXPECT_LE(metrics.height(), widget->height());
          break;
        }
        case ControlKind::DropDownList: {
          QStyleOptionComboBox option;
          option.initFrom(widget);
          const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, widget);
          EXPECT_LE(metrics.horizontalAdvance(text), room.width());
          break;
        }
        case ControlKind::GroupBox: {
          // Each part of the caption between the frame's corners, the two parts apart.
          const GroupBox::CaptionParts parts = GroupBox::SplitCaption(text);
          const int left = GroupBox::kCaptionIndent + metrics.horizontalAdvance(parts.left);
          const int rightStart =
              widget->width() - GroupBox::kCaptionIndent - metrics.horizontalAdvance(parts.right);
          EXPECT_LE(left + (parts.right.isEmpty() ? 0 : GroupBox::kCaptionPartsGap), rightStart);
          break;
        }
        default:
          break;
      }
    }
  }

  std::optional<LanguageScope> m_language;
};

TEST_P(TextFitTest, EveryTextFitsItsControl) {
  ASSERT_TRUE(m_language->Complete() || GetParam() == UiLanguage::Japanese);
  for (const BuiltControl& control : m_dlg->Controls().Controls())
    ExpectFits(control, ShownTexts(control));
  AboutDialog about;
  for (const BuiltControl& control : about.Controls().Controls())
    ExpectFits(control, ShownTexts(control));

  // On the page: what it shows now, each mode's labels, and every key name and the armed text
  // on every assignment button.
  QStringList buttonTexts{Tr(kArmedButtonText)};
  for (const auto& row : KeyCodeTable())
    buttonTexts << DisplayKeyName(static_cast<Byte>(row.keyCode));
  for (const BuiltControl& control : m_page->Controls().Controls()) {
    QStringList texts = ShownTexts(control);
    for (const auto& row : kModeLabelTable)
      if (row.labelId == control.row->id)
        for (int mode = 0; mode < kModeCount; ++mode)
          texts << Tr(SlotLabel(row.slot, mode));
    if (control.row->kind == ControlKind::PushButton && control.row->caption.empty())
      texts << buttonTexts;
    ExpectFits(control, texts);
  }
  // The two one-pixel-smaller labels are still measured in their own font: they hold the
  // longest mode labels of group 1.
  EXPECT_EQ(QFontInfo(m_page->Controls().Control(1078)->font()).pixelSize(),
            QFontInfo(m_page->font()).pixelSize() - 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
                         testing::Values(UiLanguage::Japanese, UiLanguage::English),
                         [](const testing::TestParamInfo<UiLanguage>& info) {
                           return info.param == UiLanguage::Japanese ? std::string("Japanese")
                                                                     : std::string("English");
                         });

}  // namespace
}  // namespace quenvar::test

/*
 * Builds the strip under the mapping page: the tester's switch, two menu buttons for the cheat
 * sheet, the tester's text line and the controller picture. The tester's changed signal runs one
 * handler, which brings the line, the keyboard focus and the highlight over the page into step
 * with it. Print and Export read the page's editor when they run, after the user has chosen a
 * printer or a file, so they take the profile and mode current at that moment. Cancelling ends
 * either one silently, while a failure goes to the message presenter.
 */
#include "ui/ControllerPanel.h"

#include <vector>

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "picture/CheatSheet.h"
#include "ui/ControllerView.h"
#include "ui/KeyTesterMode.h"
#include "ui/MappingPage.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

constexpr int kMargin = 6;
constexpr int kRowHeight = 28;          // the buttons' row
constexpr int kLineHeight = 20;         // the tester's line
constexpr double kPictureAspect = 0.5;  // the picture, fitted at its own aspect inside

struct ExportFilter {
  const char* text;
  const char* suffix;
  SheetFormat format;
  SheetPaper paper;
};
// The order matters: AskTarget preselects row 0 or 1, so the A4 row must come first and the Letter
// row second. Rows that share a suffix must share a format, because FormatOfPath stops at the
// first match.
constexpr ExportFilter kExportFilters[] = {
    {"PDF A4 (*.pdf)", "pdf", SheetFormat::Pdf, SheetPaper::A4},
    {"PDF Letter (*.pdf)", "pdf", SheetFormat::Pdf, SheetPaper::Letter},
    {"PNG A4 (*.png)", "png", SheetFormat::Png, SheetPaper::A4},
    {"PNG Letter (*.png)", "png", SheetFormat::Png, SheetPaper::Letter},
    {"SVG A4 (*.svg)", "svg", SheetFormat::Svg, SheetPaper::A4},
    {"SVG Letter (*.svg)", "svg", SheetFormat::Svg, SheetPaper::Letter},
};

std::optional<SheetFormat> FormatOfPath(const QString& path) {
  // Takes what follows the last dot, in lower case: "sheet.v2.PNG" gives "png" and so Png, while
  // "sheet.v2" gives "v2", which matches no row and returns none.
  const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
  for (const ExportFilter& filter : kExportFilters)
    if (suffix == QLatin1String(filter.suffix))
      return filter.format;
  return std::nullopt;
}

}  // namespace

ControllerPanel::ControllerPanel(MappingPage& page, MessagePresenter& messages,
                                 QueuedButtonSource* fallback, std::function<QString()> source,
                                 bool tickTimer, QWidget* parent)
    : QWidget(parent), m_page(page), m_messages(messages), m_source(std::move(source)) {
  // Made before the view and the highlight, which both keep a reference to it.
  m_tester = new KeyTesterMode(page, fallback, tickTimer, this);
  m_tester->SetToggleKey(QKeySequence(kTestShortcut));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  column->addLayout(row);

  // The button and the View menu's entry both switch the tester; the entry holds the shortcut.
  m_testButton = new QPushButton(Tr(kTestButtonText), this);
  m_testButton->setCheckable(true);
  // The window is a dialog: a button that may be its default is drawn as if it had the focus.
  m_testButton->setAutoDefault(false);
  m_testButton->setToolTip(QKeySequence(kTestShortcut).toString(QKeySequence::NativeText));
  row->addWidget(m_testButton);
  // The two connections form a loop that ends by itself: setChecked with the state the button
  // already has emits no toggled signal. The tester can thus be switched from elsewhere and the
  // button follows.
  connect(m_testButton, &QPushButton::toggled, m_tester, &KeyTesterMode::SetActive);
  connect(m_tester, &KeyTesterMode::activeChanged, m_testButton, &QPushButton::setChecked);

  // Makes a button that only opens a menu; its two entries call `run` with false for the shown
  // profile and true for all. The menu is a child of the button because setMenu does not take
  // ownership.
  const auto sheetButton = [this, row](std::string_view text, void (ControllerPanel::*run)(bool)) {
    auto* button = new QPushButton(Tr(text), this);
    button->setAutoDefault(false);
    auto* menu = new QMenu(button);
    connect(menu->addAction(Tr(kSheetShownProfileText)), &QAction::triggered, this,
            [this, run] { (this->*run)(false); });
    connect(menu->addAction(Tr(kSheetAllProfilesText)), &QAction::triggered, this,
            [this, run] { (this->*run)(true); });
    button->setMenu(menu);
    row->addWidget(button);
  };
  sheetButton(kPrintButtonText, &ControllerPanel::Print);
  sheetButton(kExportButtonText, &ControllerPanel::Export);
  row->addStretch(1);

  m_line = new QLabel(this);
  // The tester puts the focus here while it runs, so that a screen reader reads the line.
  m_line->setFocusPolicy(Qt::NoFocus);
  m_line->setForegroundRole(QPalette::Text);
  m_line->setMinimumHeight(kLineHeight);
  column->addWidget(m_line);

  m_view = new ControllerView(page, *m_tester, this);
  m_view->setAccessibleName(Tr(kControllerCaption));
  column->addWidget(m_view, 1);
  m_tester->SetPictureWidget(m_view);

  // A sibling of the page, not a child of this panel, so the page's geometry can be used for it
  // unchanged. Its owner is therefore the page's parent.
  m_highlight = new SlotHighlight(page, *m_tester, page.parentWidget());
  m_highlight->hide();
  connect(m_tester, &KeyTesterMode::changed, this, &ControllerPanel::OnTesterChanged);
  // Run once by hand, so that the line and the highlight match the tester before its first signal.
  OnTesterChanged();
}

ControllerPanel::~ControllerPanel() = default;

int ControllerPanel::HeightForWidth(int width) {
  // The 4 is the column's spacing of 2, once between the buttons and the line and once between the
  // line and the picture. A width of 612 gives 12 + 28 + 20 + 4 + 600 * 0.5 = 364.
  return 2 * kMargin + kRowHeight + kLineHeight + 4 +
         static_cast<int>((width - 2 * kMargin) * kPictureAspect);
}

void ControllerPanel::OnTesterChanged() {
  const bool active = m_tester->IsActive();
  m_line->setText(active ? m_tester->Line() : QString());
  m_line->setAccessibleName(active ? m_tester->Line(true) : QString());
  // A stop of the focus chain only while it has something to say.
  m_line->setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
  if (active) {
    // Taken again at each change, since the page may have been moved or resized after the last
    // one.
    m_highlight->setGeometry(m_page.geometry());
    m_highlight->raise();
    m_highlight->show();
    // Changes come repeatedly while the tester runs; the focus is moved only if it is elsewhere.
    if (!m_line->hasFocus())
      m_line->setFocus(Qt::OtherFocusReason);
  } else {
    m_highlight->hide();
  }
  m_highlight->update();
  // A screen reader speaks the focused line's new name.
  QAccessibleEvent event(m_line, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void ControllerPanel::Print(bool allProfiles) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                          ? QPageSize(QPageSize::Letter)
                          : QPageSize(QPageSize::A4));
  // The painter's origin is then the corner of the paper rather than of the printable area.
  printer.setFullPage(true);
  if (choosePrinter) {
    if (!choosePrinter(printer))
      return;
  } else {
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() != QDialog::Accepted)
      return;
  }
  const ProfileEditor& editor = m_page.Editor();
  // Tabs count from 0: all of them up to kProfileCount - 1, or just the shown one.
  std::vector<int> tabs;
  for (int tab = 0; tab < kProfileCount; ++tab)
    if (allProfiles || tab == editor.Tab())
      tabs.push_back(tab);
  // An empty std::function throws when called, so without a source the heading's file name is an
  // empty string.
  if (!PaintSheetPages(printer, editor.Set(), editor.Mode(), tabs,
                       m_source ? m_source() : QString()))
    m_messages.Show(window(), Tr(kPrintFailedText), TrCaption(kSheetCaption));
}

std::optional<SheetTarget> ControllerPanel::AskTarget() {
  if (chooseTarget)
    return chooseTarget();
  QStringList filters;
  for (const ExportFilter& filter : kExportFilters)
    filters << QLatin1String(filter.text);
  // Letter where the locale measures in inches, A4 elsewhere.
  QString selected = filters[QLocale().measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0];
  // The dialog writes the filter the user ended on back into `selected`, which is how the paper is
  // learned: the path alone cannot tell A4 from Letter.
  QString path = QFileDialog::getSaveFileName(window(), Tr(kExportButtonText), QString(),
                                              filters.join(QStringLiteral(";;")), &selected);
  if (path.isEmpty())
    return std::nullopt;
  // The first row stands if the dialog returns a filter text that matches none of them.
  const ExportFilter* chosen = &kExportFilters[0];
  for (const ExportFilter& filter : kExportFilters)
    if (selected == QLatin1String(filter.text))
      chosen = &filter;
  // A known suffix typed by the user decides the format, and the filter then gives only the paper.
  // With "PNG Letter" chosen, "a.svg" stays an SVG on Letter, while "a" becomes "a.png".
  if (!FormatOfPath(path))
    path += QLatin1Char('.') + QLatin1String(chosen->suffix);
  return SheetTarget{path, chosen->paper};
}

void ControllerPanel::Export(bool allProfiles) {
  const std::optional<SheetTarget> target = AskTarget();
  if (!target)
    return;
  const ProfileEditor& editor = m_page.Editor();
  SheetRequest request;
  request.mode = editor.Mode();
  // Left at the request's default when every profile is wanted.
  if (!allProfiles)
    request.profile = editor.Tab();
  // A path from the file dialog has a known suffix by now, so the fallback to PDF serves only
  // paths given by `chooseTarget`.
  request.format = FormatOfPath(target->path).value_or(SheetFormat::Pdf);
  request.paper = target->paper;
  request.source = (m_source ? m_source() : QString()).toStdString();
  const SheetResult sheet = RenderSheet(editor.Set(), request);
  // Holds the renderer's reason at first; if rendering worked but saving did not, the file's error
  // replaces it below.
  QString reason = QString::fromStdString(sheet.reason);
  if (sheet.ok) {
    // Replaced whole or not at all.
    QSaveFile file(target->path);
    // The bytes go to a temporary file that takes the target's place only in commit(). After a
    // short write commit() is skipped, and an existing file keeps its old content.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(sheet.bytes.data(), static_cast<qint64>(sheet.bytes.size())) ==
            static_cast<qint64>(sheet.bytes.size()) &&
        file.commit())
      return;
    reason = file.errorString();
  }
  m_messages.Show(window(), Tr(kExportFailedText).arg(target->path), TrCaption(kSheetCaption),
                  reason);
}

}  // namespace quenvar

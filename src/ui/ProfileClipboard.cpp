#include "ui/ProfileClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTabBar>

#include "editing/ProfileEditor.h"
#include "exchange/ProfileJson.h"
#include "exchange/ProfilePaste.h"
#include "ui/QtText.h"
#include "ui/TabStrip.h"
#include "ui/UiServices.h"

namespace quenvar {
namespace {

// A refused paste of a text that is not a profile: what happened, which field is at fault, and
// the reader's own words (English, as the command-line tool prints them) as details. The first
// line is kPasteNotProfileText.
constexpr std::string_view kPasteBadFieldText = QT_TRANSLATE_NOOP(
    "Quenvar",
    "クリップボードの内容はプロファイルとして読めません。\n項目 %1 の内容が正しくありません。\n\n"
    "詳細: %2");
constexpr std::string_view kPasteBadDocumentText =
    QT_TRANSLATE_NOOP("Quenvar",
                      "クリップボードの内容はプロファイルとして読めません。\n"
                      "テキスト全体がプロファイルのJSONになっていません。\n\n詳細: %1");

QString RefusalText(const PastedProfile& pasted) {
  if (pasted.field.empty())
    return Tr(pasted.text);
  const QString details = Utf8(pasted.field) + QLatin1Char(' ') + Utf8(pasted.problem);
  if (pasted.field == kWholeDocumentField)
    return Tr(kPasteBadDocumentText).arg(details);
  return Tr(kPasteBadFieldText).arg(Utf8(pasted.field), details);
}

}  // namespace

ProfileClipboard::ProfileClipboard(TabStrip& strip, ProfileEditor& editor,
                                   MessagePresenter& messages, QWidget& owner)
    : m_strip(strip), m_editor(editor), m_messages(messages), m_owner(owner) {
  // The entries, top to bottom; each acts on the tab the menu was shown for.
  m_menu = new QMenu(&m_owner);
  const auto entry = [this](std::string_view text, void (ProfileClipboard::*operation)(int)) {
    QAction* action = m_menu->addAction(Tr(text));
    QObject::connect(action, &QAction::triggered, m_menu,
                     [this, operation] { (this->*operation)(m_menuTab); });
  };
  entry(kCopyProfileMenuText, &ProfileClipboard::CopyProfile);
  entry(kPasteProfileMenuText, &ProfileClipboard::PasteProfile);
  m_menu->addSeparator();
  entry(kRestoreDefaultMenuText, &ProfileClipboard::RestoreDefault);
  // The menu is the connection's context: the requests stop with it.
  QObject::connect(&m_strip, &TabStrip::TabMenuRequested, m_menu,
                   [this](int tab, QPoint globalPos) { ShowTabMenu(tab, globalPos); });
}

ProfileClipboard::~ProfileClipboard() {
  delete m_menu;
}

void ProfileClipboard::ShowTabMenu(int tab, QPoint globalPos) {
  m_menuTab = tab;
  m_menu->popup(globalPos);
}

void ProfileClipboard::CopyProfile(int tab) {
  if (tab < 0 || tab >= kProfileCount)
    return;
  const std::string text = ExportProfileRecordJson(m_editor.Set(), m_editor.Mode(), tab);
  QGuiApplication::clipboard()->setText(Utf8(text));
}

void ProfileClipboard::PasteProfile(int tab) {
  const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
  const PastedProfile pasted = ReadPastedProfile(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())), tab);
  if (!pasted.record) {
    m_messages.Show(&m_owner, RefusalText(pasted), TrCaption(pasted.caption));
    return;
  }
  SelectTab(tab);
  m_editor.ReplaceCurrentRecord(
      ConstProfileRecord(std::span<const Byte, kRecordSize>(*pasted.record)));
}

void ProfileClipboard::RestoreDefault(int tab) {
  if (tab < 0 || tab >= kProfileCount)
    return;
  SelectTab(tab);
  m_editor.RestoreDefaultProfile();
}

void ProfileClipboard::SelectTab(int tab) {
  // Through the header, whose change the main window hands to the editor: header and page
  // show the same profile afterwards.
  m_strip.Bar()->setCurrentIndex(tab);
}

}  // namespace quenvar

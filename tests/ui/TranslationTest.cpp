// The windows' two languages: which one is chosen, that English leaves no Japanese word behind,
// and that Qt's own texts follow the window's language.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "UiTestSupport.h"
#include "adaptor/GuardedWrite.h"
#include "exchange/ProfilePaste.h"
#include "ui/GroupBox.h"
#include "ui/KeyNames.h"
#include "ui/KeyUsageTooltips.h"
#include "ui/ProfileClipboard.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

TEST(LanguageChoiceTest, OptionThenLanguageVariableThenLocale) {
  constexpr auto ja = UiLanguage::Japanese;
  constexpr auto en = UiLanguage::English;
  const struct Case {
    std::optional<UiLanguage> option;
    const char* language;  // LANGUAGE, or null when unset
    const char* locale;    // QLocale::system().name()
    UiLanguage expected;
  } kCases[] = {
      {std::nullopt, nullptr, "ja_JP", ja},
      {std::nullopt, nullptr, "en_US", en},
      {std::nullopt, nullptr, "de_DE", en},  // neither: English, which more people read
      {std::nullopt, nullptr, "C", en},
      {std::nullopt, "", "ja_JP", ja},                // an empty LANGUAGE says nothing
      {std::nullopt, "en_GB:ja", "ja_JP", en},        // LANGUAGE before the locale
      {std::nullopt, "de:ja_JP.UTF-8", "en_US", ja},  // its first entry we speak
      {std::nullopt, "de:fr", "ja_JP", ja},           // none we speak: the locale
      {en, "ja", "ja_JP", en},                        // --lang before everything
      {ja, nullptr, "en_US", ja},
  };
  for (const auto& [option, language, locale, expected] : kCases) {
    SCOPED_TRACE(testing::Message() << (language ? language : "(unset)") << " " << locale);
    EXPECT_EQ(ChooseLanguage(option, language, QString::fromLatin1(locale)), expected);
  }
  EXPECT_EQ(LanguageNamed("ja"), ja);
  EXPECT_EQ(LanguageNamed("en-GB"), en);
  EXPECT_EQ(LanguageNamed("english"), std::nullopt);
  EXPECT_EQ(LanguageNamed(""), std::nullopt);
}

// A character of the Japanese scripts: kana, kanji, the ideographic space and full-width forms.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

// Every text a window shows: captions, labels, buttons, selector items, tooltips, the title.
QStringList ShownTexts(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
      texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
      texts << button->text();
    if (const auto* group = dynamic_cast<const GroupBox*>(widget))
      texts << group->Caption();
    if (const auto* list = qobject_cast<const QComboBox*>(widget))
      for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    texts << widget->toolTip();
  }
  return texts;
}

class EnglishWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    m_language.emplace(UiLanguage::English);
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    m_language.reset();
  }
  std::optional<LanguageScope> m_language;
};

TEST_F(EnglishWindowTest, NoJapaneseWordIsLeft) {
  ASSERT_TRUE(m_language->Complete());
  // Every mode's labels, a key-usage tooltip and an armed button are looked at too.
  for (int mode = 0; mode < kModeCount; ++mode) {
    m_page->ApplyModeLabels(mode);
    for (const QString& text : ShownTexts(m_dlg.get()))
      EXPECT_FALSE(HasJapanese(text)) << "mode " << mode << ": " << text.toStdString();
  }
  EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("Quenvar Settings Editor V1.03"));
  EXPECT_EQ(m_page->AssignmentButton(12)->text(), QStringLiteral("Space"));  // "スペース"
  m_dlg->Tabs()->Bar()->setCurrentIndex(1);  // F2: F1 cannot be armed
  Arm(kTouchPadSlot - 1);
  EXPECT_EQ(m_page->AssignmentButton(kTouchPadSlot - 1)->text(), QStringLiteral("Press a key"));
  // The key-usage tooltips name keys and labels in English too.
  for (int mode = 0; mode < kModeCount; ++mode)
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const QString tip = KeyUsageTooltip(Editor().Set().BlockBytes(mode), mode, 1, slot);
      EXPECT_FALSE(HasJapanese(tip)) << tip.toStdString();
    }
  // Every key name that is a word has its English.
  for (std::string_view name : kTranslatedKeyNames)
    EXPECT_FALSE(HasJapanese(Tr(name))) << std::string(name);
  // The menus and the boxes' texts.
  for (std::string_view text : {kUndoMenuText, kRedoMenuText, kAboutMenuText, kCopyProfileMenuText,
                                kPasteProfileMenuText, kRestoreDefaultMenuText, kArmF1Text,
                                kPasteEmptyText, kReadDoneText, kWriteDoneText, kResetDoneText})
    EXPECT_FALSE(HasJapanese(Tr(text))) << std::string(text);
  for (std::string_view caption : {kArmF1Caption, kReadDoneCaption, kWriteDoneCaption})
    EXPECT_FALSE(HasJapanese(TrCaption(caption))) << std::string(caption);
}

TEST_F(EnglishWindowTest, RefusalsSpeakEnglishAndKeepTheReadersWords) {
  ClickOn(m_page->AssignmentButton(12));  // F1 is locked
  ASSERT_FALSE(m_messages.m_shown.empty());
  EXPECT_EQ(m_messages.m_shown.back().text,
            QStringLiteral("Profile F1 cannot be changed.\nF1 is the adaptor's fixed profile: "
                           "choose F2–F12, click an input, press a key."));
  EXPECT_EQ(m_messages.m_shown.back().caption, QStringLiteral("Error"));

  QGuiApplication::clipboard()->setText(QStringLiteral("{\"format\": 7}"));
  m_dlg->Clipboard().PasteProfile(3);
  const QString text = m_messages.m_shown.back().text;
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("The clipboard does not hold a profile.\n"
                                     "The field format is not valid.\n\nDetails: format ")))
      << text.toStdString();
}

// A failed write's message is one text with the failure and the backup's path in it: all of it
// in English, and the path kept as it is.
TEST_F(EnglishWindowTest, AFailedWriteSpeaksEnglishAndNamesItsBackup) {
  GuardedWriteResult result;
  result.failedAt = GuardedStep::Write;
  result.outcome = DeviceOutcome::VerifyFailed;
  result.readBackDone = true;
  result.readBackMatches = false;
  result.backup.path = "/home/someone/backups/2026-12-16T12-00-05 before writing PS3.hsp";
  const DeviceMessage message = GuardedWriteFailureMessage(result);
  const QString shown = TrMessageText(message);
  EXPECT_FALSE(HasJapanese(shown)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(
      QStringLiteral("\n/home/someone/backups/2026-12-16T12-00-05 before writing PS3.hsp\n")))
      << shown.toStdString();
  EXPECT_FALSE(HasJapanese(TrCaption(kReadBackFailedCaption)));
  // A message without placeholders is looked up as a whole.
  EXPECT_EQ(TrMessageText({kBackupNotKeptText, {}, kDeviceErrorCaption, {}}),
            Tr(kBackupNotKeptText));
  EXPECT_FALSE(HasJapanese(Tr(kBackupNotKeptText)));
}

// The platform's box keeps the fixed text and puts the reason behind its details button, whose
// words are Qt's own in the window's language; a message without a reason has no such button.
TEST(MessageBoxDetailsTest, TheReasonIsBehindQtsOwnDetailsButton) {
  struct Case {
    UiLanguage language;
    QString details;
  };
  const Case kCases[] = {
      {UiLanguage::English, QStringLiteral("LIBUSB_ERROR_TIMEOUT")},
      {UiLanguage::Japanese, QStringLiteral("LIBUSB_ERROR_TIMEOUT")},
      {UiLanguage::English, QString()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.details.toStdString() + (c.language == UiLanguage::English ? " en" : " ja"));
    const LanguageScope language(c.language);
    QString text;
    QString detailed;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr)
        return;
      text = box->text();
      detailed = box->detailedText();
      for (const QAbstractButton* button : box->findChildren<QAbstractButton*>())
        buttons << button->text();
      box->accept();
    });
    QtMessagePresenter().Show(nullptr, QStringLiteral("Read Profile error!"),
                              QStringLiteral("Error"), c.details);
    EXPECT_EQ(text, QStringLiteral("Read Profile error!"));
    EXPECT_EQ(detailed, c.details);
    const QString detailsButton = QCoreApplication::translate("QMessageBox", "Show Details...");
    EXPECT_EQ(buttons.contains(detailsButton), !c.details.isEmpty())
        << buttons.join(u'|').toStdString();
    if (c.language == UiLanguage::Japanese && language.Complete()) {
      EXPECT_TRUE(HasJapanese(detailsButton)) << detailsButton.toStdString();
    }
  }
}

// Japanese is the texts' own language: its translation changes nothing, and Qt's standard
// buttons and file dialogs speak it too.
TEST(JapaneseTranslationTest, KeepsTheTextsAndBringsQtsOwn) {
  const LanguageScope japanese(UiLanguage::Japanese);
  EXPECT_EQ(Tr(kMainTemplate.title), Utf8(kMainTemplate.title));
  EXPECT_EQ(Tr(kProfileFileFilter), Utf8(kProfileFileFilter));
  if (!japanese.Complete())
    GTEST_SKIP() << "Qt's Japanese translation (qt6-translations-l10n) is not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace quenvar::test

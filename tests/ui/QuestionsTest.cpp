// The questions before work is lost, through the real window: "開く", "読み込み" and "リセット"
// ask while there are unsaved edits, "リセット" asks in any case and names the mode, an answer
// of cancel leaves the profiles and the adaptor as they were, and a Read or Reset that goes on is
// one step. The platform's own boxes, with their texts and buttons, in both languages. The note
// after a file that holds values the editor never writes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/DialogTemplates.h"
#include "ui/QtText.h"
#include "ui/SaveQuestion.h"

namespace quenvar::test {
namespace {

class QuestionsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_dlg->Poll();  // the adaptor is found
    ASSERT_TRUE(m_dlg->Controls().Control(kIdRead)->isEnabled());
  }
  QString WriteFile(const char* name, const ProfileSet& set, std::size_t size = kSetSize) {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
      out.put(static_cast<char>(i < kSetSize ? set.bytes[i] : Byte{0x89}));
    return path;
  }
  // An unsaved edit: F3 emptied by "クリア".
  void Edit() {
    ClickTab(2);
    ClickOn(m_page->Controls().Control(kClearButtonId));
    ASSERT_TRUE(m_dlg->isWindowModified());
  }
  QTemporaryDir m_dir;
};

// Each of the three buttons with each answer: cancel changes nothing and sends the adaptor not
// one report; "don't save" goes on; "save" saves first and goes on only when that worked.
TEST_F(QuestionsTest, OpenReadAndResetAskWhileEditsAreUnsaved) {
  ModeBlock inAdaptor = DefaultModeBlock(0);
  ProfileRecord(inAdaptor.Record(5)).setDeadZone(40);
  m_adaptor.SetArea(0, inAdaptor);
  ProfileSet file = DefaultProfileSet();
  file.Record(0, 6).setDeadZone(35);
  const QString filePath = WriteFile("file.hsp", file);

  struct Case {
    const char* what;
    int button;
    SaveAnswer answer;
    const char* saveAs;  // the name the save dialog is answered with; nullptr: cancelled
    bool goesOn;
  };
  const Case kCases[] = {
      {"open, cancel", kIdOpen, SaveAnswer::Cancel, nullptr, false},
      {"open, don't save", kIdOpen, SaveAnswer::DontSave, nullptr, true},
      {"open, save", kIdOpen, SaveAnswer::Save, "saved-open", true},
      {"open, save cancelled", kIdOpen, SaveAnswer::Save, nullptr, false},
      {"read, cancel", kIdRead, SaveAnswer::Cancel, nullptr, false},
      {"read, don't save", kIdRead, SaveAnswer::DontSave, nullptr, true},
      {"read, save", kIdRead, SaveAnswer::Save, "saved-read", true},
      {"reset, cancel", kIdReset, SaveAnswer::Cancel, nullptr, false},
      {"reset, don't save", kIdReset, SaveAnswer::DontSave, nullptr, true},
      {"reset, save cancelled", kIdReset, SaveAnswer::Save, nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the factory set with one unsaved edit and no file.
    m_adaptor.SetArea(0, inAdaptor);
    Editor().ReplaceSet(DefaultProfileSet());
    m_dlg->Files().RestoreDocument({});
    m_page->Session().MarkSynced();
    Edit();
    const ProfileSet edited = Editor().Set();
    const auto flash = m_adaptor.FlashImage();
    m_adaptor.ResetTranscript();
    m_messages.m_shown.clear();
    m_question.m_asked = 0;
    m_question.m_answer = c.answer;
    m_files.m_answers.clear();
    m_files.m_asked = 0;
    if (c.answer == SaveAnswer::Save)
      m_files.m_answers.push_back(
          c.saveAs != nullptr ? m_dir.filePath(QString::fromLatin1(c.saveAs)) : QString());
    if (c.button == kIdOpen)
      m_files.m_answers.push_back(filePath);

    ClickOn(m_dlg->Controls().Control(c.button));
    EXPECT_EQ(m_question.m_asked, 1);
    if (c.saveAs != nullptr) {
      const QString saved = m_dir.filePath(QString::fromLatin1(c.saveAs) + QStringLiteral(".hsp"));
      QFile written(saved);
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      EXPECT_EQ(written.readAll(),
                QByteArray(reinterpret_cast<const char*>(edited.bytes.data()), kSetSize));
    }
    if (!c.goesOn) {
      EXPECT_EQ(Editor().Set(), edited);
      EXPECT_TRUE(m_adaptor.Transcript().empty());
      EXPECT_EQ(m_adaptor.FlashImage(), flash);
      EXPECT_TRUE(m_messages.m_shown.empty());
      EXPECT_TRUE(m_dlg->isWindowModified());
      continue;
    }
    switch (c.button) {
      case kIdOpen:
        EXPECT_EQ(Editor().Set(), file);
        EXPECT_EQ(m_dlg->FileName(), filePath);
        break;
      case kIdRead:
        EXPECT_EQ(Editor().Set().Block(0), inAdaptor);
        break;
      case kIdReset:
        EXPECT_EQ(Editor().Set().Block(0), DefaultModeBlock(0));
        EXPECT_EQ(m_adaptor.Area(0), DefaultModeBlock(0));
        break;
    }
    // One step: undo gives the edits back.
    ASSERT_TRUE(m_dlg->Undo());
    EXPECT_EQ(Editor().Set(), edited);
  }
}

// Reset asks even without unsaved edits, naming the mode it puts back; cancel sends nothing.
TEST_F(QuestionsTest, ResetAsksInAnyCaseNamingTheMode) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    emit m_dlg->Controls().Get<QComboBox>(kIdModeSelector)->activated(mode);
    m_question.m_resetAsked = 0;
    m_question.m_asked = 0;
    m_question.m_confirmReset = false;
    m_adaptor.ResetTranscript();
    const ProfileSet before = Editor().Set();
    ClickOn(m_dlg->Controls().Control(kIdReset));
    EXPECT_EQ(m_question.m_resetAsked, 1);
    EXPECT_EQ(m_question.m_resetMode, Utf8(kModeItems[static_cast<std::size_t>(mode)]));
    EXPECT_EQ(m_question.m_asked, 0);  // nothing unsaved
    EXPECT_TRUE(m_adaptor.Transcript().empty());
    EXPECT_EQ(Editor().Set(), before);
    EXPECT_TRUE(m_messages.m_shown.empty());

    // The adaptor holds edits of its own, which the reset replaces.
    ModeBlock edited = DefaultModeBlock(mode);
    edited.Record(2).setKeyCode(12, 0x14);
    m_adaptor.SetArea(mode, edited);
    m_question.m_confirmReset = true;
    ClickOn(m_dlg->Controls().Control(kIdReset));
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    EXPECT_EQ(m_messages.m_shown[0].text, QStringLiteral("Quenvar内の設定をリセットしました。"));
    m_messages.m_shown.clear();
  }
}

// A renamed picture (its first byte 0x89, which the format takes) loads, and the note says how
// many values the editor would never write and in which profiles; a clean file has no note.
TEST_F(QuestionsTest, AFileWithValuesTheEditorNeverWritesLoadsWithANote) {
  ProfileSet picture;
  for (std::size_t i = 0; i < kSetSize; ++i)
    picture.bytes[i] = static_cast<Byte>((i * 37 + 0x89) & 0xFF);
  const QString path = WriteFile("picture.hsp", picture, 6000);
  const auto findings = CheckProfileSet(picture);
  ASSERT_FALSE(findings.empty());

  m_files.m_answers.push_back(path);
  ClickOn(m_dlg->Controls().Control(kIdOpen));
  EXPECT_EQ(Editor().Set(), picture);
  ASSERT_EQ(m_messages.m_shown.size(), 1u);
  const ShownMessage& note = m_messages.m_shown[0];
  EXPECT_EQ(note.caption, QStringLiteral("注意"));
  EXPECT_TRUE(note.text.contains(QStringLiteral(": %1 個、").arg(findings.size())))
      << note.text.toStdString();
  EXPECT_TRUE(note.text.contains(QStringLiteral("PS3 F1–F12; PS4 F1–F12; mode 2 F1–F12")))
      << note.text.toStdString();

  m_messages.m_shown.clear();
  m_files.m_answers.push_back(WriteFile("clean.hsp", DefaultProfileSet()));
  ClickOn(m_dlg->Controls().Control(kIdOpen));
  EXPECT_TRUE(m_messages.m_shown.empty());
}

// The platform's boxes themselves: their texts, their buttons, which button Enter presses, and
// what each answer returns, in both languages.
TEST(PlatformQuestionTest, TheBoxesTextsButtonsAndAnswers) {
  struct Case {
    UiLanguage language;
    const char* saveText;
    const char* resetText;
    QStringList saveButtons;
    QStringList resetButtons;
  };
  const Case kCases[] = {
      {UiLanguage::Japanese,
       "変更が保存されていません。保存しますか？",
       "Quenvar内の PS4 の設定（F1〜F12）を工場出荷時の設定に戻しますか？",
       {QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")},
       {QStringLiteral("リセット"), QStringLiteral("キャンセル")}},
      {UiLanguage::English,
       "Your changes have not been saved. Save them?",
       "Put the PS4 profiles (F1 to F12) in the Quenvar back to the factory settings?",
       {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")},
       {QStringLiteral("Reset"), QStringLiteral("Cancel")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    LanguageScope language(c.language);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Quenvar[*]"));
    owner.show();
    QtSaveQuestion question;
    // Answers the box that is up by the button at `index` (or by Enter when -1), after noting
    // what it shows.
    QString text;
    QStringList buttons;
    QString defaultButton;
    QString caption;
    const auto answerWith = [&](int index) {
      QTimer::singleShot(0, [&, index] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        buttons.clear();
        for (QAbstractButton* button : box->buttons())
          buttons << button->text();
        defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
        if (index < 0)
          QTest::keyClick(box, Qt::Key_Return);
        else
          box->buttons().at(index)->click();
      });
    };

    answerWith(-1);
    EXPECT_EQ(question.Ask(&owner), SaveAnswer::Save);  // Enter: the default, save
    EXPECT_EQ(text, QString::fromUtf8(c.saveText));
    EXPECT_EQ(caption, QStringLiteral("Quenvar"));
    EXPECT_EQ(QSet<QString>(buttons.begin(), buttons.end()),
              QSet<QString>(c.saveButtons.begin(), c.saveButtons.end()));
    // Each answer by its button; the box orders its buttons by the platform's rules, so they are
    // found by their text.
    const SaveAnswer kAnswers[] = {SaveAnswer::Save, SaveAnswer::DontSave, SaveAnswer::Cancel};
    for (int i = 0; i < 3; ++i) {
      const QStringList& shown = buttons;
      answerWith(static_cast<int>(shown.indexOf(c.saveButtons[i])));
      EXPECT_EQ(question.Ask(&owner), kAnswers[i]) << c.saveButtons[i].toStdString();
    }

    answerWith(-1);
    EXPECT_FALSE(question.ConfirmReset(&owner, QStringLiteral("PS4")));  // Enter: cancel
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.resetText))) << text.toStdString();
    EXPECT_EQ(defaultButton, c.resetButtons[1]);
    EXPECT_EQ(QSet<QString>(buttons.begin(), buttons.end()),
              QSet<QString>(c.resetButtons.begin(), c.resetButtons.end()));
    const QStringList shown = buttons;
    answerWith(static_cast<int>(shown.indexOf(c.resetButtons[0])));
    EXPECT_TRUE(question.ConfirmReset(&owner, QStringLiteral("PS4")));
  }
}

}  // namespace
}  // namespace quenvar::test

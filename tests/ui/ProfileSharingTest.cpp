// Sharing a profile from the window: the tab menu, copy and paste through the real clipboard
// (offscreen platform), and the assignment buttons' key-usage tooltips.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolTip>

#include <nlohmann/json.hpp>

#include "UiTestSupport.h"
#include "exchange/ProfileJson.h"
#include "exchange/ProfilePaste.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileCopy.h"
#include "profile/SlotLabels.h"
#include "ui/KeyUsageTooltips.h"
#include "ui/ProfileClipboard.h"
#include "ui/QtText.h"

namespace quenvar::test {
namespace {

constexpr Byte kCodeQ = 0x14;
constexpr Byte kCodeW = 0x1A;

class ProfileSharingTest : public MainWindowTest {
 protected:
  QTabBar* Bar() { return m_dlg->Tabs()->Bar(); }
  QComboBox* Modes() { return m_dlg->Controls().Get<QComboBox>(kIdModeSelector); }
  // Opens the menu of `tab` as the user does: the right button on its header.
  QMenu* OpenMenuByMouse(int tab) {
    QTest::mouseClick(Window(), Qt::RightButton, {},
                      Bar()->mapTo(m_dlg.get(), Bar()->tabRect(tab).center()));
    return m_dlg->Clipboard().OpenMenu();
  }
  // ... and with the menu key while the headers have the focus: the current tab's menu.
  QMenu* OpenMenuByKey() {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, Bar()->rect().center(),
                            Bar()->mapToGlobal(Bar()->rect().center()));
    QApplication::sendEvent(Bar(), &event);
    return m_dlg->Clipboard().OpenMenu();
  }
  // The entry of an open menu with `text`; the test fails when there is none.
  static QAction* Entry(QMenu* menu, std::string_view text) {
    for (QAction* action : menu->actions())
      if (action->text() == Utf8(text))
        return action;
    ADD_FAILURE() << "no entry " << text;
    return nullptr;
  }
  // Mode 0 or 1, through the selector as the user chooses them (2 and 3 have no item).
  void SelectMode(int mode) {
    ASSERT_LT(mode, Modes()->count());
    while (Editor().Mode() < mode)
      QTest::keyClick(Modes(), Qt::Key_Down);
    while (Editor().Mode() > mode)
      QTest::keyClick(Modes(), Qt::Key_Up);
    Ticks(1);
  }
  // Chooses an entry of `tab`'s menu as a click does: the menu closes, then the entry acts.
  void Choose(int tab, std::string_view entry) {
    QMenu* menu = OpenMenuByMouse(tab);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* action = Entry(menu, entry);
    menu->close();
    action->trigger();
  }
  static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
};

TEST_F(ProfileSharingTest, TabMenuHoldsThreeEntriesForTheTabAskedFor) {
  struct Case {
    const char* how;
    int tab;
    bool byKey;
  };
  const Case kCases[] = {{"right button on F5", 4, false}, {"menu key on F3", 2, true}};
  for (const auto& [how, tab, byKey] : kCases) {
    SCOPED_TRACE(how);
    if (byKey)
      ClickTab(tab);
    QMenu* menu = byKey ? OpenMenuByKey() : OpenMenuByMouse(tab);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{Utf8(kCopyProfileMenuText), Utf8(kPasteProfileMenuText),
                                  Utf8(kRestoreDefaultMenuText)}));
    // The menu is that tab's: its copy names the tab.
    Entry(menu, kCopyProfileMenuText)->trigger();
    menu->close();
    const auto doc = nlohmann::json::parse(ClipboardText().toStdString());
    EXPECT_EQ(doc["profile"], "F" + std::to_string(tab + 1));
  }
}

TEST_F(ProfileSharingTest, RestoreDefaultFromTheMenuSelectsThatTab) {
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 6).setKeyCode(3, kCodeW);
  set.Record(0, 6).setDeadZone(0);
  set.Record(0, 2).setKeyCode(3, kCodeW);
  Editor().ReplaceSet(set);

  Choose(6, kRestoreDefaultMenuText);
  EXPECT_EQ(Bar()->currentIndex(), 6);
  EXPECT_EQ(Editor().Tab(), 6);
  ProfileSet expected = set;
  std::ranges::copy(DefaultProfileSet().Record(0, 6).bytes(),
                    expected.Record(0, 6).bytes().begin());
  EXPECT_EQ(Editor().Set(), expected);  // F3 keeps its change
}

// PS4's F3, the touch pad holding a key, pasted onto PS3's F5: every byte arrives, the touch-pad
// slot too though PS3 has no touch pad; the tab is selected, the armed slot disarmed, and the
// page shows the pasted profile.
TEST_F(ProfileSharingTest, PasteAcrossModesCarriesTheWholeRecord) {
  SelectMode(1);
  ClickTab(2);
  ProfileSet set = Editor().Set();
  const ProfileRecord source = set.Record(1, 2);
  source.setKeyCode(kTouchPadSlot, kCodeQ);
  source.setTurbo(kTouchPadSlot, 2);
  source.setKeyCode(0, kCodeW);
  source.setDeadZone(45);
  Editor().ReplaceSet(set);
  Choose(2, kCopyProfileMenuText);

  SelectMode(0);
  ClickTab(1);
  Arm(5);
  const ProfileSet before = Editor().Set();
  Choose(4, kPasteProfileMenuText);
  Ticks(1);

  EXPECT_TRUE(m_messages.m_shown.empty());
  EXPECT_EQ(Bar()->currentIndex(), 4);
  EXPECT_EQ(Editor().Tab(), 4);
  EXPECT_EQ(Editor().ArmedSlot(), kNoSlot);
  ProfileSet expected = before;
  std::ranges::copy(set.Record(1, 2).bytes(), expected.Record(0, 4).bytes().begin());
  EXPECT_EQ(Editor().Set(), expected);
  EXPECT_EQ(m_page->AssignmentButton(0)->text(), QStringLiteral("W"));
  EXPECT_EQ(m_page->AssignmentButton(kTouchPadSlot)->text(), QString());  // no touch pad on PS3
}

TEST_F(ProfileSharingTest, RefusedPastesShowWhyAndChangeNothing) {
  const std::string profile = ExportProfileRecordJson(DefaultProfileSet(), 0, 3);
  nlohmann::json badDeadZone = nlohmann::json::parse(profile);
  badDeadZone["deadZone"] = 300;
  struct Case {
    const char* what;
    QString clipboard;
    int tab;
    QString text;     // the start of the box's text: what happened, and the field at fault
    QString details;  // the reader's own words, after it
    std::string_view caption;
  };
  const QString notProfile = Utf8(kPasteNotProfileText) + QLatin1Char('\n');
  const Case kCases[] = {
      {"onto F1", Utf8(profile), 0, Utf8(kCopyOntoF1Text), QString(), kCopyOntoF1Caption},
      {"a chat line", QStringLiteral("Q — F3: ○-1"), 3,
       notProfile + QStringLiteral("テキスト全体がプロファイルのJSONになっていません。"),
       QStringLiteral("\n\n詳細: (document) is not valid JSON"), kPasteRefusedCaption},
      {"a bad field", Utf8(badDeadZone.dump()), 3,
       notProfile + QStringLiteral("項目 deadZone の内容が正しくありません。"),
       QStringLiteral("\n\n詳細: deadZone must be a whole number"), kPasteRefusedCaption},
      {"nothing", QString(), 3, Utf8(kPasteEmptyText), QString(), kPasteRefusedCaption},
  };
  ClickTab(5);
  const ProfileSet before = Editor().Set();
  for (const auto& [what, clipboard, tab, text, details, caption] : kCases) {
    SCOPED_TRACE(what);
    QGuiApplication::clipboard()->setText(clipboard);
    m_messages.m_shown.clear();
    Choose(tab, kPasteProfileMenuText);
    ASSERT_EQ(m_messages.m_shown.size(), 1u);
    EXPECT_TRUE(m_messages.m_shown[0].text.startsWith(text))
        << m_messages.m_shown[0].text.toStdString();
    EXPECT_TRUE(m_messages.m_shown[0].text.contains(details))
        << m_messages.m_shown[0].text.toStdString();
    EXPECT_EQ(m_messages.m_shown[0].caption, Utf8(caption));
    EXPECT_EQ(Editor().Set(), before);
    EXPECT_EQ(Editor().Tab(), 5);  // a refused paste does not even select its tab
  }
}

// Mode 0: Q on F2's Select (slot 5), F3's ○-1 (13) and F7's △ (15); W on F2's touch pad in
// PS3 and PS4; F4's △ empty; nothing else uses Q or W.
class KeyUsageTooltipTest : public ProfileSharingTest {
 protected:
  void SetUp() override {
    ProfileSharingTest::SetUp();
    ProfileSet set = DefaultProfileSet();
    for (int mode = 0; mode < kModeCount; ++mode)
      for (int tab = 0; tab < kProfileCount; ++tab)
        for (int slot = 0; slot < kSlotCount; ++slot)
          if (const Byte code = set.Record(mode, tab).keyCode(slot);
              code == kCodeQ || code == kCodeW)
            set.Record(mode, tab).setKeyCode(slot, kNoKey);
    set.Record(0, 1).setKeyCode(5, kCodeQ);
    set.Record(0, 2).setKeyCode(13, kCodeQ);
    set.Record(0, 6).setKeyCode(15, kCodeQ);
    set.Record(0, 1).setKeyCode(kTouchPadSlot, kCodeW);
    set.Record(1, 1).setKeyCode(kTouchPadSlot, kCodeW);
    set.Record(0, 3).setKeyCode(15, kNoKey);
    Editor().ReplaceSet(set);
    ClickTab(1);
    Ticks(1);
  }
  // The tooltip as the pointer resting over `slot`'s button asks for it: the text shown, empty
  // when none is.
  QString Tip(int slot) {
    QToolTip::hideText();
    QWidget* button = m_page->AssignmentButton(slot);
    const QPoint centre = button->rect().center();
    // A button locked on F1 lets the pointer through to the page, which gets the request.
    QWidget* target = button->testAttribute(Qt::WA_TransparentForMouseEvents) ? m_page : button;
    QHelpEvent event(QEvent::ToolTip, button->mapTo(target, centre), button->mapToGlobal(centre));
    QApplication::sendEvent(target, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
};

TEST_F(KeyUsageTooltipTest, TooltipNamesTheKeyAndTheOtherProfilesOfTheMode) {
  struct Case {
    int mode;
    int tab;
    int slot;
    std::optional<QString> tip;  // none: some text that starts with the button's key
  };
  const Case kCases[] = {
      {0, 1, 5, QStringLiteral("Q\nF3: ○-1\nF7: △")},
      {0, 2, 13, QStringLiteral("Q\nF2: Select\nF7: △")},  // labels of PS3
      {0, 1, kTouchPadSlot, QString()},                    // PS3 has no touch pad
      {1, 1, kTouchPadSlot, QStringLiteral("W")},          // used nowhere else in PS4
      {0, 3, 15, QString()},                               // an empty slot
      {0, 0, 5, std::nullopt},  // F1: the locked button lets the pointer through to the page
  };
  for (const auto& [mode, tab, slot, tip] : kCases) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode << " tab " << tab << " slot " << slot);
    SelectMode(mode);
    ClickTab(tab);
    Ticks(1);
    if (tip) {
      EXPECT_EQ(Tip(slot), *tip);
    } else {
      const QString key = m_page->AssignmentButton(slot)->text();
      EXPECT_FALSE(key.isEmpty());
      EXPECT_TRUE(Tip(slot).startsWith(key + QLatin1Char('\n'))) << Tip(slot).toStdString();
    }
  }
}

// A key used under the same label by many profiles is said once for all of them, with runs of
// neighbouring profiles as ranges; a slot without a label in the mode shows its number.
TEST_F(KeyUsageTooltipTest, ProfilesSharingALabelAreListedOnceAsRanges) {
  ProfileSet set = Editor().Set();
  for (int tab : {3, 4, 5, 7, 9, 10, 11})
    set.Record(0, tab).setKeyCode(13, kCodeQ);
  set.Record(0, 8).setKeyCode(kTouchPadSlot, kCodeQ);
  Editor().ReplaceSet(set);
  Ticks(1);
  EXPECT_EQ(Tip(5), QStringLiteral("Q\nF3–F6, F8, F10–F12: ○-1\nF7: △\nF9: #11"));
  EXPECT_EQ(KeyUsageTooltip(set.BlockBytes(0), 0, 1, 5), Tip(5));
}

// Tooltips follow edits of other profiles, and a request that changes no text sets none.
TEST_F(KeyUsageTooltipTest, TooltipFollowsEditsAndIsSetOnlyWhenItsTextChanges) {
  QPushButton* button = m_page->AssignmentButton(5);
  int changes = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::ToolTipChange)
        ++*count;
      return false;
    }
  } counter(&changes);
  button->installEventFilter(&counter);
  Tip(5);
  changes = 0;
  EXPECT_EQ(Tip(5), QStringLiteral("Q\nF3: ○-1\nF7: △"));
  EXPECT_EQ(changes, 0);

  // F7 gives up Q for W: the tooltip on F2 loses F7 the next time it shows.
  ClickTab(6);
  Arm(15);
  PressKey(button, Qt::Key_W, kKeyW, QStringLiteral("w"));
  ASSERT_EQ(Editor().Set().Record(0, 6).keyCode(15), kCodeW);
  ClickTab(1);
  Ticks(1);
  changes = 0;
  EXPECT_EQ(Tip(5), QStringLiteral("Q\nF3: ○-1"));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace quenvar::test

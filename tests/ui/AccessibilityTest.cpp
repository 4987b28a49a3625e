// What a screen reader reads, through Qt's accessibility interfaces: every slot told apart by
// group, label and key, selectors named by what they set, the boxes named, tooltips as
// descriptions, and menus whose entries are all there every time they open.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "UiTestSupport.h"
#include "profile/DefaultProfileSet.h"
#include "ui/ProfileClipboard.h"

namespace quenvar::test {
namespace {

constexpr Byte kCodeQ = 0x14;
// Turbo selectors by the slot they set.
constexpr int kCrossTurboId = 1049;      // slot 12, "×"
constexpr int kCircleOneTurboId = 1080;  // slot 13, "○-1"
constexpr int kSlot8TurboId = 1064;      // slot 8, "L2" in PS3 and "L1" in PS4
constexpr int kR3TurboId = 1069;         // slot 7, "R3"

QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(iface, nullptr);
  return iface;
}
QString Name(QObject* object) {
  QAccessibleInterface* iface = Accessible(object);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}
QString Text(QObject* object, QAccessible::Text what) {
  QAccessibleInterface* iface = Accessible(object);
  return iface != nullptr ? iface->text(what) : QString();
}
// The names of a menu's entries as a screen reader lists them.
QStringList Entries(QMenu* menu) {
  QStringList names;
  QAccessibleInterface* iface = Accessible(menu);
  for (int i = 0; iface != nullptr && i < iface->childCount(); ++i)
    names << iface->child(i)->text(QAccessible::Name);
  return names;
}

class AccessibilityTest : public MainWindowTest {
 protected:
  QComboBox* Modes() { return m_dlg->Controls().Get<QComboBox>(kIdModeSelector); }
  void SelectMode(int mode) {
    Modes()->setCurrentIndex(mode);
    emit Modes()->activated(mode);
    Ticks(1);
  }
  QWidget* PageControl(int id) { return m_page->Controls().Control(id); }
};

TEST_F(AccessibilityTest, EachSlotIsNamedByGroupLabelAndKey) {
  ClickTab(1);
  Ticks(1);
  struct Case {
    int mode;
    int slot;
    const char* name;
  };
  const Case kCases[] = {
      {0, 0, "十字キー 上↑: 2"},
      {0, 18, "左スティック 上↑: W"},
      {0, 27, "十字キー/左スティック 上↑: ↑"},
      {0, 12, "ボタン バツ: スペース"},  // a symbol is said in words
      {0, 8, "ボタン L2: V"},
      {0, 34, "特殊動作 特殊動作①: O"},
      {0, 11, "ボタン"},  // no touch pad on this console: no label, no key
      {1, 8, "ボタン L1: V"},
      {1, 11, "ボタン タッチパッド: T"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SelectMode(c.mode);
    QPushButton* button = m_page->AssignmentButton(c.slot);
    EXPECT_EQ(Name(button), QString::fromUtf8(c.name));
    EXPECT_EQ(Accessible(button)->role(), QAccessible::Button);
  }

  // Armed, the key's place says so; pressed by the screen reader, a slot arms as by Space.
  SelectMode(0);
  QPushButton* up = m_page->AssignmentButton(0);
  QAccessibleActionInterface* actions = Accessible(up)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Editor().ArmedSlot(), 0);
  Ticks(1);
  EXPECT_EQ(Name(up), QStringLiteral("十字キー 上↑: キー入力"));
  actions->doAction(QAccessibleActionInterface::pressAction());  // again: nothing assigned
  EXPECT_EQ(Editor().ArmedSlot(), 0);
  EXPECT_EQ(Editor().CurrentRecord().keyCode(0), DefaultProfileSet().Record(0, 1).keyCode(0));

  // The page's other buttons speak as push buttons do, and press as they do.
  QWidget* clear = PageControl(kClearButtonId);
  EXPECT_EQ(Name(clear), QStringLiteral("クリア"));
  Accessible(clear)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Editor().CurrentRecord().keyCode(18), kNoKey);
}

TEST_F(AccessibilityTest, TheKeyUsageTooltipIsTheDescriptionWithoutThePointer) {
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 2).setKeyCode(13, kCodeQ);  // F3 ○-1
  set.Record(0, 6).setKeyCode(15, kCodeQ);  // F7 △
  set.Record(0, 1).setKeyCode(20, kCodeQ);  // F2 左スティック 左←
  Editor().ReplaceSet(set);
  ClickTab(1);
  Ticks(1);
  QPushButton* left = m_page->AssignmentButton(20);
  const QString description = Text(left, QAccessible::Description);
  EXPECT_TRUE(description.startsWith(QStringLiteral("Q"))) << description.toStdString();
  EXPECT_TRUE(description.contains(QStringLiteral("F3: ○-1"))) << description.toStdString();
  EXPECT_TRUE(description.contains(QStringLiteral("F7: △"))) << description.toStdString();
  EXPECT_EQ(description, left->toolTip());
}

TEST_F(AccessibilityTest, SelectorsAndBoxesNameWhatTheyHold) {
  struct Case {
    int mode;
    QWidget* control;
    const char* name;
    const char* value;  // nullptr: not checked
  };
  const Case kCases[] = {
      {0, PageControl(kCrossTurboId), "ボタン バツ 連射/連射ホールド", "連射なし"},
      {0, PageControl(kCircleOneTurboId), "ボタン マル1 連射/連射ホールド", nullptr},
      {0, PageControl(kSlot8TurboId), "ボタン L2 連射/連射ホールド", nullptr},
      {1, PageControl(kSlot8TurboId), "ボタン L1 連射/連射ホールド",
       nullptr},  // the label follows the mode
      {0, PageControl(kR3TurboId), "ボタン R3 連射/連射ホールド", nullptr},
      {0, PageControl(kIdStickSelector), "マウス移動 割り当て", "右スティック"},
      {0, PageControl(kIdYAxisSelector), "マウス移動 マウスY軸", "反転"},
      {0, PageControl(kIdDeadZoneSelector), "マウス移動 デッドゾーン", "5"},
      {0, PageControl(kIdSensitivitySelector), "マウス移動 マウス感度", "6"},
      {0, m_dlg->Controls().Control(kIdModeSelector), "モード", "PS3"},
      {0, m_dlg->Controls().Control(kIdProductName), "製品名", nullptr},
      {0, m_dlg->Controls().Control(kIdFileName), "設定ファイル", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SelectMode(c.mode);
    EXPECT_EQ(Name(c.control), QString::fromUtf8(c.name));
    if (c.value != nullptr) {
      EXPECT_EQ(Text(c.control, QAccessible::Value), QString::fromUtf8(c.value));
    }
  }
  // A label leads a screen reader to the control it names.
  QAccessibleInterface* stick = Accessible(PageControl(kIdStickSelector));
  const auto labels = stick->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("割り当て"));
}

// A screen reader reads a combo box's value from its text, or from the one selected item of its
// list: both say the current item, the blank turbo item as a word while the list shows the blank.
TEST_F(AccessibilityTest, SelectorsGiveTheirValueAsAComboBoxDoes) {
  ClickTab(1);
  ProfileSet set = DefaultProfileSet();
  set.Record(0, 1).setTurbo(13, 2);  // F2 ○-1 連射
  set.Record(0, 1).setTurbo(14, 3);  // F2 □: no item
  set.Record(0, 1).setDeadZone(2);   // no level
  Editor().ReplaceSet(set);
  Ticks(1);
  struct Case {
    QWidget* control;
    const char* value;  // empty: no item is current
  };
  const Case kCases[] = {
      {PageControl(kCrossTurboId), "連射なし"},
      {PageControl(kCircleOneTurboId), "連射"},
      {PageControl(1061), ""},  // □
      {PageControl(kIdStickSelector), "右スティック"},
      {PageControl(kIdYAxisSelector), "反転"},
      {PageControl(kIdDeadZoneSelector), ""},
      {PageControl(kIdSensitivitySelector), "6"},
      {m_dlg->Controls().Control(kIdModeSelector), "PS3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    QAccessibleInterface* selector = Accessible(c.control);
    ASSERT_EQ(selector->role(), QAccessible::ComboBox);
    QAccessibleTextInterface* text = selector->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QString::fromUtf8(c.value));
    QStringList selected;
    QAccessibleInterface* list = selector->child(0);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->childCount(); ++i)
      if (list->child(i)->state().selected)
        selected << list->child(i)->text(QAccessible::Name);
    EXPECT_EQ(selected, *c.value != 0 ? QStringList{QString::fromUtf8(c.value)} : QStringList{});
  }
  EXPECT_EQ(static_cast<QComboBox*>(PageControl(kCrossTurboId))->currentText(), QStringLiteral(" "))
      << "the list shows the blank";
  // A change the user makes is read at once.
  auto* stick = static_cast<QComboBox*>(PageControl(kIdStickSelector));
  stick->setCurrentIndex(0);
  EXPECT_EQ(Accessible(stick)->textInterface()->text(0, -1), QStringLiteral("左スティック"));
}

// The two boxes are read, never edited; the product box is described as not connected only
// while it shows nothing. The window is a window, not a dialog.
TEST_F(AccessibilityTest, TheBoxesAreReadOnlyAndTheWindowIsNoDialog) {
  auto* product = m_dlg->Controls().Get<QLineEdit>(kIdProductName);
  for (QWidget* box : {static_cast<QWidget*>(product), m_dlg->Controls().Control(kIdFileName)}) {
    const QAccessible::State state = Accessible(box)->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_FALSE(state.editable);
    EXPECT_EQ(Accessible(box)->editableTextInterface(), nullptr);
    EXPECT_NE(Accessible(box)->textInterface(), nullptr);
  }
  EXPECT_EQ(Text(product, QAccessible::Description), QStringLiteral("未接続"));
  product->setText(QStringLiteral("Quenvar"));
  EXPECT_EQ(Text(product, QAccessible::Description), QString());
  EXPECT_EQ(Accessible(product)->textInterface()->text(0, -1), QStringLiteral("Quenvar"));
  EXPECT_EQ(Accessible(m_dlg.get())->role(), QAccessible::Window);
}

TEST_F(AccessibilityTest, MenusListEveryEntryEveryTimeTheyOpen) {
  const QStringList windowEntries{QStringLiteral("元に戻す"), QStringLiteral("やり直し"), QString(),
                                  QStringLiteral("バックアップから復元…"),
                                  QStringLiteral("コピーライト")};
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    QStringList seen;
    QMenu* shown = nullptr;
    QTimer read;  // reads the open menu inside its own loop, then closes it
    read.setSingleShot(true);
    QObject::connect(&read, &QTimer::timeout, [&] {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (shown != nullptr) {
        seen = Entries(shown);
        shown->close();
      }
    });
    read.start(0);
    QWidget* box = m_dlg->Controls().Control(kIdProductName);
    QContextMenuEvent event(QContextMenuEvent::Mouse, CentreOf(box),
                            m_dlg->mapToGlobal(CentreOf(box)));
    QApplication::sendEvent(m_dlg.get(), &event);
    EXPECT_EQ(shown, m_dlg->ContextMenu());
    EXPECT_EQ(seen, windowEntries);
    EXPECT_EQ(Entries(m_dlg->ContextMenu()), windowEntries) << "and while it is closed";
  }

  const QStringList tabEntries{QStringLiteral("プロファイルをコピー"),
                               QStringLiteral("プロファイルを貼り付け"), QString(),
                               QStringLiteral("初期値に戻す")};
  QMenu* first = nullptr;
  for (int tab : {4, 7}) {
    SCOPED_TRACE(tab);
    QTabBar* bar = m_dlg->Tabs()->Bar();
    QTest::mouseClick(Window(), Qt::RightButton, {},
                      bar->mapTo(m_dlg.get(), bar->tabRect(tab).center()));
    QMenu* menu = m_dlg->Clipboard().OpenMenu();
    ASSERT_NE(menu, nullptr);
    if (first == nullptr)
      first = menu;
    EXPECT_EQ(menu, first) << "the same menu, kept";
    EXPECT_EQ(Entries(menu), tabEntries);
    menu->close();
  }
}

}  // namespace
}  // namespace quenvar::test

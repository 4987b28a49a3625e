#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <QAccessibleTextInterface>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/DialogBuilder.h"
#include "ui/GroupBox.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

constexpr char kMainWindowProperty[] = "quenvarMainWindow";

// The mode labels that are symbols, and the words a screen reader says for them.
struct SpokenSymbol {
  std::u16string_view symbol;
  std::string_view words;
};
constexpr std::array<SpokenSymbol, 5> kSpokenSymbols = {{
    {u"×", QT_TRANSLATE_NOOP("Quenvar", "バツ")},
    {u"○-1", QT_TRANSLATE_NOOP("Quenvar", "マル1")},
    {u"○-2", QT_TRANSLATE_NOOP("Quenvar", "マル2")},
    {u"□", QT_TRANSLATE_NOOP("Quenvar", "シカク")},
    {u"△", QT_TRANSLATE_NOOP("Quenvar", "サンカク")},
}};

// A text that is read, never edited: the whole of it is one line without a caret or selection.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  virtual QString Shown() const = 0;

  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString shown = Shown();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(shown.size()));
    endOffset = endOffset < 0 ? static_cast<int>(shown.size())
                              : std::clamp(endOffset, startOffset, static_cast<int>(shown.size()));
    return shown.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }
};

// An assignment button, or another push button of the page: a push button whose name and
// description the page gives while it is a slot's.
class SlotButtonAccessible final : public QAccessibleWidget {
 public:
  explicit SlotButtonAccessible(QPushButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    SlotButtonInfo* info = Info();
    if (t == QAccessible::Name) {
      QString name = info != nullptr ? info->AccessibleSlotName(*Button()) : QString();
      if (name.isEmpty())
        name = Button()->accessibleName();
      if (name.isEmpty())
        name = Button()->text().remove(QLatin1Char('&'));
      return name;
    }
    if (t == QAccessible::Description && info != nullptr) {
      const QString description = info->AccessibleSlotDescription(*Button());
      if (!description.isEmpty())
        return description;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button()->isDown();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (Button()->isEnabled())
      names << pressAction();
    if (IsSlot())
      names << showMenuAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() && IsSlot()) {
      Info()->ShowSlotMenu(*Button());
      return;
    }
    if (action != pressAction() || !Button()->isEnabled()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    SlotButtonInfo* info = Info();
    if (info != nullptr && !info->AccessibleSlotName(*Button()).isEmpty())
      info->PressSlotButton(*Button());
    else
      Button()->click();
  }

 private:
  QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
  bool IsSlot() const {
    SlotButtonInfo* info = Info();
    return info != nullptr && !info->AccessibleSlotName(*Button()).isEmpty();
  }
  // Asked each time: while the page is being taken down it is no SlotButtonInfo any more.
  SlotButtonInfo* Info() const { return dynamic_cast<SlotButtonInfo*>(Button()->parent()); }
};

// The current item of `list` as it is read: its AccessibleTextRole, else its text.
QString SpokenCurrentItem(const QComboBox& list) {
  if (list.currentIndex() < 0)
    return {};
  const QString spoken = list.itemData(list.currentIndex(), Qt::AccessibleTextRole).toString();
  return spoken.isEmpty() ? list.currentText() : spoken;
}

// The list's current item is the one selected item of its (closed) view, where a screen reader
// looks for a combo box's value.
void SelectCurrentInView(QComboBox& list) {
  QItemSelectionModel* selection = list.view()->selectionModel();
  if (selection == nullptr)
    return;
  const QModelIndex current = list.model()->index(list.currentIndex(), list.modelColumn());
  if (current.isValid())
    selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
  else
    selection->clear();
}

// A drop-down list: named by its accessibleName, valued by its current item, opened and closed
// by the screen reader's actions; its list is its one child.
class SelectorAccessible final : public QAccessibleWidget, public ReadOnlyText {
 public:
  // The list's view is made when a screen reader first looks into the list, not here: Qt makes
  // this interface for every list whose name is set, screen reader or not, and a combo box's
  // view is the costliest part of it.
  explicit SelectorAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [this, list] {
      if (m_viewSelected)
        SelectCurrentInView(*list);
    });
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && !List()->accessibleName().isEmpty())
      return List()->accessibleName();
    if (t == QAccessible::Name || t == QAccessible::Value)
      return SpokenCurrentItem(*List());
    return QAccessibleWidget::text(t);
  }
  QString Shown() const override { return SpokenCurrentItem(*List()); }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    if (index != 0)
      return nullptr;
    if (!m_viewSelected) {
      m_viewSelected = true;
      SelectCurrentInView(*List());
    }
    return QAccessible::queryAccessibleInterface(List()->view());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == List()->view() ? 0 : -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (List()->view()->isVisible())
      List()->hidePopup();
    else
      List()->showPopup();
  }

 private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
  mutable bool m_viewSelected = false;  // the view exists and shows the current item selected
};

// An edit box the user cannot type into: text to read, described by its tooltip (a reason,
// a long path), and by its placeholder only while it shows no text of its own.
class ReadOnlyBoxAccessible final : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit ReadOnlyBoxAccessible(QLineEdit* box)
      : QAccessibleWidget(box, QAccessible::EditableText) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return Box()->accessibleName();
      case QAccessible::Value:
        return Box()->text();
      case QAccessible::Description:
        if (!Box()->toolTip().isEmpty())
          return Box()->toolTip();
        return Box()->text().isEmpty() ? Box()->placeholderText() : QString();
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
  }
  QString Shown() const override { return Box()->text(); }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

 private:
  QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* ProgramInterfaces(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType())
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget->isWindow() && widget->property(kMainWindowProperty).toBool())
    return new QAccessibleWidget(widget, QAccessible::Window);
  if (className == QLatin1String("QLineEdit")) {
    auto* box = static_cast<QLineEdit*>(object);
    return box->isReadOnly() ? new ReadOnlyBoxAccessible(box) : nullptr;
  }
  if (className == QLatin1String("QComboBox")) {
    auto* list = static_cast<QComboBox*>(object);
    return list->isEditable() ? nullptr : new SelectorAccessible(list);
  }
  // The page makes its buttons as its own children; the parent is known from the first moment,
  // and so is whether it answers for its buttons.
  if (className == QLatin1String("QPushButton") &&
      dynamic_cast<SlotButtonInfo*>(object->parent()) != nullptr)
    return new SlotButtonAccessible(static_cast<QPushButton*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(&ProgramInterfaces);
    return true;
  }();
  (void)installed;
}

void SpeakAsMainWindow(QWidget& window) {
  window.setProperty(kMainWindowProperty, true);
}

QString SpokenLabel(const QString& labelText) {
  for (const SpokenSymbol& symbol : kSpokenSymbols)
    if (labelText == QStringView(symbol.symbol))
      return Tr(symbol.words);
  return labelText;
}

QLabel* LabelBefore(const BuiltDialog& dialog, const QWidget* control) {
  const auto& controls = dialog.Controls();
  for (std::size_t i = 1; i < controls.size(); ++i)
    if (controls[i].widget == control)
      return qobject_cast<QLabel*>(controls[i - 1].widget);
  return nullptr;
}

QString GroupCaptionAround(const QWidget& control) {
  if (control.parentWidget() == nullptr)
    return {};
  const auto groups = control.parentWidget()->findChildren<GroupBox*>(Qt::FindDirectChildrenOnly);
  for (const GroupBox* group : groups)
    if (group->geometry().contains(control.geometry()))
      return group->Caption();
  return {};
}

QString LabelAsName(const QString& labelText) {
  QString name = labelText.trimmed();
  if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))  // ':' or '：'
    name.chop(1);
  return name.trimmed();
}

}  // namespace quenvar

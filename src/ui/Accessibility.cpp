#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "ui/DialogBuilder.h"
#include "ui/GroupBox.h"

namespace quenvar {
namespace {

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
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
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
  // Asked each time: while the page is being taken down it is no SlotButtonInfo any more.
  SlotButtonInfo* Info() const { return dynamic_cast<SlotButtonInfo*>(Button()->parent()); }
};

// A drop-down list: named by its accessibleName, valued by its current item, opened and closed
// by the screen reader's actions; its list is its one child.
class SelectorAccessible final : public QAccessibleWidget {
 public:
  explicit SelectorAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && !List()->accessibleName().isEmpty())
      return List()->accessibleName();
    if (t == QAccessible::Name || t == QAccessible::Value)
      return List()->currentText();
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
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
};

QAccessibleInterface* ProgramInterfaces(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType())
    return nullptr;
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

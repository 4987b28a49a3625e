// What a screen reader is told about the program's controls, where Qt's own answers fall short:
// an assignment button is named by its group, label and key ("十字キー 上↑: W") and described
// by its key-usage tooltip, both asked from the page when read, so the page keeps no copy up to
// date; and a selector is named by what it sets, where Qt on Linux names it by its value alone.
#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace quenvar {

// Implemented by the widget that holds assignment buttons (the mapping page): answers for each
// of its child buttons at the moment a screen reader asks.
class SlotButtonInfo {
 public:
  virtual ~SlotButtonInfo() = default;
  // The name and the description of `button`; empty when it is not a slot's button, which then
  // speaks as any push button does.
  virtual QString AccessibleSlotName(const QAbstractButton& button) = 0;
  virtual QString AccessibleSlotDescription(const QAbstractButton& button) = 0;
  // A screen reader's "press": arms the slot as Space on its focused button does.
  virtual void PressSlotButton(QAbstractButton& button) = 0;
  // A screen reader's "show menu": the slot's context menu, also while the slot is armed. Returns
  // without waiting for the menu to close.
  virtual void ShowSlotMenu(QAbstractButton& button) = 0;
};

// Puts the program's accessible interfaces in place, once per process; later calls do nothing.
// Must run before the windows are built: Qt keeps the first interface made for a widget.
// Push buttons whose parent is a SlotButtonInfo, drop-down lists, read-only edit boxes and the
// window marked by SpeakAsMainWindow get the program's interfaces:
// - a drop-down list is named by its accessibleName (else its value) and gives its value as a
//   screen reader reads a combo box: as its text, and as the one selected item of its list. An
//   item is read by its Qt::AccessibleTextRole where it has one (a blank item said as a word);
// - a read-only box is no editable text, and is described by its tooltip, or by its placeholder
//   only while it shows nothing;
// - the main window is a window (a frame), not a dialog.
void InstallAccessibleInterfaces();

// Marks `window` as the program's main window for the interfaces above; before it is first read.
void SpeakAsMainWindow(QWidget& window);

// A label's text as a screen reader should say it: the button symbols of the mode labels ("×",
// "○-1", "□", "△") in words of the window's language ("バツ", "Circle 1"); others as they are.
QString SpokenLabel(const QString& labelText);

// A label's text as a name: without surrounding spaces and a trailing colon ("製品名: ").
QString LabelAsName(const QString& labelText);

class BuiltDialog;

// The label that names a control: the label row just before it in its template; null when the
// row before it is no label.
QLabel* LabelBefore(const BuiltDialog& dialog, const QWidget* control);
// The caption of the group whose frame holds `control`; empty when none does.
QString GroupCaptionAround(const QWidget& control);

}  // namespace quenvar

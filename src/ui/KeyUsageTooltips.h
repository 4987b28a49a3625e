// The assignment buttons' tooltips: the key a button holds and the other profiles of the mode
// that use it, one line per label, profiles with the same label together:
//   Q
//   F3–F6, F8: ○-1
//   F7: △
// Names and labels are in the window's language. The texts are brought up to date when a tooltip
// is about to show, not at every redraw: a switch of tabs changes nearly all 37, and setting a
// tooltip costs more than computing it. A tooltip is set only when its text changed.
#pragma once

#include <array>
#include <span>

#include <QObject>
#include <QString>

#include "profile/ProfileSet.h"

class QPushButton;
class QWidget;

namespace quenvar {

class ProfileEditor;

// The tooltip of `slot` on profile `tab` (0..11) of the mode block `block`, labelled as in
// `mode`; empty for an empty slot or a tab or slot out of range. A slot whose label is blank in
// the mode shows as "#" and its number.
QString KeyUsageTooltip(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot);

class KeyUsageTooltips final : public QObject {
  Q_OBJECT

 public:
  // `editor` must outlive this object.
  explicit KeyUsageTooltips(const ProfileEditor& editor) : m_editor(editor) {}

  // Watches the page and its assignment buttons (in slot order) for tooltip requests. A button
  // disabled by the F1 lock lets the pointer through to the page; its tooltip is shown from
  // there.
  void Watch(QWidget* page, std::span<QPushButton* const, kSlotCount> buttons);

  // Sets every button's tooltip to the editor's current texts where it differs. A slot that does
  // not exist in the mode gets none, as its button shows no key.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const ProfileEditor& m_editor;
  QWidget* m_page = nullptr;
  std::array<QPushButton*, kSlotCount> m_buttons{};
  std::array<QString, kSlotCount> m_shown;  // what each button's tooltip holds
};

}  // namespace quenvar

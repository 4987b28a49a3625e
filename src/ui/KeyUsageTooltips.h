// The assignment buttons' tooltips: the key a button holds and the other profiles of the mode
// that use it ("Q — F3: ○-1, F7: △"). The texts come from KeyUsageTexts, which does the work in
// plain C++. They are brought up to date when a tooltip is about to show, not at every redraw: a
// switch of tabs changes nearly all 37, and setting a tooltip costs more than computing it.
// A tooltip is set only when its text changed.
#pragma once

#include <array>
#include <span>
#include <string>

#include <QObject>

#include "profile/KeyUsage.h"
#include "profile/ProfileSet.h"

class QPushButton;
class QWidget;

namespace quenvar {

class ProfileEditor;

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
  KeyUsageTexts m_texts;
  std::array<std::string, kSlotCount> m_shown;  // what each button's tooltip holds, UTF-8
};

}  // namespace quenvar

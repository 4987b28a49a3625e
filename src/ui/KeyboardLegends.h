// Which names the key buttons show, and keeping them in step with the keyboard: the choice of
// the window's menu (as the keyboard in front of the user, JIS, US, or the adaptor's names) and,
// for the first, the X server's keymap and layout, read again when the desktop changes them.
// Display only: what a slot holds, and every file, stays the key code.
#pragma once

#include <optional>
#include <string_view>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include "legends/KeyLegends.h"

namespace quenvar {

// The menu's texts, in the order of LegendChoice.
inline constexpr std::string_view kLegendsMenuText = QT_TRANSLATE_NOOP("Quenvar", "キーの表記");
inline constexpr std::string_view kLegendChoiceTexts[] = {
    QT_TRANSLATE_NOOP("Quenvar", "キーボードに合わせる"),
    QT_TRANSLATE_NOOP("Quenvar", "日本語 (JIS)"),
    QT_TRANSLATE_NOOP("Quenvar", "英語 (US)"),
    QT_TRANSLATE_NOOP("Quenvar", "Quenvarの表記"),
};

// The names of the settings file for a choice, and back; none for a name it does not know.
std::string_view LegendChoiceName(LegendChoice choice);
std::optional<LegendChoice> LegendChoiceFromName(std::string_view name);

class KeyboardLegends final : public QObject, private QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit KeyboardLegends(QObject* parent = nullptr);
  // Starts on `choice`, with `fallback` where one is given, as SetFallback and then SetChoice
  // would leave it; the keyboard is read once.
  KeyboardLegends(LegendChoice choice, std::optional<LegendChoice> fallback, QObject* parent);
  ~KeyboardLegends() override;

  LegendChoice Choice() const { return m_choice; }
  // Shows the names of `choice`. Choosing Japanese or English also makes it the layout that
  // "as my keyboard" falls back to where no display tells the keyboard's layout.
  void SetChoice(LegendChoice choice);
  // That fallback: Japanese or English; any other value: the adaptor's names.
  LegendChoice Fallback() const { return m_fallback; }
  void SetFallback(LegendChoice fallback);
  // Reads the keyboard again (for "as my keyboard"); Changed() when the names differ now.
  void Refresh();

 signals:
  // The names DisplayKeyName gives have changed: whatever shows key names shows them again.
  void Changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  std::optional<LegendTable> Compute() const;
  void Apply(std::optional<LegendTable> table);

  LegendChoice m_choice = LegendChoice::AsKeyboard;
  LegendChoice m_fallback = LegendChoice::Design;
  std::optional<LegendTable> m_table;  // none: the adaptor's names
  std::optional<std::uint8_t> m_xkbFirstEvent;
  // Several keyboard events come together when a layout changes: one read for all of them.
  QTimer m_refreshSoon;
};

}  // namespace quenvar

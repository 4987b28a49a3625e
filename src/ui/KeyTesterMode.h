// The key tester mode of the window: while it is on, keys and mouse buttons 1 to 5 assign
// nothing; the slots of the shown profile that a held key or button drives light up, and a line
// names them. Keys are read as the capture reads them (ReadCaptureInput, the capture's sided
// modifiers and key table), the fourth and fifth buttons come from the page's sampler. The mode
// never changes a profile, the undo history or the modified mark.
#pragma once

#include <array>
#include <optional>

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "editing/KeyCapture.h"
#include "editing/KeyTester.h"
#include "editing/QueuedButtonSource.h"
#include "profile/ProfileSet.h"

class QWidget;

namespace quenvar {

class MappingPage;

inline constexpr std::string_view kTesterIdleText = QT_TRANSLATE_NOOP(
    "Quenvar", "キーかマウスボタンを押すと、それが動かす入力が光ります。Escで終わります。");
inline constexpr std::string_view kTesterDrivesText = QT_TRANSLATE_NOOP("Quenvar", "%1 → %2");
inline constexpr std::string_view kTesterElsewhereText = QT_TRANSLATE_NOOP(
    "Quenvar", "%1 はこのプロファイルでは何も動かしません。動かすプロファイル: %2");
inline constexpr std::string_view kTesterNowhereText =
    QT_TRANSLATE_NOOP("Quenvar", "%1 はこのモードのどのプロファイルでも何も動かしません。");
inline constexpr std::string_view kTesterUnassignableText =
    QT_TRANSLATE_NOOP("Quenvar", "このキーは割り当てられません。");

class KeyTesterMode final : public QObject {
  Q_OBJECT

 public:
  // `page` shows the profile tested and owns the sampler; `fallback` is the window-fed button
  // source when the page uses it (as MainWindowDeps says), else null. With `tickTimer` false
  // nothing calls OnTick but the caller (tests).
  KeyTesterMode(MappingPage& page, QueuedButtonSource* fallback, bool tickTimer,
                QObject* parent = nullptr);
  ~KeyTesterMode() override;

  // Besides the page, the widget whose mouse buttons the tester takes (the picture).
  void SetPictureWidget(QWidget* picture) { m_picture = picture; }
  // The key that switches the mode: let through to its shortcut while the mode is on.
  void SetToggleKey(const QKeySequence& key) { m_toggleKey = key; }

  bool IsActive() const { return m_active; }
  // On: a slot waiting for a key is disarmed first (nothing assigned), nothing is held. Off:
  // everything held is let go.
  void SetActive(bool active);

  // The slots of the shown profile that a held key or button drives.
  std::array<bool, kSlotCount> Lit() const;
  // The line that names them, in the window's language; `spoken`: with the words a screen
  // reader says for the symbols ("マル1" for "○-1"), for its accessible name.
  QString Line(bool spoken = false) const;
  const KeyTester& Tester() const { return m_tester; }

  // Samples the fourth and fifth buttons; every page-tick period while the mode is on.
  void OnTick();

 signals:
  void activeChanged(bool active);
  // What lights up or the line changed.
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsTesterWidget(const QObject* watched) const;
  void Press(std::optional<Byte> code);
  void Release(std::optional<Byte> code);

  MappingPage& m_page;
  QueuedButtonSource* m_fallback;
  bool m_useTimer;
  QTimer m_tick;
  QPointer<QWidget> m_picture;
  QKeySequence m_toggleKey;
  KeyTester m_tester;
  ModifierKeyState m_keys;
  ScreenPoint m_lastCursor;
  std::uint8_t m_extraButtons = 0;  // the fourth and fifth buttons as last sampled
  bool m_unassignable = false;      // the last key pressed has no key-table row
  bool m_active = false;
};

}  // namespace quenvar

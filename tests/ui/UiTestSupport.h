// What the window tests share: the application, a presenter and a file chooser that record
// instead of blocking, the main window over the simulated adaptor, and input events built the
// way the window system delivers them (spontaneous, with native scan codes).
#pragma once

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/QueuedButtonSource.h"
#include "ui/EditorApp.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"
#include "ui/SaveQuestion.h"
#include "ui/TabStrip.h"

namespace quenvar::test {

struct ShownMessage {
  QWidget* owner;
  QString text;
  QString caption;
  bool waitCursorShown;   // the wait cursor was still up when the box appeared
  bool pollTimerRunning;  // the main window's poll timer ran while the box was up
  QString details;        // behind the box's details button; empty: none
};

class RecordingPresenter final : public MessagePresenter {
 public:
  void Show(QWidget* owner, const QString& text, const QString& caption,
            const QString& details = QString()) override {
    const auto* dlg = owner != nullptr ? dynamic_cast<const MainWindow*>(owner->window()) : nullptr;
    m_shown.push_back({owner, text, caption, QApplication::overrideCursor() != nullptr,
                       dlg != nullptr && dlg->IsPollTimerRunning(), details});
    // As a modal box does, while it is up: e.g. a nested event loop that delivers input.
    if (m_whileShown) {
      const std::function<void()> whileShown = m_whileShown;
      whileShown();
    }
  }
  std::vector<ShownMessage> m_shown;
  std::function<void()> m_whileShown;  // run inside Show, after the box was recorded
};

// Answers the file dialogs from a script; an empty answer, or none left, is a cancel.
class ScriptedChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseOpenPath(QWidget*) override { return Next(); }
  std::optional<QString> ChooseSavePath(QWidget*) override { return Next(); }
  std::deque<QString> m_answers;
  int m_asked = 0;

 private:
  std::optional<QString> Next() {
    ++m_asked;
    QString answer;
    if (!m_answers.empty()) {
      answer = m_answers.front();
      m_answers.pop_front();
    }
    if (answer.isEmpty())
      return std::nullopt;
    return answer;
  }
};

// Answers the questions before work is lost from a script, and counts them.
class ScriptedSaveQuestion final : public SaveQuestion {
 public:
  SaveAnswer Ask(QWidget*) override {
    ++m_asked;
    return m_answer;
  }
  bool ConfirmReset(QWidget*, const QString& modeName) override {
    ++m_resetAsked;
    m_resetMode = modeName;
    return m_confirmReset;
  }
  SaveAnswer m_answer = SaveAnswer::Cancel;
  int m_asked = 0;
  bool m_confirmReset = true;
  int m_resetAsked = 0;
  QString m_resetMode;
};

// A key of a US keyboard in the window system's own numbers. X11 and Wayland give Qt the evdev
// code + 8 as the native scan code. Windows gives it the set-1 make code (bit 8 for the keys
// that come with the E0 prefix), the layout's virtual key (VK_SHIFT, VK_CONTROL and VK_MENU for
// either side) and the modifier keys held down after the event.
struct PhysicalKey {
  std::uint16_t evdevCode;
  std::uint16_t windowsScanCode;
  std::uint8_t windowsVirtualKey;
};
inline constexpr PhysicalKey kKeyEsc{1, 0x01, 0x1B};
inline constexpr PhysicalKey kKeyTab{15, 0x0F, 0x09};
inline constexpr PhysicalKey kKeyQ{16, 0x10, 'Q'};
inline constexpr PhysicalKey kKeyW{17, 0x11, 'W'};
inline constexpr PhysicalKey kKeyY{21, 0x15, 'Y'};
inline constexpr PhysicalKey kKeyLeftBrace{26, 0x1A, 0xDB};  // the key right of P; VK_OEM_4
inline constexpr PhysicalKey kKeyEnter{28, 0x1C, 0x0D};
inline constexpr PhysicalKey kKeyLeftControl{29, 0x1D, 0x11};
inline constexpr PhysicalKey kKeyLeftShift{42, 0x2A, 0x10};
inline constexpr PhysicalKey kKeyZ{44, 0x2C, 'Z'};
inline constexpr PhysicalKey kKeyM{50, 0x32, 'M'};
inline constexpr PhysicalKey kKeyRightShift{54, 0x36, 0x10};
inline constexpr PhysicalKey kKeyLeftAlt{56, 0x38, 0x12};
inline constexpr PhysicalKey kKeySpace{57, 0x39, 0x20};
inline constexpr PhysicalKey kKeyF5{63, 0x3F, 0x74};
inline constexpr PhysicalKey kKeyF10{68, 0x44, 0x79};
inline constexpr PhysicalKey kKeyUp{103, 0x148, 0x26};
inline constexpr PhysicalKey kKeyRight{106, 0x14D, 0x27};
inline constexpr PhysicalKey kKeyDown{108, 0x150, 0x28};
inline constexpr PhysicalKey kKeyDelete{111, 0x153, 0x2E};
// A key event without native numbers, as a program makes one.
inline constexpr PhysicalKey kNoNativeKey{0, 0, 0};
// The keys above, for the check that both numbers of each name one key.
inline constexpr PhysicalKey kTestKeys[] = {
    kKeyEsc,         kKeyTab,       kKeyQ,  kKeyW,     kKeyY,          kKeyLeftBrace, kKeyEnter,
    kKeyLeftControl, kKeyLeftShift, kKeyZ,  kKeyM,     kKeyRightShift, kKeyLeftAlt,   kKeySpace,
    kKeyF5,          kKeyF10,       kKeyUp, kKeyRight, kKeyDown,       kKeyDelete};

#if defined(_WIN32)
// Qt's Windows modifier bits (qwindowskeymapper.h): the left and right keys apart, and the
// extended-key flag of the key message.
inline constexpr std::uint32_t kWindowsShiftLeft = 0x01;
inline constexpr std::uint32_t kWindowsControlLeft = 0x02;
inline constexpr std::uint32_t kWindowsAltLeft = 0x04;
inline constexpr std::uint32_t kWindowsMetaLeft = 0x08;
inline constexpr std::uint32_t kWindowsShiftRight = 0x10;
inline constexpr std::uint32_t kWindowsControlRight = 0x20;
inline constexpr std::uint32_t kWindowsAltRight = 0x40;
inline constexpr std::uint32_t kWindowsMetaRight = 0x80;
inline constexpr std::uint32_t kWindowsExtendedKey = 0x01000000;
inline constexpr std::uint16_t kWindowsExtendedScanCode = 0x100;

// The modifier keys Windows reports held down once `type` of `key` is through: those of
// `modifiers` (taken as the left ones), and the key itself, on its own side, when it is one.
inline std::uint32_t WindowsNativeModifiers(PhysicalKey key, QEvent::Type type,
                                            Qt::KeyboardModifiers modifiers) {
  std::uint32_t held = 0;
  if (modifiers & Qt::ShiftModifier)
    held |= kWindowsShiftLeft;
  if (modifiers & Qt::ControlModifier)
    held |= kWindowsControlLeft;
  if (modifiers & Qt::AltModifier)
    held |= kWindowsAltLeft;
  if (modifiers & Qt::MetaModifier)
    held |= kWindowsMetaLeft;
  struct ModifierKey {
    std::uint16_t scanCode;
    std::uint32_t bit;
    std::uint32_t bothSides;
  };
  constexpr std::uint32_t kShift = kWindowsShiftLeft | kWindowsShiftRight;
  constexpr std::uint32_t kControl = kWindowsControlLeft | kWindowsControlRight;
  constexpr std::uint32_t kAlt = kWindowsAltLeft | kWindowsAltRight;
  constexpr std::uint32_t kMeta = kWindowsMetaLeft | kWindowsMetaRight;
  constexpr ModifierKey kModifierKeys[] = {
      {0x2A, kWindowsShiftLeft, kShift},     {0x36, kWindowsShiftRight, kShift},
      {0x1D, kWindowsControlLeft, kControl}, {0x11D, kWindowsControlRight, kControl},
      {0x38, kWindowsAltLeft, kAlt},         {0x138, kWindowsAltRight, kAlt},
      {0x15B, kWindowsMetaLeft, kMeta},      {0x15C, kWindowsMetaRight, kMeta},
  };
  for (const ModifierKey& modifier : kModifierKeys) {
    if (modifier.scanCode == key.windowsScanCode) {
      held &= ~modifier.bothSides;
      if (type == QEvent::KeyPress)
        held |= modifier.bit;
    }
  }
  if (key.windowsScanCode & kWindowsExtendedScanCode)
    held |= kWindowsExtendedKey;
  return held;
}
#endif

// What the window system gives Qt as the native numbers of `type` of `key`.
struct NativeKeyNumbers {
  std::uint32_t scanCode = 0;
  std::uint32_t virtualKey = 0;
  std::uint32_t modifiers = 0;
};
inline NativeKeyNumbers NativeNumbersOf(PhysicalKey key, [[maybe_unused]] QEvent::Type type,
                                        [[maybe_unused]] Qt::KeyboardModifiers modifiers) {
#if defined(_WIN32)
  return {key.windowsScanCode, key.windowsVirtualKey, WindowsNativeModifiers(key, type, modifiers)};
#else
  constexpr std::uint32_t kXkbKeycodeOffset = 8;
  return {key.evdevCode == 0 ? 0 : key.evdevCode + kXkbKeycodeOffset, 0, 0};
#endif
}

// The key event the window system gives Qt for `key`.
inline std::unique_ptr<QKeyEvent> NativeKeyEvent(QEvent::Type type, int qtKey, PhysicalKey key,
                                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                                 const QString& text = {},
                                                 bool autoRepeat = false) {
  const NativeKeyNumbers native = NativeNumbersOf(key, type, modifiers);
  return std::make_unique<QKeyEvent>(type, qtKey, modifiers, native.scanCode, native.virtualKey,
                                     native.modifiers, text, autoRepeat);
}

// Sends a key press (or release) to `target` as the window system would: spontaneous, with its
// native numbers, through the application so that every filter sees it.
inline void SendKey(QWidget* target, QEvent::Type type, int qtKey, PhysicalKey key,
                    const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const std::unique_ptr<QKeyEvent> event = NativeKeyEvent(type, qtKey, key, modifiers, text);
  QSpontaneKeyEvent::setSpontaneous(event.get());
  QApplication::instance()->notify(target, event.get());
}
inline void PressKey(QWidget* target, int qtKey, PhysicalKey key, const QString& text = {}) {
  SendKey(target, QEvent::KeyPress, qtKey, key, text);
  SendKey(target, QEvent::KeyRelease, qtKey, key, text);
}

// The windows' language for the life of the object, installed as the program installs it at
// start; the texts are the sources' own again afterwards. `Complete` says whether every
// translation it wanted was there.
class LanguageScope {
 public:
  explicit LanguageScope(UiLanguage language)
      : m_locale(QLocale()), m_complete(InstallTranslations(language)) {}
  ~LanguageScope() {
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QLocale::setDefault(m_locale);
  }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;
  bool Complete() const { return m_complete; }

 private:
  QLocale m_locale;
  bool m_complete;
};

// The main window over the simulated adaptor (plugged in), with recording dialogs and the
// window-fed mouse-button source; shown and exposed on the offscreen screen. The test drives
// the poll and the page tick itself, so nothing happens between two of its steps.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto source = std::make_unique<QueuedButtonSource>();
    m_fallback = source.get();
    // Unsaved edits are dropped without a word, unless a test asks otherwise.
    m_question.m_answer = SaveAnswer::DontSave;
    m_dlg = std::make_unique<MainWindow>(MainWindowDeps{m_adaptor,
                                                        m_clock,
                                                        m_messages,
                                                        m_files,
                                                        std::move(source),
                                                        m_fallback,
                                                        {},
                                                        /*manualTimers=*/true,
                                                        /*saveQuestion=*/&m_question});
    // The whole layout, though the offscreen screen (800x600) is smaller: no test has to scroll
    // to reach a control.
    m_dlg->resize(m_dlg->LayoutSize());
    m_dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_page = m_dlg->Page();
    // The first tick draws the page.
    m_page->OnPageTick();
  }
  void TearDown() override { m_dlg.reset(); }

  ProfileEditor& Editor() { return m_page->Editor(); }
  QWindow* Window() { return m_dlg->windowHandle(); }
  // The centre of `widget` in the main window's coordinates.
  QPoint CentreOf(const QWidget* widget) {
    return widget->mapTo(m_dlg.get(), widget->rect().center());
  }
  void MoveTo(const QWidget* widget) { QTest::mouseMove(Window(), CentreOf(widget)); }
  void ClickOn(const QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    MoveTo(widget);
    QTest::mouseClick(Window(), button, {}, CentreOf(widget));
  }
  // Arms `slot` on the current tab as the user does: the pointer over its button, a click; the
  // next tick shows it armed.
  void Arm(int slot) {
    ClickOn(m_page->AssignmentButton(slot));
    ASSERT_EQ(m_page->Editor().ArmedSlot(), slot);
    Ticks(1);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i)
      m_page->OnPageTick();
  }
  // Selects a tab as the user does: a click on its header.
  void ClickTab(int tab) {
    QTabBar* bar = m_dlg->Tabs()->Bar();
    QTest::mouseClick(Window(), Qt::LeftButton, {},
                      bar->mapTo(m_dlg.get(), bar->tabRect(tab).center()));
  }

  SimulatedAdaptor m_adaptor;
  RecordingClock m_clock;
  RecordingPresenter m_messages;
  ScriptedChooser m_files;
  ScriptedSaveQuestion m_question;
  QueuedButtonSource* m_fallback = nullptr;
  std::unique_ptr<MainWindow> m_dlg;
  MappingPage* m_page = nullptr;
};

}  // namespace quenvar::test

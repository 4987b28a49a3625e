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

// X11 and Wayland key numbers: the evdev code + 8.
inline constexpr std::uint32_t kScanQ = 16 + 8;
inline constexpr std::uint32_t kScanEsc = 1 + 8;
inline constexpr std::uint32_t kScanEnter = 28 + 8;
inline constexpr std::uint32_t kScanLeftShift = 42 + 8;
inline constexpr std::uint32_t kScanRightShift = 54 + 8;
inline constexpr std::uint32_t kScanLeftAlt = 56 + 8;

// Sends a key press (or release) to `target` as the window system would: spontaneous, with its
// native scan code, through the application so that every filter sees it.
inline void SendKey(QWidget* target, QEvent::Type type, int qtKey, std::uint32_t scanCode,
                    const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, qtKey, modifiers, scanCode, 0, 0, text);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(target, &event);
}
inline void PressKey(QWidget* target, int qtKey, std::uint32_t scanCode, const QString& text = {}) {
  SendKey(target, QEvent::KeyPress, qtKey, scanCode, text);
  SendKey(target, QEvent::KeyRelease, qtKey, scanCode, text);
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

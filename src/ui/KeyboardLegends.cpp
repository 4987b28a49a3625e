/*
 * Turns the chosen source of key names into a legend table and publishes it to the code that
 * displays them. Compute picks the table and Apply publishes it and emits Changed; the
 * constructor, both setters and Refresh all go through this pair. X11 keyboard events and the
 * application's activation only start a zero-interval timer, which calls Refresh once the event
 * loop is reached again. What is published is a pointer into m_table, so it has to be replaced
 * whenever the table goes and withdrawn before this object does.
 */
#include "ui/KeyboardLegends.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "ui/KeyNames.h"

#if QUENVAR_WITH_XKB_X11
#include <QtGui/qguiapplication_platform.h>

#include "legends/X11Legends.h"
#endif

namespace quenvar {
namespace {

struct ChoiceName {
  LegendChoice choice;
  std::string_view name;
};
// Read in both directions, to write a setting and to read it back: a changed string no longer
// matches the settings files that already hold the old one.
constexpr ChoiceName kChoiceNames[] = {{LegendChoice::AsKeyboard, "keyboard"},
                                       {LegendChoice::Japanese, "jp"},
                                       {LegendChoice::English, "us"},
                                       {LegendChoice::Design, "design"}};

#if QUENVAR_WITH_XKB_X11
xcb_connection_t* X11Connection() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}
#endif

std::optional<LegendTable> NamedLayout(LegendChoice choice) {
  switch (choice) {
    case LegendChoice::Japanese:
      return LegendsFromLayoutName("jp");
    case LegendChoice::English:
      return LegendsFromLayoutName("us");
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string_view LegendChoiceName(LegendChoice choice) {
  for (const auto& row : kChoiceNames)
    if (row.choice == choice)
      return row.name;
  return {};
}

std::optional<LegendChoice> LegendChoiceFromName(std::string_view name) {
  for (const auto& row : kChoiceNames)
    if (row.name == name)
      return row.choice;
  return std::nullopt;
}

KeyboardLegends::KeyboardLegends(QObject* parent)
    : KeyboardLegends(LegendChoice::AsKeyboard, std::nullopt, parent) {}

KeyboardLegends::KeyboardLegends(LegendChoice choice, std::optional<LegendChoice> fallback,
                                 QObject* parent)
    : QObject(parent), m_choice(choice) {
  if (fallback)
    m_fallback = *fallback;
  // A layout chosen by hand wins over the fallback passed in: English with a Japanese fallback
  // leaves m_fallback at English.
  if (choice == LegendChoice::Japanese || choice == LegendChoice::English)
    m_fallback = choice;
  m_refreshSoon.setSingleShot(true);
  m_refreshSoon.setInterval(0);
  connect(&m_refreshSoon, &QTimer::timeout, this, &KeyboardLegends::Refresh);
#if QUENVAR_WITH_XKB_X11
  if (xcb_connection_t* connection = X11Connection()) {
    m_xkbFirstEvent = XkbFirstEvent(connection);
    if (m_xkbFirstEvent)
      QCoreApplication::instance()->installNativeEventFilter(this);
  }
#endif
  // Elsewhere the layout may have changed while the window was in the background.
  if (QCoreApplication* app = QCoreApplication::instance())
    app->installEventFilter(this);
  // Nothing can be connected to Changed yet, so whoever creates this object must show the names
  // itself the first time.
  Apply(Compute());
}

KeyboardLegends::~KeyboardLegends() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->removeNativeEventFilter(this);
    app->removeEventFilter(this);
  }
  // m_table is destroyed after this body, so the displayed pointer into it is withdrawn first.
  SetDisplayedLegends(nullptr);
}

void KeyboardLegends::SetChoice(LegendChoice choice) {
  // Done before the early return, because the fallback can differ while the choice stays the same:
  // with Japanese chosen, SetFallback(Design) and then SetChoice(Japanese) must bring the fallback
  // back to Japanese.
  if (choice == LegendChoice::Japanese || choice == LegendChoice::English)
    m_fallback = choice;
  if (choice == m_choice)
    return;
  m_choice = choice;
  Apply(Compute());
}

void KeyboardLegends::SetFallback(LegendChoice fallback) {
  m_fallback = fallback;
  if (m_choice == LegendChoice::AsKeyboard)
    Apply(Compute());
}

void KeyboardLegends::Refresh() {
  if (m_choice == LegendChoice::AsKeyboard)
    Apply(Compute());
}

std::optional<LegendTable> KeyboardLegends::Compute() const {
  if (m_choice != LegendChoice::AsKeyboard)
    return NamedLayout(m_choice);
#if QUENVAR_WITH_XKB_X11
  if (xcb_connection_t* connection = X11Connection())
    if (auto table = LegendsOfX11Keyboard(connection))
      return table;
#endif
  // No keymap from the display (Wayland, where Qt 6.4 offers none, or no display): the layout
  // the system names, else the last layout chosen by hand.
  if (const auto named = SystemLayoutName())
    if (auto table = LegendsFromLayoutName(named->layout, named->variant))
      return table;
  // Also reached when the system names a layout for which no table could be made. A fallback of
  // Design gives none here, which stands for the adaptor's names.
  return NamedLayout(m_fallback);
}

void KeyboardLegends::Apply(std::optional<LegendTable> table) {
  if (table == m_table)
    return;
  // Assigning none destroys the table that is still on display, so the pointer is replaced
  // straight after, and Changed comes last so that its listeners read the new names.
  m_table = std::move(table);
  SetDisplayedLegends(m_table ? &*m_table : nullptr);
  emit Changed();
}

bool KeyboardLegends::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationActivate &&
      m_choice == LegendChoice::AsKeyboard)
    m_refreshSoon.start();
  return false;
}

bool KeyboardLegends::nativeEventFilter(const QByteArray& eventType, [[maybe_unused]] void* message,
                                        qintptr*) {
#if QUENVAR_WITH_XKB_X11
  // The event type is compared before message is passed on, since it tells what message points to.
  if (m_xkbFirstEvent && m_choice == LegendChoice::AsKeyboard &&
      eventType == "xcb_generic_event_t" && IsKeyboardLayoutEvent(message, *m_xkbFirstEvent))
    m_refreshSoon.start();
#else
  (void)eventType;
#endif
  return false;  // Qt keeps its own keymap up to date from the same events
}

}  // namespace quenvar

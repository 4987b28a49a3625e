/*
 * Holds the menu bar's entries as a constant table and works out the shortcuts of each. A row's
 * command is a lambda without captures, stored as a plain function pointer, that acts on the
 * MainWindow handed to it. The window walks kMenuRows once, adds each row to the menu its id
 * names, and connects an Action row's run without testing it, so such a row must have one. It
 * later finds several actions by their name strings, such as "undo", "write" and "restore", and
 * uses some of the results unchecked, so a rename here needs the same rename there.
 */
#include "ui/MainMenu.h"

#include <QMenu>

#if QUENVAR_WITH_PICTURE
#include "ui/ControllerPanel.h"
#include "ui/KeyTesterMode.h"
#endif
#include "ui/KeyboardLegends.h"
#include "ui/MainWindow.h"
#include "ui/MappingPage.h"
#include "ui/ProfileClipboard.h"

namespace quenvar {
namespace {

// The name, the text and the command stay empty: the window reads only the menu and the kind of
// such a row. The menu still has to be given, because a separator goes to the end of whatever that
// menu holds so far.
constexpr MenuRow Separator(MenuId menu) {
  return {menu, MenuItemKind::Separator, {}, {}};
}

// Entries in the order they are shown; a new entry is one row in its place.
constexpr MenuRow kRows[] = {
    {MenuId::File,
     MenuItemKind::Action,
     "open",
     kOpenMenuText,
     QKeySequence::Open,
     {Qt::CTRL | Qt::Key_O},
     [](MainWindow& w) { w.OpenProfileFile(); }},
    {MenuId::File,
     MenuItemKind::Action,
     "save",
     kSaveMenuText,
     QKeySequence::Save,
     {Qt::CTRL | Qt::Key_S},
     [](MainWindow& w) { w.SaveProfileFile(); }},
    {MenuId::File,
     MenuItemKind::Action,
     "saveAs",
     kSaveAsMenuText,
     QKeySequence::SaveAs,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_S},
     [](MainWindow& w) { w.SaveProfileFileAs(); }},
#if QUENVAR_WITH_PICTURE
    Separator(MenuId::File),
    // The cheat sheet of the shown profile; the buttons above the picture offer all twelve too.
    {MenuId::File,
     MenuItemKind::Action,
     "printSheet",
     kPrintButtonText,
     QKeySequence::Print,
     {Qt::CTRL | Qt::Key_P},
     [](MainWindow& w) { w.Panel()->Print(false); }},
    {MenuId::File,
     MenuItemKind::Action,
     "exportSheet",
     kExportButtonText,
     QKeySequence::UnknownKey,
     {},
     [](MainWindow& w) { w.Panel()->Export(false); }},
#endif
    Separator(MenuId::File),
    {MenuId::File, MenuItemKind::RecentFiles, "recent", kRecentMenuText},
    Separator(MenuId::File),
    {MenuId::File,
     MenuItemKind::Action,
     "quit",
     kQuitMenuText,
     QKeySequence::Quit,
     {Qt::CTRL | Qt::Key_Q},
     [](MainWindow& w) { w.close(); }},

    {MenuId::Edit,
     MenuItemKind::Action,
     "undo",
     kUndoMenuText,
     QKeySequence::Undo,
     {Qt::CTRL | Qt::Key_Z},
     [](MainWindow& w) { w.Undo(); }},
    {MenuId::Edit,
     MenuItemKind::Action,
     "redo",
     kRedoMenuText,
     QKeySequence::Redo,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y},
     [](MainWindow& w) { w.Redo(); }},
    Separator(MenuId::Edit),
    {MenuId::Edit,
     MenuItemKind::Action,
     "copyProfile",
     kCopyProfileMenuText,
     {},
     {},
     [](MainWindow& w) { w.Clipboard().CopyProfile(w.Page()->Editor().Tab()); }},
    {MenuId::Edit,
     MenuItemKind::Action,
     "pasteProfile",
     kPasteProfileMenuText,
     {},
     {},
     [](MainWindow& w) { w.Clipboard().PasteProfile(w.Page()->Editor().Tab()); }},
    Separator(MenuId::Edit),
    {MenuId::Edit,
     MenuItemKind::Action,
     "nextProfile",
     kNextProfileMenuText,
     QKeySequence::NextChild,
     {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown},
     [](MainWindow& w) { w.StepProfile(1); }},
    {MenuId::Edit,
     MenuItemKind::Action,
     "previousProfile",
     kPreviousProfileMenuText,
     // X11 reports Ctrl+Shift+Tab as Tab with both modifiers; Qt's own binding names Backtab.
     QKeySequence::PreviousChild,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab,
      Qt::CTRL | Qt::Key_PageUp},
     [](MainWindow& w) { w.StepProfile(-1); }},

    {MenuId::View, MenuItemKind::Legends, "legends", kLegendsMenuText},
#if QUENVAR_WITH_PICTURE
    // Checkable: the window ties it to the tester's state.
    {MenuId::View,
     MenuItemKind::Action,
     "keyTester",
     kTestButtonText,
     QKeySequence::UnknownKey,
     {kTestShortcut},
     [](MainWindow& w) {
       // The tester's own state decides, not the entry's tick, because a change of tab or mode
       // ends the tester without this entry being triggered. The tick follows through the tester's
       // activeChanged signal.
       KeyTesterMode& tester = w.Panel()->Tester();
       tester.SetActive(!tester.IsActive());
     }},
#endif

    {MenuId::Adaptor,
     MenuItemKind::Action,
     "read",
     kReadMenuText,
     {},
     {},
     [](MainWindow& w) { w.ReadAdaptor(); }},
    {MenuId::Adaptor,
     MenuItemKind::Action,
     "write",
     kWriteMenuText,
     {},
     {},
     [](MainWindow& w) { w.WriteAdaptor(); }},
    {MenuId::Adaptor,
     MenuItemKind::Action,
     "reset",
     kResetMenuText,
     {},
     {},
     [](MainWindow& w) { w.ResetAdaptor(); }},
    Separator(MenuId::Adaptor),
    {MenuId::Adaptor,
     MenuItemKind::Action,
     "restore",
     kRestoreMenuText,
     {},
     {},
     [](MainWindow& w) { w.RestoreFromBackup(); }},
    {MenuId::Adaptor,
     MenuItemKind::Action,
     "deviceInfo",
     kDeviceInfoMenuText,
     {},
     {},
     [](MainWindow& w) { w.ShowDeviceInformation(); }},

    {MenuId::Help,
     MenuItemKind::Action,
     "keyHelp",
     kKeyHelpMenuText,
     {},
     {},
     [](MainWindow& w) { w.ShowKeyHelp(); }},
    {MenuId::Help,
     MenuItemKind::Action,
     "about",
     kAboutMenuText,
     {},
     {},
     [](MainWindow& w) { w.ShowAboutBox(); }},
};

}  // namespace

// The header's extern declaration gives this constant external linkage. The span takes its length
// from the array, so a new row needs no count changed, and it stays valid because the array has
// static storage.
const std::span<const MenuRow> kMenuRows(kRows);

// The order of the list matters: Qt shows an action's first shortcut beside its menu entry and
// accepts the others silently. The row's own keys therefore go in first, so redo shows
// Ctrl+Shift+Z although Ctrl+Y works too.
QList<QKeySequence> MenuRowKeys(const MenuRow& row) {
  QList<QKeySequence> keys;
  for (const QKeyCombination key : row.keys) {
    if (key.toCombined() != 0)
      keys << QKeySequence(key);
  }
  // Rows that write {} for standardKey are skipped here as well, since UnknownKey is the
  // enumerator with the value 0.
  if (row.standardKey != QKeySequence::UnknownKey) {
    for (const QKeySequence& key : QKeySequence::keyBindings(row.standardKey)) {
      // A platform binding that repeats one of the row's own keys is dropped: Ctrl+S for "save" is
      // in the list already when the platform names it again.
      if (!keys.contains(key))
        keys << key;
    }
  }
  return keys;
}

}  // namespace quenvar

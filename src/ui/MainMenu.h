// The main window's menu bar as data: one row per entry, in the order shown. An entry is one row
// of kMenuRows (its menu, its text, its keys and what it runs); the window builds the bar from the
// rows once, and the context menu shares the rows' actions, so no shortcut is bound twice.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include <QKeySequence>
#include <QtGlobal>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quenvar {

class MainWindow;

enum class MenuId { File, Edit, View, Adaptor, Help };

struct MenuTitle {
  MenuId menu;
  std::string_view text;  // marked for translation, with its mnemonic
};

inline constexpr MenuTitle kMenuTitles[] = {
    {MenuId::File, QT_TRANSLATE_NOOP("Quenvar", "ファイル(&F)")},
    {MenuId::Edit, QT_TRANSLATE_NOOP("Quenvar", "編集(&E)")},
    {MenuId::View, QT_TRANSLATE_NOOP("Quenvar", "表示(&V)")},
    {MenuId::Adaptor, QT_TRANSLATE_NOOP("Quenvar", "アダプタ(&A)")},
    {MenuId::Help, QT_TRANSLATE_NOOP("Quenvar", "ヘルプ(&H)")},
};

enum class MenuItemKind {
  Action,       // an entry that runs `run`
  Separator,    // a line between groups
  RecentFiles,  // the submenu of recent files, filled by the window
  Legends,      // the submenu of key legends (ui/KeyboardLegends.h), one checked
};

struct MenuRow {
  MenuId menu;
  MenuItemKind kind;
  std::string_view name;  // the action's object name, by which the window and tests find it
  std::string_view text;  // marked for translation
  // The entry's own keys, shown first, then the platform's for `standardKey` besides them: the
  // platform binds no key to SaveAs in Qt 6.4 on Linux, and Quit and Ctrl+Y only on some.
  QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
  std::array<QKeyCombination, 3> keys{};
  void (*run)(MainWindow&) = nullptr;
};

// The rows' texts. The undo, redo, restore and About entries keep the context menu's texts.
inline constexpr std::string_view kOpenMenuText = QT_TRANSLATE_NOOP("Quenvar", "開く…");
inline constexpr std::string_view kSaveMenuText = QT_TRANSLATE_NOOP("Quenvar", "上書き保存");
inline constexpr std::string_view kSaveAsMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "名前を付けて保存…");
inline constexpr std::string_view kRecentMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "最近使ったファイル");
inline constexpr std::string_view kQuitMenuText = QT_TRANSLATE_NOOP("Quenvar", "終了");
inline constexpr std::string_view kNextProfileMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "次のプロファイル");
inline constexpr std::string_view kPreviousProfileMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "前のプロファイル");
inline constexpr std::string_view kReadMenuText = QT_TRANSLATE_NOOP("Quenvar", "読み込み");
inline constexpr std::string_view kWriteMenuText = QT_TRANSLATE_NOOP("Quenvar", "書き込み");
inline constexpr std::string_view kResetMenuText = QT_TRANSLATE_NOOP("Quenvar", "リセット…");
inline constexpr std::string_view kDeviceInfoMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "デバイス情報…");
inline constexpr std::string_view kKeyHelpMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "キーの割り当て方");

// The rows, menu by menu; defined with the window, whose commands they run.
extern const std::span<const MenuRow> kMenuRows;

// The keys of a row: its own, then the platform's, each once.
QList<QKeySequence> MenuRowKeys(const MenuRow& row);

}  // namespace quenvar

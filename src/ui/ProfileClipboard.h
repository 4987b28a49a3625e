// The tab strip's menu of one profile: copy it to the clipboard as JSON text, paste a profile
// from there onto it, or put its factory profile back. The right button over the mapping page
// stays with the key capture; this menu belongs to the tab headers alone.
#pragma once

#include <string_view>

#include <QPoint>
#include <QPointer>
#include <QtGlobal>

class QAction;
class QMenu;
class QWidget;

namespace quenvar {

class TabStrip;
class MessagePresenter;
class ProfileEditor;

inline constexpr std::string_view kCopyProfileMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "プロファイルをコピー");
inline constexpr std::string_view kPasteProfileMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "プロファイルを貼り付け");
inline constexpr std::string_view kRestoreDefaultMenuText =
    QT_TRANSLATE_NOOP("Quenvar", "初期値に戻す");

// A tab's menu as built, not yet shown. The menu is owned by the parent it was built with.
struct TabMenu {
  QMenu* menu = nullptr;
  QAction* copy = nullptr;
  QAction* paste = nullptr;
  QAction* restoreDefault = nullptr;
};

class ProfileClipboard final {
 public:
  // Opens the menu of a tab when the strip asks for one (a right click on a header, or the
  // menu key while the headers have the focus). All four must outlive this object; `owner`
  // parents the menus and the boxes.
  ProfileClipboard(TabStrip& strip, ProfileEditor& editor, MessagePresenter& messages,
                   QWidget& owner);
  ~ProfileClipboard();
  ProfileClipboard(const ProfileClipboard&) = delete;
  ProfileClipboard& operator=(const ProfileClipboard&) = delete;

  // The menu of `tab` (0..11) with its three entries wired to the operations below.
  TabMenu BuildTabMenu(int tab);
  // Builds the menu of `tab` and pops it up at `globalPos` without waiting for it; it replaces a
  // menu opened before. The open menu stays reachable through OpenMenu until it is replaced.
  void ShowTabMenu(int tab, QPoint globalPos);
  QMenu* OpenMenu() const { return m_openMenu; }

  // The profile of `tab` in the current mode onto the clipboard, as one profile's JSON text.
  void CopyProfile(int tab);
  // The clipboard's profile onto `tab` of the current mode: the tab is selected as a click on
  // its header selects it, then the record is replaced in one change. F1, an empty clipboard
  // and a text that is not a profile are refused with a box, and nothing changes.
  void PasteProfile(int tab);
  // The factory profile of `tab` in the current mode, as the page's Default button does it
  // after the tab is selected.
  void RestoreDefault(int tab);

 private:
  void SelectTab(int tab);

  TabStrip& m_strip;
  ProfileEditor& m_editor;
  MessagePresenter& m_messages;
  QWidget& m_owner;
  QPointer<QMenu> m_openMenu;  // the menu last popped up; deleted when replaced or with m_owner
};

}  // namespace quenvar

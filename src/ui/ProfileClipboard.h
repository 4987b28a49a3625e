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

  // Pops the menu up for `tab` (0..11) at `globalPos` without waiting for it: its entries then
  // act on that tab. The menu is built once and kept, so a screen reader finds the same entries
  // every time; OpenMenu is null until it was first shown.
  void ShowTabMenu(int tab, QPoint globalPos);
  QMenu* OpenMenu() const { return m_menuTab >= 0 ? m_menu : nullptr; }
  QMenu* Menu() const { return m_menu; }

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
  QPointer<QMenu> m_menu;  // the tabs' menu, owned by m_owner
  int m_menuTab = -1;      // the tab the menu was last shown for
};

}  // namespace quenvar

// Below the page: the key tester's switch and line, the print and export buttons of the cheat
// sheet, and the controller picture of the shown profile.
#pragma once

#include <functional>
#include <optional>

#include <QKeySequence>
#include <QString>
#include <QWidget>

#include "picture/SheetRender.h"
#include "ui/UiServices.h"

class QAction;
class QLabel;
class QPrinter;
class QPushButton;

namespace quenvar {

class ControllerView;
class KeyTesterMode;
class MappingPage;
class QueuedButtonSource;
class SlotHighlight;

inline constexpr std::string_view kTestButtonText = QT_TRANSLATE_NOOP("Quenvar", "テスト");
inline constexpr std::string_view kControllerCaption =
    QT_TRANSLATE_NOOP("Quenvar", "コントローラー");
inline constexpr std::string_view kPrintButtonText = QT_TRANSLATE_NOOP("Quenvar", "印刷…");
inline constexpr std::string_view kExportButtonText =
    QT_TRANSLATE_NOOP("Quenvar", "画像として書き出す…");
inline constexpr std::string_view kSheetShownProfileText =
    QT_TRANSLATE_NOOP("Quenvar", "表示中のプロファイル");
inline constexpr std::string_view kSheetAllProfilesText =
    QT_TRANSLATE_NOOP("Quenvar", "このモードの12プロファイルすべて");
// %1 the file; the reason goes into the box's details.
inline constexpr std::string_view kExportFailedText =
    QT_TRANSLATE_NOOP("Quenvar", "画像を書き出せませんでした: %1");
inline constexpr std::string_view kPrintFailedText =
    QT_TRANSLATE_NOOP("Quenvar", "印刷できませんでした。");
inline constexpr std::string_view kSheetCaption = QT_TRANSLATE_NOOP("Caption", "Error");
// The key tester's shortcut.
inline constexpr QKeyCombination kTestShortcut{Qt::CTRL, Qt::Key_T};

// Where an exported sheet goes: the file and its paper; none when the user cancelled.
struct SheetTarget {
  QString path;  // its suffix (.pdf, .png, .svg) gives the format
  SheetPaper paper = SheetPaper::A4;
};

class ControllerPanel final : public QWidget {
  Q_OBJECT

 public:
  // `page` shows the profile, `messages` reports failures; `source` gives the heading's file
  // name. All must outlive the panel. `tickTimer` as for the page.
  ControllerPanel(MappingPage& page, MessagePresenter& messages, QueuedButtonSource* fallback,
                  std::function<QString()> source, bool tickTimer, QWidget* parent);
  ~ControllerPanel() override;

  // The height the panel wants at `width`: its button row and the picture at its own aspect.
  static int HeightForWidth(int width);

  KeyTesterMode& Tester() { return *m_tester; }
  ControllerView* View() const { return m_view; }
  QPushButton* TestButton() const { return m_testButton; }
  QLabel* Line() const { return m_line; }
  // The page's marks for the lit slots: a child of the page's parent, over the page.
  SlotHighlight* Highlight() const { return m_highlight; }

  // The sheet of the shown profile (or all twelve of the mode), printed or exported. The
  // choosers stand in for the dialogs (tests): `choosePrinter` sets up the printer and says
  // whether to go on; `chooseTarget` gives the file.
  void Print(bool allProfiles);
  void Export(bool allProfiles);
  std::function<bool(QPrinter&)> choosePrinter;
  std::function<std::optional<SheetTarget>()> chooseTarget;

 private:
  void OnTesterChanged();
  std::optional<SheetTarget> AskTarget();

  MappingPage& m_page;
  MessagePresenter& m_messages;
  std::function<QString()> m_source;
  KeyTesterMode* m_tester = nullptr;
  ControllerView* m_view = nullptr;
  SlotHighlight* m_highlight = nullptr;
  QPushButton* m_testButton = nullptr;
  QLabel* m_line = nullptr;
};

}  // namespace quenvar

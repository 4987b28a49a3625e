// The three windows of the editor as data: every control with its id, kind, caption, rectangle
// in dialog units and style, in template order (which is also the keyboard tab order). One
// builder (DialogBuilder.h) turns the rows into widgets.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <QtGlobal>

#include "profile/SlotLabels.h"
#include "ui/DialogUnits.h"

namespace quenvar {

inline constexpr int kStaticId = -1;  // labels, group boxes and pictures that nobody addresses

enum class ControlKind : std::uint8_t {
  GroupBox,
  Label,    // left-aligned static text
  Picture,  // the application icon
  PushButton,
  Edit,  // single-line edit box
  DropDownList,
  TabStrip,
};

// Style bits a row may carry.
enum ControlStyle : std::uint32_t {
  kStyleNone = 0,
  kStyleDisabled = 1u << 0,       // disabled at creation
  kStyleReadOnly = 1u << 1,       // edit box the user cannot type into
  kStyleBorder = 1u << 2,         // bordered edit box
  kStyleDefaultButton = 1u << 3,  // the button Enter presses
};

struct ControlRow {
  int id;
  ControlKind kind;
  std::string_view caption;  // UTF-8
  DluRect rect;
  std::uint32_t style = kStyleNone;
};

struct DialogTemplate {
  int id;
  std::string_view title;  // UTF-8; empty for a child page
  int cx;                  // client size in dialog units
  int cy;
  std::span<const ControlRow> controls;
};

// A closed drop-down list is this high, whatever its row says: in a template the height of a
// drop-down list includes its dropped list, which the platform sizes for itself.
inline constexpr int kClosedListHeightDlu = 13;

// ---------------------------------------------------------------------------------------------
// The About box.

inline constexpr int kAboutDialogId = 100;
inline constexpr int kIdOk = 1;
inline constexpr std::string_view kAboutTitle = QT_TRANSLATE_NOOP("Quenvar", "コピーライト");
// The notice: the product's name and what it is, in the editor's own words.
inline constexpr std::string_view kAboutNotice =
    QT_TRANSLATE_NOOP("Quenvar", "Quenvar 設定 V1.03\nキーボードとマウスの\n割り当てを編集します");

inline constexpr std::array<ControlRow, 3> kAboutControls = {{
    {kStaticId, ControlKind::Picture, "", {14, 14, 21, 20}},
    {kStaticId, ControlKind::Label, kAboutNotice, {46, 15, 80, 30}},
    {kIdOk, ControlKind::PushButton, "OK", {113, 41, 50, 14}, kStyleDefaultButton},
}};

inline constexpr DialogTemplate kAboutTemplate = {kAboutDialogId, kAboutTitle, 170, 62,
                                                  kAboutControls};

// ---------------------------------------------------------------------------------------------
// The main window.

inline constexpr int kMainDialogId = 102;
// The two gaps are ideographic spaces (U+3000).
inline constexpr std::string_view kMainTitle =
    QT_TRANSLATE_NOOP("Quenvar", "Quenvar\u3000設定エディタ\u3000V1.03");

inline constexpr int kIdTabStrip = 1000;
inline constexpr int kIdProductName = 1001;
inline constexpr int kIdFileName = 1002;
inline constexpr int kIdOpen = 1003;
inline constexpr int kIdSave = 1004;
inline constexpr int kIdWrite = 1005;
inline constexpr int kIdRead = 1006;
inline constexpr int kIdReset = 1009;
inline constexpr int kIdModeSelector = 1021;

inline constexpr std::uint32_t kStyleInfoBox = kStyleReadOnly | kStyleBorder;

inline constexpr std::array<ControlRow, 13> kMainControls = {{
    {kStaticId,
     ControlKind::GroupBox,
     QT_TRANSLATE_NOOP("Quenvar", "接続製品情報"),
     {15, 3, 202, 31}},
    {kIdTabStrip, ControlKind::TabStrip, "", {14, 38, 476, 230}},
    {kStaticId, ControlKind::Label, QT_TRANSLATE_NOOP("Quenvar", "製品名: "), {23, 19, 25, 8}},
    {kIdProductName, ControlKind::Edit, "", {52, 17, 161, 14}, kStyleInfoBox},
    {kIdFileName, ControlKind::Edit, "", {279, 17, 140, 14}, kStyleInfoBox},
    {kIdOpen, ControlKind::PushButton, QT_TRANSLATE_NOOP("Quenvar", "開く"), {426, 17, 27, 14}},
    {kIdSave, ControlKind::PushButton, QT_TRANSLATE_NOOP("Quenvar", "保存"), {460, 17, 27, 14}},
    {kIdWrite,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("Quenvar", "書き込み"),
     {318, 271, 58, 19},
     kStyleDisabled},
    {kIdReset,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("Quenvar", "リセット"),
     {115, 271, 53, 19},
     kStyleDisabled},
    {kIdRead,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("Quenvar", "読み込み"),
     {212, 271, 58, 19},
     kStyleDisabled},
    {kStaticId,
     ControlKind::GroupBox,
     QT_TRANSLATE_NOOP("Quenvar", "設定ファイル"),
     {276, 3, 217, 31}},
    {kStaticId, ControlKind::GroupBox, QT_TRANSLATE_NOOP("Quenvar", "モード"), {220, 3, 53, 31}},
    {kIdModeSelector, ControlKind::DropDownList, "", {223, 17, 47, 30}},
}};

inline constexpr DialogTemplate kMainTemplate = {kMainDialogId, kMainTitle, 505, 305,
                                                 kMainControls};

// Items of the mode selector; the item index is the mode number.
inline constexpr std::array<std::string_view, 2> kModeItems = {"PS3", "PS4"};

// The page sits inside the tab strip's client area, below the tab headers, by these pixels.
inline constexpr int kPageInsetLeft = 4;
inline constexpr int kPageInsetTop = 24;
inline constexpr int kPageInsetRight = 4;
inline constexpr int kPageInsetBottom = 4;

// ---------------------------------------------------------------------------------------------
// The mapping page.
//
// Label rectangles are not part of the layout the page was drawn from beyond their x: each label
// is as wide as the gap to its control allows and sits 3 units below the top of the control it
// names (2 for the 10-unit-high kIdModeLabelSquare), which centres its text on the control's.

inline constexpr int kPageDialogId = 129;

inline constexpr int kIdModeLabelCross = 1078;   // drawn with the one-pixel-smaller font
inline constexpr int kIdModeLabelSquare = 1083;  // likewise, and 10 units high
inline constexpr int kIdStickSelector = 1047;
inline constexpr int kIdYAxisSelector = 1048;
inline constexpr int kIdDeadZoneSelector = 1071;
inline constexpr int kIdSensitivitySelector = 1072;
inline constexpr int kDefaultButtonId = 1075;  // "初期値": the factory record back
inline constexpr int kClearButtonId = 1073;    // "クリア": every slot of the record emptied

// The option selectors' height including their dropped list; only the closed height shows.
inline constexpr int kOptionListHeight = 100;

// Row helpers, so each line below reads as the layout does: label, then its control.
constexpr ControlRow AssignLabel(int id, std::string_view text, int x, int buttonY, int width) {
  return {id, ControlKind::Label, text, {x, buttonY + 3, width, 8}};
}
constexpr ControlRow AssignButton(int id, int x, int y) {
  return {id, ControlKind::PushButton, "", {x, y, 46, 13}};
}
constexpr ControlRow TurboList(int id, int y) {
  return {id, ControlKind::DropDownList, "", {90, y, 45, 13}};
}
constexpr ControlRow OptionList(int id, int y) {
  return {id, ControlKind::DropDownList, "", {298, y, 46, kOptionListHeight}};
}

inline constexpr int kGroup1LabelWidth = 22;   // x 18 .. 40, buttons at 41
inline constexpr int kGroup23LabelWidth = 41;  // x 150 .. 191, buttons at 192
inline constexpr int kGroup45LabelWidth = 41;  // x 256 .. 297, buttons and lists at 298
inline constexpr int kGroup6LabelWidth = 35;   // x 367 .. 402, buttons at 403
inline constexpr int kGroup7LabelWidth = 36;   // x 367 .. 403, buttons at 404

inline constexpr std::array<ControlRow, 103> kPageControls = {{
    // 1: the face and shoulder buttons with their turbo selectors.
    {kStaticId, ControlKind::GroupBox, kTurboButtonsCaption, {13, 8, 126, 199}},
    AssignLabel(1078, "×", 18, 25, kGroup1LabelWidth),
    AssignButton(1006, 41, 25),
    TurboList(1049, 25),
    AssignLabel(1081, "○-1", 18, 40, kGroup1LabelWidth),
    AssignButton(1008, 41, 40),
    TurboList(1080, 40),
    AssignLabel(1082, "○-2", 18, 55, kGroup1LabelWidth),
    AssignButton(1011, 41, 55),
    TurboList(1079, 55),
    {1083, ControlKind::Label, "□", {18, 72, kGroup1LabelWidth, 10}},
    AssignButton(1009, 41, 70),
    TurboList(1061, 70),
    AssignLabel(1084, "△", 18, 85, kGroup1LabelWidth),
    AssignButton(1010, 41, 85),
    TurboList(1060, 85),
    AssignLabel(1085, "LB", 18, 101, kGroup1LabelWidth),
    AssignButton(1014, 41, 101),
    TurboList(1064, 101),
    AssignLabel(1086, "RB", 18, 117, kGroup1LabelWidth),
    AssignButton(1015, 41, 117),
    TurboList(1066, 117),
    AssignLabel(1087, "LT", 18, 133, kGroup1LabelWidth),
    AssignButton(1012, 41, 133),
    TurboList(1062, 133),
    AssignLabel(1088, "RT", 18, 149, kGroup1LabelWidth),
    AssignButton(1013, 41, 149),
    TurboList(1063, 149),
    AssignLabel(kStaticId, "L3", 18, 165, kGroup1LabelWidth),
    AssignButton(1016, 41, 165),
    TurboList(1065, 165),
    AssignLabel(kStaticId, "R3", 18, 180, kGroup1LabelWidth),
    AssignButton(1017, 41, 180),
    TurboList(1069, 180),

    // 2: the D-pad.
    {kStaticId, ControlKind::GroupBox, kDPadCaption, {144, 8, 101, 135}},
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "上↑"), 150, 22, kGroup23LabelWidth),
    AssignButton(1007, 192, 22),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "下↓"), 150, 37, kGroup23LabelWidth),
    AssignButton(1018, 192, 37),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左←"), 150, 52, kGroup23LabelWidth),
    AssignButton(1023, 192, 52),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右→"), 150, 67, kGroup23LabelWidth),
    AssignButton(1027, 192, 67),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左上↖"), 150, 82, kGroup23LabelWidth),
    AssignButton(1028, 192, 82),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右上➚"), 150, 97, kGroup23LabelWidth),
    AssignButton(1029, 192, 97),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左下↙"), 150, 112, kGroup23LabelWidth),
    AssignButton(1030, 192, 112),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右下↘"), 150, 127, kGroup23LabelWidth),
    AssignButton(1031, 192, 127),

    // 3: the centre buttons.
    {kStaticId, ControlKind::GroupBox, kCentreButtonsCaption, {144, 140, 101, 68}},
    AssignLabel(1089, "START", 150, 147, kGroup23LabelWidth),
    AssignButton(1032, 192, 147),
    AssignLabel(1090, "SELECT", 150, 162, kGroup23LabelWidth),
    AssignButton(1033, 192, 162),
    AssignLabel(kStaticId, "PS", 150, 177, kGroup23LabelWidth),
    AssignButton(1034, 192, 177),
    AssignLabel(1091, QT_TRANSLATE_NOOP("Quenvar", "タッチパッド"), 150, 192, kGroup23LabelWidth),
    AssignButton(1050, 192, 192),

    // 4: the left stick.
    {kStaticId, ControlKind::GroupBox, kLeftStickCaption, {248, 9, 102, 105}},
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "上↑"), 256, 22, kGroup45LabelWidth),
    AssignButton(1035, 298, 22),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "下↓"), 256, 37, kGroup45LabelWidth),
    AssignButton(1036, 298, 37),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左←"), 256, 52, kGroup45LabelWidth),
    AssignButton(1037, 298, 52),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右→"), 256, 67, kGroup45LabelWidth),
    AssignButton(1038, 298, 67),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左上↖"), 256, 82, kGroup45LabelWidth),
    AssignButton(1039, 298, 82),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右上➚"), 256, 97, kGroup45LabelWidth),
    AssignButton(1040, 298, 97),

    // 5: the stick the mouse drives.
    {kStaticId, ControlKind::GroupBox, kMouseStickCaption, {249, 117, 102, 75}},
    AssignLabel(kStaticId, kStickCaption, 256, 125, kGroup45LabelWidth),
    OptionList(kIdStickSelector, 125),
    AssignLabel(kStaticId, kYAxisCaption, 256, 142, kGroup45LabelWidth),
    OptionList(kIdYAxisSelector, 142),
    AssignLabel(kStaticId, kDeadZoneCaption, 256, 159, kGroup45LabelWidth),
    OptionList(kIdDeadZoneSelector, 159),
    AssignLabel(kStaticId, kSensitivityCaption, 256, 176, kGroup45LabelWidth),
    OptionList(kIdSensitivitySelector, 176),

    // 6: the D-pad or left stick.
    {kStaticId, ControlKind::GroupBox, kDPadOrLeftStickCaption, {356, 9, 102, 75}},
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "上↑"), 367, 22, kGroup6LabelWidth),
    AssignButton(1041, 403, 22),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "下↓"), 367, 37, kGroup6LabelWidth),
    AssignButton(1042, 403, 37),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "左←"), 367, 52, kGroup6LabelWidth),
    AssignButton(1043, 403, 52),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "右→"), 367, 67, kGroup6LabelWidth),
    AssignButton(1044, 403, 67),

    // 7: the special actions.
    {kStaticId, ControlKind::GroupBox, kSpecialCaption, {355, 84, 103, 68}},
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "特殊動作①"), 367, 92, kGroup7LabelWidth),
    AssignButton(1045, 404, 92),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "特殊動作②"), 367, 107, kGroup7LabelWidth),
    AssignButton(1046, 404, 107),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "特殊動作③"), 367, 121, kGroup7LabelWidth),
    AssignButton(1067, 404, 121),
    AssignLabel(kStaticId, QT_TRANSLATE_NOOP("Quenvar", "特殊動作④"), 367, 136, kGroup7LabelWidth),
    AssignButton(1068, 404, 136),

    // 8: Default and Clear.
    {kStaticId, ControlKind::GroupBox, QT_TRANSLATE_NOOP("Quenvar", "設定"), {355, 157, 103, 35}},
    {kDefaultButtonId,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("Quenvar", "初期値"),
     {383, 174, 27, 14}},
    {kClearButtonId,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("Quenvar", "クリア"),
     {422, 174, 27, 14}},
}};

inline constexpr DialogTemplate kPageTemplate = {kPageDialogId, "", 470, 230, kPageControls};

// Counts the page is known by: 37 buttons + 2, 11 turbo and 4 option lists, 8 groups, 41 labels.
constexpr int CountKind(std::span<const ControlRow> rows, ControlKind kind) {
  int n = 0;
  for (const auto& row : rows)
    n += row.kind == kind ? 1 : 0;
  return n;
}
static_assert(CountKind(kPageControls, ControlKind::PushButton) == 39);
static_assert(CountKind(kPageControls, ControlKind::DropDownList) == 15);
static_assert(CountKind(kPageControls, ControlKind::GroupBox) == 8);
static_assert(CountKind(kPageControls, ControlKind::Label) == 41);

// Ids other than kStaticId occur once in a template.
constexpr bool IdsUnique(std::span<const ControlRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j)
      if (rows[i].id != kStaticId && rows[i].id == rows[j].id)
        return false;
  return true;
}
static_assert(IdsUnique(kAboutControls));
static_assert(IdsUnique(kMainControls));
static_assert(IdsUnique(kPageControls));

// The row of `id` in `rows`, or nullptr.
constexpr const ControlRow* FindRow(std::span<const ControlRow> rows, int id) {
  for (const auto& row : rows)
    if (row.id == id)
      return &row;
  return nullptr;
}

}  // namespace quenvar

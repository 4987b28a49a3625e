// Key names as the windows show them. The key code table's names are data: files, the
// clipboard's JSON and the command-line tool keep them as they are. The window shows the names
// that are words (not letters or arrows) in its own language.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include <QStringList>

#include "legends/KeyLegends.h"
#include "profile/KeyCodeTable.h"

namespace quenvar {

// Every name of the key code table that is a word, marked for translation.
inline constexpr std::array<std::string_view, 14> kTranslatedKeyNames = {
    QT_TRANSLATE_NOOP("Quenvar", "スペース"), QT_TRANSLATE_NOOP("Quenvar", "左Ctrl"),
    QT_TRANSLATE_NOOP("Quenvar", "左Shift"),  QT_TRANSLATE_NOOP("Quenvar", "左Alt"),
    QT_TRANSLATE_NOOP("Quenvar", "左Win"),    QT_TRANSLATE_NOOP("Quenvar", "右Ctrl"),
    QT_TRANSLATE_NOOP("Quenvar", "右Shift"),  QT_TRANSLATE_NOOP("Quenvar", "右Alt"),
    QT_TRANSLATE_NOOP("Quenvar", "右Win"),    QT_TRANSLATE_NOOP("Quenvar", "マウス左"),
    QT_TRANSLATE_NOOP("Quenvar", "マウス右"), QT_TRANSLATE_NOOP("Quenvar", "マウス中"),
    QT_TRANSLATE_NOOP("Quenvar", "マウスB4"), QT_TRANSLATE_NOOP("Quenvar", "マウスB5"),
};

// The name of key `code` in the window's language: its legend where legends are shown (a key of
// the keyboard's layout, ui/KeyboardLegends.h), else the key code table's name; empty when the
// code has neither.
QString DisplayKeyName(Byte code);

// The same as a button's text: an '&' of a legend ("7 &" on a US keyboard) is shown, not taken
// for the mark of a mnemonic.
QString KeyNameOnButton(Byte code);

// The legends DisplayKeyName shows from now on; null: the key code table's names. The table must
// stay alive until it is replaced.
void SetDisplayedLegends(const LegendTable* legends);

// A legend in the window's language: its characters, or its name with them in %1.
QString DisplayLegend(const KeyLegend& legend);

// Names that a legend can be, beside the key code table's: the widest a key button may have to
// show whatever the layout.
QStringList LegendNamesToMakeRoomFor();

}  // namespace quenvar

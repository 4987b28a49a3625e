// The one font every window of the editor is drawn and measured in.
#pragma once

#include <QFont>

#include "ui/DialogUnits.h"

namespace quenvar {

// 9 point at the 96 dots per inch the layout was drawn for. Pinned in pixels, so the base units
// and with them every rectangle come out the same on every screen; high-density screens scale
// the whole window.
inline constexpr int kDialogFontPixelSize = 12;

// The font the layout was drawn in, where it is installed; otherwise a sans with Japanese
// glyphs, so that the Japanese texts do not come from a fallback font whose line is taller than
// the labels. Both names go into the font's family list, so glyphs the first lacks come from the
// second.
inline constexpr const char* kPreferredFamily = "Microsoft Sans Serif";
inline constexpr const char* kJapaneseFamilies[] = {"Noto Sans CJK JP", "IPAGothic"};

QFont DialogFont();
// The labels kIdModeLabelCross and kIdModeLabelSquare: the dialog font with characters one pixel
// smaller.
QFont SmallLabelFont();

// Whether an installed font covers Japanese. Without one every Japanese text shows as boxes and
// the layout, measured with a font that has no such glyphs, comes out different.
bool JapaneseFontInstalled();

// Base units of `font`: the width of the 52 letters A-Z a-z divided by 52, rounded, and the
// line height. Not QFontMetrics::averageCharWidth, which counts the Japanese glyphs.
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace quenvar

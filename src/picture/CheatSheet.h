// The cheat sheet's pages drawn onto a Qt paint device: the printer, a PDF writer, an SVG
// generator or an image. The texts are in the window's language.
#pragma once

#include <span>

#include <QSizeF>
#include <QString>

#include "profile/ProfileSet.h"

class QPageSize;
class QPagedPaintDevice;
class QPainter;

namespace quenvar {

// A page's size in points (1/72 inch).
QSizeF PagePoints(const QPageSize& size);

// Draws the sheet of profile `tab` of `mode` onto a page of `pagePoints`, the painter's units
// being points. `source` names where the profiles came from (a file), shown in the heading.
void PaintSheetPage(QPainter& painter, QSizeF pagePoints, const ProfileSet& set, int mode, int tab,
                    const QString& source);

// One page per tab, in order, onto a paged device (a printer, a PDF writer) whose page size
// and layout are set already; false when the device cannot be painted on.
bool PaintSheetPages(QPagedPaintDevice& device, const ProfileSet& set, int mode,
                     std::span<const int> tabs, const QString& source);

}  // namespace quenvar

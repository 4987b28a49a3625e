#include "ui/DialogFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace quenvar {
namespace {

constexpr const char* kBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kBaseUnitSampleHalf = 26;

// The installed families among the ones the layout wants, asked once: listing every family of
// the system is slow, and the answer does not change while the program runs.
const QStringList& ChosenFamilies() {
  static const QStringList chosen = [] {
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    if (installed.contains(QLatin1String(kPreferredFamily)))
      families << kPreferredFamily;
    for (const char* family : kJapaneseFamilies)
      if (installed.contains(QLatin1String(family)))
        families << family;
    return families;
  }();
  return chosen;
}

}  // namespace

QFont DialogFont() {
  const QStringList& families = ChosenFamilies();
  QFont font;
  if (!families.isEmpty())
    font.setFamilies(families);
  font.setPixelSize(kDialogFontPixelSize);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont SmallLabelFont() {
  QFont font = DialogFont();
  font.setPixelSize(kDialogFontPixelSize - 1);
  return font;
}

bool JapaneseFontInstalled() {
  return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1String(kBaseUnitSample));
  return {(width / kBaseUnitSampleHalf + 1) / 2, metrics.height()};
}

}  // namespace quenvar

#include "ui/KeyNames.h"

#include "ui/QtText.h"

namespace quenvar {

namespace {
const LegendTable* g_legends = nullptr;
}  // namespace

void SetDisplayedLegends(const LegendTable* legends) {
  g_legends = legends;
}

QString DisplayLegend(const KeyLegend& legend) {
  if (legend.name.empty())
    return Utf8(legend.characters);
  QString name = Tr(legend.name);
  return name.contains(QLatin1String("%1")) ? name.arg(Utf8(legend.characters)) : name;
}

QStringList LegendNamesToMakeRoomFor() {
  QStringList names;
  for (const std::string_view name :
       {kHenkanLegend, kMuhenkanLegend, kKanaLegend, kHankakuZenkakuLegend, kEisuLegend})
    names << Tr(name);
  // The widest accents and pairs of characters a layout puts on one key.
  names << Tr(kDeadKeyLegend).arg(QStringLiteral("˝")) << QStringLiteral("W W")
        << QStringLiteral("Щ Щ");
  return names;
}

QString KeyNameOnButton(Byte code) {
  return DisplayKeyName(code).replace(u'&', QStringLiteral("&&"));
}

QString DisplayKeyName(Byte code) {
  if (g_legends)
    if (const KeyLegend* legend = g_legends->Find(code))
      return DisplayLegend(*legend);
  const auto name = NameOf(code);
  if (!name)
    return QString();
  const QString table = QString::fromUtf16(name->data(), static_cast<qsizetype>(name->size()));
  // Only names that are words have a translation; the rest ("Q", "F5", "→") look the same.
  return table.isEmpty() ? table : Tr(table.toStdString());
}

}  // namespace quenvar

#include "ui/KeyNames.h"

#include "ui/QtText.h"

namespace quenvar {

QString DisplayKeyName(Byte code) {
  const auto name = NameOf(code);
  if (!name)
    return QString();
  const QString table = QString::fromUtf16(name->data(), static_cast<qsizetype>(name->size()));
  // Only names that are words have a translation; the rest ("Q", "F5", "→") look the same.
  return table.isEmpty() ? table : Tr(table.toStdString());
}

}  // namespace quenvar

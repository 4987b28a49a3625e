/*
 * Builds a fixed-size dialog from kAboutTemplate: the controls are laid out first, then widened
 * where their text needs room, and the frame grows by the same total.
 */
#include "ui/AboutDialog.h"

#include <QPushButton>

#include "ui/DialogFont.h"
#include "ui/QtText.h"

namespace quenvar {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  // Must precede BaseUnitsOf(font()): positions and sizes below are converted with this font's
  // units.
  setFont(DialogFont());
  setWindowTitle(Tr(kAboutTemplate.title));
  const DialogBaseUnits base = BaseUnitsOf(font());
  m_controls = BuildControls(this, kAboutTemplate.controls, base);
  m_widenings = WideningsFor(m_controls);
  ApplyWidenings(m_controls, m_widenings);
  // A modal frame: the box keeps its size.
  setFixedSize(DluToPixelsX(kAboutTemplate.cx, base) + TotalExtra(m_widenings),
               DluToPixelsY(kAboutTemplate.cy, base));
  if (auto* ok = m_controls.Get<QPushButton>(kIdOk)) {
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
  }
}

}  // namespace quenvar

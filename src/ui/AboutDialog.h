// The About box (kAboutTemplate): the icon, the product notice and OK.
#pragma once

#include <QDialog>

#include "ui/DialogBuilder.h"

namespace quenvar {

class AboutDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  const BuiltDialog& Controls() const { return m_controls; }
  const std::vector<Widening>& Widenings() const { return m_widenings; }

 private:
  BuiltDialog m_controls;
  std::vector<Widening> m_widenings;  // room for a longer notice (DialogBuilder.h)
};

}  // namespace quenvar

#include "ui/KeyUsageTooltips.h"

#include <algorithm>
#include <vector>

#include <QHelpEvent>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>

#include "editing/ProfileEditor.h"
#include "profile/SlotLabels.h"
#include "ui/KeyNames.h"
#include "ui/QtText.h"

namespace quenvar {
namespace {

constexpr QChar kBlankLabelMark = QLatin1Char('#');
constexpr QChar kRangeDash = QChar(0x2013);  // "F2–F12"
constexpr QChar kLabelJoin = QChar(0x30FB);  // "・" between two slots of one profile

QString TabName(int tab) {
  return QStringLiteral("F%1").arg(tab + 1);
}

// "F2–F4, F7" for tabs 1, 2, 3 and 6 (in ascending order): runs of neighbours as ranges.
QString TabList(const std::vector<int>& tabs) {
  QStringList parts;
  for (std::size_t i = 0; i < tabs.size();) {
    std::size_t end = i;
    while (end + 1 < tabs.size() && tabs[end + 1] == tabs[end] + 1)
      ++end;
    parts << (end == i ? TabName(tabs[i]) : TabName(tabs[i]) + kRangeDash + TabName(tabs[end]));
    i = end + 1;
  }
  return parts.join(QStringLiteral(", "));
}

}  // namespace

QString KeyUsageTooltip(std::span<const Byte, kBlockSize> block, int mode, int tab, int slot) {
  if (tab < 0 || tab >= kProfileCount || slot < 0 || slot >= kSlotCount)
    return QString();
  const auto keyAt = [&](int t, int s) { return block[RecordOffset(t) + KeyCodeOffset(s)]; };
  const Byte code = keyAt(tab, slot);
  if (code == kNoKey)
    return QString();
  QString name = DisplayKeyName(code);
  if (name.isEmpty())  // a code without a name, as the command-line tool writes it: "0x6A"
    name = QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');

  // The labels under which each other profile holds the key, and the profiles that share a label
  // text, in the order their first profile comes.
  std::vector<std::pair<QString, std::vector<int>>> groups;
  for (int other = 0; other < kProfileCount; ++other) {
    if (other == tab)
      continue;
    QStringList labels;
    for (int s = 0; s < kSlotCount; ++s) {
      if (keyAt(other, s) != code)
        continue;
      const std::string_view label = SlotLabel(s, mode);
      labels << (label.empty() ? kBlankLabelMark + QString::number(s) : Tr(label));
    }
    if (labels.isEmpty())
      continue;
    const QString text = labels.join(kLabelJoin);
    auto group = std::ranges::find(groups, text, &std::pair<QString, std::vector<int>>::first);
    if (group == groups.end())
      groups.push_back({text, {other}});
    else
      group->second.push_back(other);
  }
  QStringList lines{name};
  for (const auto& [labels, tabs] : groups)
    lines << TabList(tabs) + QStringLiteral(": ") + labels;
  return lines.join(QLatin1Char('\n'));
}

void KeyUsageTooltips::Watch(QWidget* page, std::span<QPushButton* const, kSlotCount> buttons) {
  m_page = page;
  page->installEventFilter(this);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    QPushButton* button = buttons[static_cast<std::size_t>(slot)];
    m_buttons[static_cast<std::size_t>(slot)] = button;
    button->installEventFilter(this);
  }
}

void KeyUsageTooltips::Refresh() {
  const int mode = m_editor.Mode();
  const std::span<const Byte, kBlockSize> block(m_editor.Working().bytes);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QString text = SlotExistsInMode(slot, mode)
                             ? KeyUsageTooltip(block, mode, m_editor.Tab(), slot)
                             : QString();
    QString& shown = m_shown[static_cast<std::size_t>(slot)];
    if (text == shown)
      continue;
    shown = text;
    m_buttons[static_cast<std::size_t>(slot)]->setToolTip(text);
  }
}

bool KeyUsageTooltips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return false;
  Refresh();
  if (watched != m_page)
    return false;  // the button shows its own, now current, tooltip
  // Over a button that lets the pointer through: show that button's tooltip.
  const auto* help = static_cast<const QHelpEvent*>(event);
  for (QPushButton* button : m_buttons) {
    if (button->isVisible() && button->rect().contains(button->mapFromGlobal(help->globalPos())) &&
        !button->toolTip().isEmpty()) {
      QToolTip::showText(help->globalPos(), button->toolTip(), button);
      return true;
    }
  }
  return false;
}

}  // namespace quenvar

/*
 * Condenses a probe's list of interfaces into one summary and shows it as a form of selectable
 * texts. SummarizeProbe picks a single interface and never mixes the fields of two. The dialog
 * works only from the summary and the report text it is given, so it shows the state at the time
 * of the probe.
 */
#include "ui/DeviceInfoDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "adaptor/DeviceOperations.h"
#include "adaptor/HidTransport.h"
#include "adaptor/TracingTransport.h"
#include "ui/AccessBar.h"
#include "ui/QtText.h"

namespace quenvar {

DeviceSummary SummarizeProbe(const std::vector<ProbedInterface>& probed) {
  DeviceSummary summary;
  const ProbedInterface* shown = nullptr;
  for (const ProbedInterface& p : probed) {
    if (p.info.productId != kAdaptorProductId)
      continue;
    // The first match is kept until one that replied turns up, and that one is final. With replies
    // none, yes, yes the second is shown; with none at all, the first.
    if (shown == nullptr || (p.versionReply && !shown->versionReply))
      shown = &p;
  }
  if (shown == nullptr)
    return summary;
  summary.found = true;
  summary.product = std::string(shown->versionRight ? kProductConnectedText : kProductUnknownText);
  if (shown->versionReply)
    summary.version = HexBytes(*shown->versionReply);
  summary.interface = std::to_string(shown->info.interfaceNumber);
  summary.path = shown->info.path;
  // The output path found by the probe goes before the listed transfer text. An open error is
  // added on a line of its own, or stands alone if there is no text yet.
  summary.transfer = !shown->outputPath.empty() ? shown->outputPath : shown->info.transfer;
  if (!shown->opened && !shown->openError.empty())
    summary.transfer += (summary.transfer.empty() ? "" : "\n") + shown->openError;
  if (!shown->opened && shown->openDenied)
    summary.access = shown->access;
  return summary;
}

DeviceInfoDialog::DeviceInfoDialog(const DeviceSummary& summary, QString report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)) {
  setWindowTitle(Tr(kDeviceInfoTitle));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Adds a caption and its value, and records the value label, so Values() follows the order of
  // these calls. The accessible name is the caption, since a value alone would not say what it is.
  const auto row = [&](std::string_view label, const QString& value) {
    auto* shown = new QLabel(value, this);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setWordWrap(true);
    auto* caption = new QLabel(Tr(label), this);
    caption->setBuddy(shown);
    shown->setAccessibleName(Tr(label));
    form->addRow(caption, shown);
    m_values.push_back(shown);
  };
  // With no interface found the product row is the only one.
  if (!summary.found) {
    row(kDeviceProductLabel, Tr(kDeviceNoneText));
  } else {
    row(kDeviceProductLabel, Utf8(summary.product));
    row(kDeviceVersionLabel,
        summary.version.empty() ? Tr(kDeviceNoReplyText) : Utf8(summary.version));
    row(kDeviceInterfaceLabel, Utf8(summary.interface));
    row(kDevicePathLabel, Utf8(summary.path));
    row(kDeviceTransferLabel, Utf8(summary.transfer));
    if (summary.access)
      row(kDeviceAccessLabel, TrAccessSentences(*summary.access));
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  m_copy = buttons->addButton(Tr(kCopyReportText), QDialogButtonBox::ActionRole);
  m_copy->setAutoDefault(false);
  m_copied = new QLabel(this);
  layout->addWidget(m_copied);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Copies the whole report, not the rows shown; the label below stays empty until the first copy.
  connect(m_copy, &QPushButton::clicked, this, [this] {
    QGuiApplication::clipboard()->setText(m_report);
    m_copied->setText(Tr(kReportCopiedText));
  });
  setMinimumWidth(520);
}

QStringList DeviceInfoDialog::Values() const {
  QStringList values;
  for (const QLabel* label : m_values)
    values << label->text();
  return values;
}

}  // namespace quenvar

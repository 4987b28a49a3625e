// "デバイス情報…": what the adaptor is and how the program talks to it, from a probe run when the
// window opens: the product, the reply to the version request, the interface and its path, how
// output reports travel and why, in the probe's own words; and a button that copies the whole
// probe report (as `quenvar-cli device probe` prints it) for a bug report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QtGlobal>

#include "adaptor/AdaptorProbe.h"

class QLabel;
class QPushButton;

namespace quenvar {

inline constexpr std::string_view kDeviceInfoTitle = QT_TRANSLATE_NOOP("Quenvar", "デバイス情報");
inline constexpr std::string_view kDeviceProductLabel = QT_TRANSLATE_NOOP("Quenvar", "製品");
inline constexpr std::string_view kDeviceVersionLabel =
    QT_TRANSLATE_NOOP("Quenvar", "バージョン応答");
inline constexpr std::string_view kDeviceInterfaceLabel =
    QT_TRANSLATE_NOOP("Quenvar", "インターフェース");
inline constexpr std::string_view kDevicePathLabel = QT_TRANSLATE_NOOP("Quenvar", "パス");
inline constexpr std::string_view kDeviceTransferLabel =
    QT_TRANSLATE_NOOP("Quenvar", "出力レポート");
inline constexpr std::string_view kDeviceAccessLabel = QT_TRANSLATE_NOOP("Quenvar", "アクセス");
inline constexpr std::string_view kDeviceNoneText =
    QT_TRANSLATE_NOOP("Quenvar", "Quenvarが見つかりません。");
inline constexpr std::string_view kDeviceNoReplyText = QT_TRANSLATE_NOOP("Quenvar", "応答なし");
inline constexpr std::string_view kCopyReportText =
    QT_TRANSLATE_NOOP("Quenvar", "プローブの報告をコピー");
inline constexpr std::string_view kReportCopiedText =
    QT_TRANSLATE_NOOP("Quenvar", "コピーしました。バグ報告に貼り付けてください。");

// What the window knows of the adaptor's interfaces: the platform's list, and the HID
// library's name for the report.
class InterfaceLister {
 public:
  virtual ~InterfaceLister() = default;
  virtual std::vector<HidInterfaceInfo> List() = 0;
  virtual std::string Backend() const = 0;
};

// The rows the dialog shows of a probe: those of the adaptor's product that answered, else of
// the first of its product; none when no interface of the product was listed.
struct DeviceSummary {
  bool found = false;
  std::string product;    // the product box's text: "Quenvar", "Unknow Device !"
  std::string version;    // the reply's bytes in hex, or empty when none came
  std::string interface;  // "0" (the interface number)
  std::string path;
  std::string transfer;  // how output reports travel, and why (the probe's words)
  // Its node was not ours to open: which, and where the udev rule stands (the access bar's
  // words).
  std::optional<AccessProblem> access;
};
DeviceSummary SummarizeProbe(const std::vector<ProbedInterface>& probed);

class DeviceInfoDialog final : public QDialog {
  Q_OBJECT

 public:
  // `report` is the whole probe report, as text.
  DeviceInfoDialog(const DeviceSummary& summary, QString report, QWidget* parent = nullptr);

  const QString& Report() const { return m_report; }
  QPushButton* CopyButton() const { return m_copy; }
  // The rows' values, top to bottom, for tests and screen readers.
  QStringList Values() const;

 private:
  QString m_report;
  QPushButton* m_copy = nullptr;
  QLabel* m_copied = nullptr;
  std::vector<QLabel*> m_values;
};

}  // namespace quenvar

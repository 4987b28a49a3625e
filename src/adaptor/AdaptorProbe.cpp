/*
 * Walks the listed interfaces in order over one shared transport and returns one entry for each,
 * whether or not it opened. An interface that opened is closed again before the next is tried.
 */
#include "adaptor/AdaptorProbe.h"

namespace quenvar {

std::vector<ProbedInterface> ProbeInterfaces(const std::vector<HidInterfaceInfo>& interfaces,
                                             HidTransport& transport) {
  std::vector<ProbedInterface> probed;
  for (const HidInterfaceInfo& info : interfaces) {
    ProbedInterface entry;
    entry.info = info;
    // Done before the open, so an interface that fails to open still shows its reports.
    if (info.descriptor)
      entry.reports = DeclaredReports(*info.descriptor);
    entry.opened = transport.Open(info.path);
    if (!entry.opened) {
      entry.openError = transport.LastOpenError();
      entry.openDenied = transport.LastOpenDeniedPermission();
      probed.push_back(std::move(entry));
      continue;
    }
    if (info.productId == kAdaptorProductId) {
      OutReportBytes version{};  // report id 0, parameter bytes 0
      PutCommandFrame(version, AdaptorCommand::Version);
      entry.versionAsked = true;
      entry.versionSent = transport.SendOutputReport(version);
      InReportBytes reply{};
      reply[kReportIdByte] = kReportId;
      // A failed send skips the reply; versionSent then tells a request that never went out from
      // one left unanswered.
      if (entry.versionSent && transport.GetInputReport(reply)) {
        entry.versionReply = reply;
        entry.versionRight = IsAdaptorVersion(reply);
      }
    }
    entry.outputPath = transport.OutputPath();
    transport.Close();
    probed.push_back(std::move(entry));
  }
  return probed;
}

}  // namespace quenvar

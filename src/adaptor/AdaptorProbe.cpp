#include "adaptor/AdaptorProbe.h"

namespace quenvar {

std::vector<ProbedInterface> ProbeInterfaces(const std::vector<HidInterfaceInfo>& interfaces,
                                             HidTransport& transport) {
  std::vector<ProbedInterface> probed;
  for (const HidInterfaceInfo& info : interfaces) {
    ProbedInterface entry;
    entry.info = info;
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
      OutReportBytes version{};
      const auto code = static_cast<Byte>(AdaptorCommand::CmdVersion);
      version[kReportIdByte] = kReportId;
      version[kFrameStartByte] = kFrameStart;
      version[kCommandCodeByte] = code;
      version[kFrameMarkByte] = kFrameMark;
      version[kComplementByte] = static_cast<Byte>(0xFF - code);
      entry.versionAsked = true;
      entry.versionSent = transport.SendOutputReport(version);
      InReportBytes reply{};
      reply[kReportIdByte] = kReportId;
      if (entry.versionSent && transport.GetInputReport(reply)) {
        entry.versionReply = reply;
        entry.versionRight =
            reply[kVersionLowByte] == kVersionLow && reply[kVersionHighByte] == kVersionHigh;
      }
    }
    entry.outputPath = transport.OutputPath();
    transport.Close();
    probed.push_back(std::move(entry));
  }
  return probed;
}

}  // namespace quenvar

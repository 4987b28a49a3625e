/*
 * Turns a list of interfaces into one probe record each, in the same order, whether or not they
 * open. All passes share one transport, so each opens a path, tries for the lock, may exchange the
 * version request, then unlocks and closes before the next. What the transport says of its last
 * open is copied into the record before the next Open.
 */
#include "adaptor/AdaptorProbe.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quenvar {

// Setting the product id here is what makes ProbeInterfaces ask for the version; the unset
// descriptor leaves the reports empty.
std::vector<HidInterfaceInfo> ListedAsInterfaces(HidTransport& transport) {
  std::vector<HidInterfaceInfo> interfaces;
  for (const std::string& path : transport.ListAdaptors()) {
    HidInterfaceInfo info;
    info.path = path;
    info.productId = kAdaptorProductId;
    info.interfaceNumber = 0;
    interfaces.push_back(std::move(info));
  }
  return interfaces;
}

std::vector<ProbedInterface> ProbeInterfaces(
    const std::vector<HidInterfaceInfo>& interfaces, HidTransport& transport, Clock& clock,
    std::chrono::milliseconds lockWait, const std::vector<std::filesystem::path>& ruleFolders) {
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
      if (entry.openDenied)
        entry.access = DiagnoseAccess(transport.LastDeniedNode(), ruleFolders);
      entry.inUse = transport.LastOpenInUse();
      entry.adaptorUser = transport.LockHolder();
      probed.push_back(std::move(entry));
      continue;
    }
    bool locked = transport.TryLock();
    // The first try comes before the deadline is looked at, so a wait of 0 still gets one attempt.
    for (const auto until = clock.Now() + lockWait; !locked && clock.Now() < until;
         locked = transport.TryLock()) {
      // The last sleep is cut to the time left: with 5 ms to go and a longer retry step, it asks
      // for 5 ms.
      clock.SleepFor(std::min(kAdaptorLockRetry, until - clock.Now()));
    }
    if (!locked) {
      entry.inUse = true;
      entry.adaptorUser = transport.LockHolder();
    }
    if (locked && info.productId == kAdaptorProductId) {
      OutReportBytes version{};  // report id 0, parameter bytes 0
      PutCommandFrame(version, AdaptorCommand::Version);
      entry.versionAsked = true;
      entry.versionSent = transport.SendOutputReport(version);
      InReportBytes reply{};
      reply[kReportIdByte] = kReportId;
      if (entry.versionSent && transport.GetInputReport(reply)) {
        // Kept even when the check below fails, so a wrong answer can still be shown.
        entry.versionReply = reply;
        entry.versionRight = IsAdaptorVersion(reply);
      }
    }
    entry.outputPath = transport.OutputPath();
    if (locked)
      transport.Unlock();
    transport.Close();
    probed.push_back(std::move(entry));
  }
  return probed;
}

}  // namespace quenvar

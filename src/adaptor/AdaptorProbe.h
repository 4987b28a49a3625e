// What `quenvar-cli device probe` reports for a bug report: every HID interface of the
// adaptor's vendor, whether it opens, its report descriptor, how output reports would reach
// it, and for the adaptor's product the reply to the version request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/ConnectionDiagnosis.h"
#include "adaptor/HidTransport.h"
#include "adaptor/ReportDescriptor.h"

namespace quenvar {

// One interface as the platform lists it.
struct HidInterfaceInfo {
  std::string path;
  std::uint16_t productId = 0;
  int interfaceNumber = -1;  // -1 where the platform does not say
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::optional<std::vector<std::uint8_t>> descriptor;  // nullopt: could not be read
  // The USB interface's endpoints (endpoint 0 not among them); empty where it is not on USB.
  struct Endpoint {
    std::uint8_t address = 0;
    std::string type;       // "Interrupt", "Bulk", ...
    std::string direction;  // "in" or "out"
  };
  std::vector<Endpoint> endpoints;
  bool onUsb = false;
  std::string transfer;  // how output reports would go, and why; empty where it is not known
};

struct ProbedInterface {
  HidInterfaceInfo info;
  std::vector<DeclaredReport> reports;  // from the descriptor, when it was read
  bool opened = false;
  std::string openError;  // the system's words, when it did not open
  bool openDenied = false;
  AccessProblem access;    // when openDenied: the node refused and where the udev rule stands
  std::string outputPath;  // how output reports reach it (after the version request, if any)
  // Another program held it for all of the probe's wait (through libusb: at the open), so
  // nothing was sent to it; adaptorUser names that program where the system tells.
  bool inUse = false;
  std::string adaptorUser;
  // The adaptor's product only, when it opened:
  bool versionAsked = false;
  bool versionSent = false;
  std::optional<InReportBytes> versionReply;  // the whole 28-byte reply, when it came
  bool versionRight = false;                  // reply bytes 7 and 8 are 00 0E
};

// The adaptors `transport` lists, each as interface 0 of the adaptor's product: what a transport
// that knows no more of its devices (the simulated adaptor) gives the probe.
std::vector<HidInterfaceInfo> ListedAsInterfaces(HidTransport& transport);

// Opens each interface through `transport` (closed again before the next) and asks the
// adaptor's product for its version with a version command whose parameter bytes are 0, under
// the interface's lock, waiting up to `lockWait` on `clock` for another program to let go.
// An interface whose node was refused has the udev rule looked up in `ruleFolders`.
std::vector<ProbedInterface> ProbeInterfaces(
    const std::vector<HidInterfaceInfo>& interfaces, HidTransport& transport, Clock& clock,
    std::chrono::milliseconds lockWait = kAdaptorLockWait,
    const std::vector<std::filesystem::path>& ruleFolders = SystemUdevRuleFolders());

}  // namespace quenvar

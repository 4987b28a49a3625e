#include "cli/DeviceCommands.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/DeviceOperations.h"
#include "adaptor/TracingTransport.h"
#include "adaptor/hidapi/HidapiTransport.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "adaptor/usb/TerminationSignal.h"
#include "cli/DeviceProbeReport.h"
#include "cli/ProfileText.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

constexpr int kDefaultMode = 0;
constexpr int kDefaultTab = 0;

enum class DeviceVerb { Status, Read, Write, Reset, Probe };

struct VerbRow {
  std::string_view name;
  DeviceVerb verb;
  std::size_t files;  // positional arguments after the verb
  bool takesMode;
  bool takesTab;
  std::string_view usage;
};

constexpr VerbRow kVerbs[] = {
    {"status", DeviceVerb::Status, 0, false, false, "device status"},
    {"read", DeviceVerb::Read, 1, true, false, "device read OUT.hsp [--mode M]"},
    {"write", DeviceVerb::Write, 1, true, true, "device write FILE [--mode M] [--tab N]"},
    {"reset", DeviceVerb::Reset, 0, true, true, "device reset [--mode M] [--tab N]"},
    {"probe", DeviceVerb::Probe, 0, false, false, "device probe [--json]"},
};

// The simulated adaptor's flash, kept in a file between runs: the four areas, mode 0's first,
// exactly kFlashImageSize bytes. A missing file means a fresh adaptor (the factory blocks).
class FlashFile {
 public:
  explicit FlashFile(std::filesystem::path path) : m_path(std::move(path)) {}

  // Loads the image into `sim`. False (with the reason on `err`) when the file is there but is
  // not an image.
  bool Load(SimulatedAdaptor& sim, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec))
      return true;
    std::string text;
    std::string reason;
    if (!ReadWholeFile(m_path, text, reason)) {
      Complain(err, PathText(m_path) + ": " + reason);
      return false;
    }
    if (text.size() != kFlashImageSize) {
      Complain(err, PathText(m_path) + ": not a simulated adaptor's flash (" +
                        std::to_string(kFlashImageSize) + " bytes)");
      return false;
    }
    for (std::size_t i = 0; i < kFlashImageSize; ++i) {
      m_loaded.bytes[i] = static_cast<Byte>(text[i]);
    }
    m_existed = true;
    sim.SetFlashImage(m_loaded.bytes);
    return true;
  }

  // Keeps the adaptor's flash when the file is new or the flash changed.
  bool Store(const SimulatedAdaptor& sim, std::ostream& err) {
    ProfileSet image;
    image.bytes = sim.FlashImage();
    if (m_existed && image == m_loaded)
      return true;
    return WriteSetFile(m_path, image, err);
  }

 private:
  std::filesystem::path m_path;
  ProfileSet m_loaded;
  bool m_existed = false;
};

// The transport chain of one run: the real or simulated adaptor, and the tracer in front of it.
struct Transports {
  std::unique_ptr<SimulatedAdaptor> simulated;
  std::unique_ptr<HidapiTransport> hidapi;
  std::ofstream traceFile;
  std::unique_ptr<TracingTransport> tracer;

  HidTransport& Top() {
    if (tracer)
      return *tracer;
    if (simulated)
      return *simulated;
    return *hidapi;
  }
};

// The reason of the last failed report, on the line under the message, when there is one.
void ExplainFailure(const AdaptorLink& link, std::ostream& err) {
  if (!link.LastFailure().empty())
    err << "  (" << link.LastFailure() << ")\n";
}

struct TransferRow {
  std::string_view name;
  TransferPolicy policy;
};
constexpr TransferRow kTransfers[] = {
    {"auto", TransferPolicy::Auto},
    {"control", TransferPolicy::Control},
    {"interrupt", TransferPolicy::Interrupt},
};

// Finds the adaptor and checks its version, as the window program's poll does before it lets
// any device operation run. False: the reason is on `err`.
bool Connect(AdaptorLink& link, std::ostream& err) {
  const SearchResult found = link.FindAdaptor();
  if (found == SearchResult::NotFound) {
    if (link.LastFindDeniedPermission()) {
      Complain(err, "the adaptor is there but may not be opened: " + link.LastOpenError() +
                        " (install the udev rule 70-quenvar.rules, then plug the adaptor in "
                        "again)");
    } else if (!link.LastOpenError().empty()) {
      Complain(err, "the adaptor could not be opened: " + link.LastOpenError());
    } else {
      Complain(err, "no adaptor found (USB vendor id 0079, product id 1851)");
    }
    return false;
  }
  if (found == SearchResult::Unverified) {
    Complain(err, kProductUnknownText);
    ExplainFailure(link, err);
    return false;
  }
  return true;
}

// True when `a` and `b` name the same file: by identity when both exist, else by their
// canonical spelling (a file about to be made has no identity yet).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
  }
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ec);
  if (ec)
    return false;
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

int Outcome(const AdaptorLink& link, DeviceOutcome outcome, std::string_view doneText,
            std::ostream& out, std::ostream& err) {
  if (outcome != DeviceOutcome::Success) {
    Complain(err, DeviceOutcomeMessage(outcome));
    ExplainFailure(link, err);
    return kExitDeviceError;
  }
  out << doneText << '\n';
  return kExitOk;
}

}  // namespace

int RunDeviceCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                     const CliHooks& hooks) {
  if (line.positional.empty())
    return UsageError(err, "device needs status, read, write, reset or probe");
  const VerbRow* row = nullptr;
  for (const VerbRow& candidate : kVerbs) {
    if (candidate.name == line.positional[0])
      row = &candidate;
  }
  if (row == nullptr) {
    return UsageError(err, "unknown device command '" + std::string(line.positional[0]) + "'");
  }
  if (line.positional.size() != row->files + 1) {
    return UsageError(err, "usage: " + std::string(kProgramName) + " " + std::string(row->usage));
  }
  if ((line.mode && !row->takesMode) || (line.tab && !row->takesTab)) {
    return UsageError(err, "usage: " + std::string(kProgramName) + " " + std::string(row->usage));
  }
  int mode = kDefaultMode;
  int tab = kDefaultTab;
  if (line.mode) {
    const std::optional<int> parsed = ParseMode(*line.mode);
    if (!parsed)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
    mode = *parsed;
  }
  if (line.tab) {
    const std::optional<int> parsed = ParseTab(*line.tab);
    if (!parsed)
      return UsageError(err, "--tab must be 0..11");
    tab = *parsed;
  }

  if (line.json && row->verb != DeviceVerb::Probe) {
    return UsageError(err, "usage: " + std::string(kProgramName) + " " + std::string(row->usage));
  }
  TransferPolicy policy = TransferPolicy::Auto;
  if (line.transfer) {
    const TransferRow* chosen = nullptr;
    for (const TransferRow& candidate : kTransfers) {
      if (candidate.name == *line.transfer)
        chosen = &candidate;
    }
    if (chosen == nullptr)
      return UsageError(err, "--transfer must be auto, control or interrupt");
    if (line.simulated)
      return UsageError(err, "--transfer is for a real adaptor, not --simulated");
    policy = chosen->policy;
  }

  // Everything that can fail on this side is checked before the adaptor is touched.
  ProfileSet set = DefaultProfileSet();
  std::filesystem::path file;
  if (row->files == 1)
    file = std::string(line.positional[1]);
  if (line.trace) {
    // The trace is made afresh: naming a file the command reads or writes would destroy it.
    const std::filesystem::path tracePath = std::string(*line.trace);
    std::vector<std::filesystem::path> files;
    if (!file.empty())
      files.push_back(file);
    if (line.flash)
      files.push_back(std::string(*line.flash));
    for (const std::filesystem::path& other : files) {
      if (SameFile(tracePath, other)) {
        return UsageError(err, "--trace " + PathText(tracePath) + " names the same file as " +
                                   PathText(other) + "; give the trace a file of its own");
      }
    }
  }
  std::error_code ec;
  if (row->verb == DeviceVerb::Write ||
      (row->verb == DeviceVerb::Read && std::filesystem::exists(file, ec))) {
    if (!ReadSetFile(file, set, err))
      return kExitFileError;
  }

  Transports transports;
  std::optional<FlashFile> flash;
  if (line.simulated) {
    transports.simulated = std::make_unique<SimulatedAdaptor>();
    if (hooks.simulatedFaults != nullptr)
      transports.simulated->SetFaults(*hooks.simulatedFaults);
    if (line.flash) {
      flash.emplace(std::filesystem::path(std::string(*line.flash)));
      if (!flash->Load(*transports.simulated, err))
        return kExitFileError;
    }
  } else {
    transports.hidapi = std::make_unique<HidapiTransport>(policy);
    // An interface may be taken from its kernel driver while held: SIGINT and SIGTERM end the
    // transfer under way, and the interface is given back before the signal ends the run.
    CatchTerminationSignals();
  }
  if (line.trace) {
    // The trace is written as the reports go, and kept when the command fails: that is when it
    // is wanted.
    const std::filesystem::path tracePath = std::string(*line.trace);
    transports.traceFile.open(tracePath, std::ios::binary | std::ios::trunc);
    if (!transports.traceFile) {
      Complain(err, PathText(tracePath) + ": cannot create the trace file");
      return kExitFileError;
    }
    HidTransport& inner = transports.simulated ? static_cast<HidTransport&>(*transports.simulated)
                                               : static_cast<HidTransport&>(*transports.hidapi);
    transports.tracer = std::make_unique<TracingTransport>(inner, transports.traceFile);
  }

  SystemClock systemClock;
  Clock& clock = hooks.clock != nullptr ? *hooks.clock : systemClock;
  AdaptorLink link(transports.Top(), clock);

  int status = kExitDeviceError;
  if (row->verb == DeviceVerb::Probe) {
    std::vector<HidInterfaceInfo> interfaces;
    if (transports.simulated) {
      for (const std::string& path : transports.simulated->ListAdaptors()) {
        HidInterfaceInfo info;
        info.path = path;
        info.productId = kAdaptorProductId;
        info.interfaceNumber = 0;
        interfaces.push_back(std::move(info));
      }
    } else {
      interfaces = transports.hidapi->ListVendorInterfaces();
    }
    const std::string backend = transports.simulated ? "simulated" : HidapiTransport::Version();
    const std::vector<ProbedInterface> probed = ProbeInterfaces(interfaces, transports.Top());
    if (line.json)
      WriteProbeJson(backend, probed, out);
    else
      WriteProbeText(backend, probed, out);
    status = kExitOk;
  } else if (Connect(link, err)) {
    switch (row->verb) {
      case DeviceVerb::Status:
        out << kProductConnectedText << '\n';
        status = kExitOk;
        break;
      case DeviceVerb::Probe:
        break;
      case DeviceVerb::Read: {
        // As in the window program, the block is taken only when all of it came: the file is
        // written only then.
        ModeBlock block = set.Block(mode);
        const DeviceOutcome outcome = link.ReadModeBlock(mode, block);
        if (outcome == DeviceOutcome::Success) {
          set.SetBlock(mode, block);
          if (!WriteSetFile(file, set, err)) {
            status = kExitFileError;
            break;
          }
        }
        status = Outcome(link, outcome, kReadDoneText, out, err);
        break;
      }
      case DeviceVerb::Write:
        status = Outcome(link, link.WriteModeBlock(mode, tab, set.Block(mode)), kWriteDoneText, out,
                         err);
        break;
      case DeviceVerb::Reset:
        status = Outcome(link, link.WriteModeBlock(mode, tab, DefaultModeBlock(mode)),
                         kResetDoneText, out, err);
        break;
    }
  }
  if (link.HasAdaptor())
    link.CloseAdaptor();

  transports.traceFile.flush();
  if (transports.tracer && !transports.traceFile) {
    Complain(err, PathText(std::string(*line.trace)) + ": the trace could not be written");
    if (status == kExitOk)
      status = kExitFileError;
  }
  // The simulated adaptor keeps what it holds, as a real one would, whether the command
  // succeeded or not.
  if (flash && !flash->Store(*transports.simulated, err) && status == kExitOk) {
    status = kExitFileError;
  }
  // The link was closed above, so the interface is back with its kernel driver: a SIGINT or
  // SIGTERM that came may now end the run.
  ResumeTermination();
  return status;
}

}  // namespace quenvar

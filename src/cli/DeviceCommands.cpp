#include "cli/DeviceCommands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/DeviceTexts.h"
#include "adaptor/GuardedWrite.h"
#include "adaptor/TracingTransport.h"
#include "adaptor/hidapi/HidapiTransport.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "adaptor/usb/TerminationSignal.h"
#include "cli/DeviceProbeReport.h"
#include "cli/ProfileText.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"

#include <nlohmann/json.hpp>

namespace quenvar {
namespace {

constexpr int kDefaultMode = 0;
constexpr int kDefaultTab = 0;

enum class DeviceVerb { Status, Read, Write, Reset, Probe, Backups, Restore };

struct VerbRow {
  std::string_view name;
  DeviceVerb verb;
  std::size_t files;          // positional arguments after the verb
  std::size_t optionalFiles;  // of which may be left out
  bool takesMode;
  bool takesTab;
  std::string_view usage;
};

constexpr VerbRow kVerbs[] = {
    {"status", DeviceVerb::Status, 0, 0, false, false, "device status"},
    {"read", DeviceVerb::Read, 1, 0, true, false, "device read OUT.hsp [--mode M]"},
    {"write", DeviceVerb::Write, 1, 0, true, true, "device write FILE [--mode M] [--tab N]"},
    {"reset", DeviceVerb::Reset, 0, 0, true, true, "device reset [--mode M] [--tab N]"},
    {"probe", DeviceVerb::Probe, 0, 0, false, false, "device probe [--json]"},
    {"backups", DeviceVerb::Backups, 0, 0, false, false, "device backups [--json]"},
    {"restore", DeviceVerb::Restore, 1, 1, true, true,
     "device restore [FILE|latest] [--mode M|--all] [--tab N]"},
};

// Names the latest backup on the command line.
constexpr std::string_view kLatestBackup = "latest";

std::string_view ReasonName(BackupReason reason) {
  return reason == BackupReason::Resetting ? "resetting" : "writing";
}

// `device backups`: newest first, one a line, or as JSON.
int ListBackups(const BackupStore& store, bool json, std::ostream& out) {
  const std::vector<BackupEntry> entries = store.List();
  if (json) {
    nlohmann::ordered_json doc;
    doc["folder"] = PathText(store.Folder());
    doc["backups"] = nlohmann::ordered_json::array();
    for (const BackupEntry& entry : entries) {
      nlohmann::ordered_json row;
      row["time"] = entry.ShownTime();
      row["before"] = ReasonName(entry.reason);
      row["mode"] = entry.mode;
      row["modeName"] = ModeName(entry.mode);
      row["path"] = PathText(entry.path);
      doc["backups"].push_back(std::move(row));
    }
    out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    return kExitOk;
  }
  if (entries.empty()) {
    out << "no backups in " << PathText(store.Folder()) << '\n';
    return kExitOk;
  }
  for (const BackupEntry& entry : entries) {
    out << entry.ShownTime() << "  before " << ReasonName(entry.reason) << ' '
        << ModeName(entry.mode) << "  " << PathText(entry.path) << '\n';
  }
  return kExitOk;
}

// How the command line puts a backup back: named in the failure messages of write and reset.
MessageArg RestoreHint(const GuardedWriteResult& result) {
  return {"put it back with: " + std::string(kProgramName) + " device restore \"" +
              PathText(result.backup.path) + "\" --all",
          false};
}

// The failing step's reason, on the line under the message, when there is one.
void ExplainFailure(const std::string& reason, std::ostream& err) {
  if (!reason.empty())
    err << "  (" << reason << ")\n";
}

// A guarded write's outcome on the two streams.
int GuardedOutcome(const GuardedWriteResult& result, std::string_view doneText, std::string& done,
                   std::ostream& err) {
  if (!result.ok()) {
    const DeviceMessage message = GuardedWriteFailureMessage(result, RestoreHint(result));
    Complain(err, MessageText(message));
    ExplainFailure(message.details, err);
    return kExitDeviceError;
  }
  done += std::string(doneText) + '\n';
  return kExitOk;
}

// `device restore`: the backup's blocks of `modes` (every differing mode with --all), each
// written with a backup and read-back of its own. Stops at the first failure.
int RestoreBackup(AdaptorLink& link, BackupStore& store, const ProfileSet& backup,
                  std::optional<int> onlyMode, int tab, std::string& done, std::ostream& err) {
  std::vector<int> modes;
  if (onlyMode) {
    modes.push_back(*onlyMode);
  } else {
    const DeviceResult read = ModesDiffering(link, backup, modes);
    if (!read.ok()) {
      Complain(err, MessageText({kBackupReadFailedText,
                                 {{std::string(DeviceOutcomeMessage(read.outcome)), true}},
                                 kDeviceErrorCaption,
                                 read.reason}));
      ExplainFailure(read.reason, err);
      return kExitDeviceError;
    }
    if (modes.empty()) {
      done = "the adaptor holds the backup's profiles in every mode: nothing to write\n";
      return kExitOk;
    }
  }
  for (const int mode : modes) {
    const GuardedWriteResult result =
        GuardedWrite(link, store, BackupReason::Writing, mode, tab, backup.Block(mode));
    std::string modeDone;
    const int status = GuardedOutcome(result, kWriteDoneText, modeDone, err);
    if (status != kExitOk) {
      // The modes written before stay written: the failure says which they were.
      err << done << ModeName(mode) << ": not restored\n";
      return status;
    }
    done += ModeName(mode) + ": " + modeDone;
  }
  return kExitOk;
}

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
  StreamingOutput traceFile;
  std::unique_ptr<TracingTransport> tracer;

  HidTransport& Top() {
    if (tracer)
      return *tracer;
    if (simulated)
      return *simulated;
    return *hidapi;
  }
};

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
    ExplainFailure(link.LastReportFailure(), err);
    return false;
  }
  return true;
}

// The success line is held back until every file of the run is written: a run ends in one
// outcome.
int Outcome(const DeviceResult& result, std::string_view doneText, std::string& done,
            std::ostream& err) {
  if (!result.ok()) {
    Complain(err, DeviceOutcomeMessage(result.outcome));
    ExplainFailure(result.reason, err);
    return kExitDeviceError;
  }
  done = std::string(doneText) + '\n';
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
  if (line.positional.size() > row->files + 1 ||
      line.positional.size() + row->optionalFiles < row->files + 1) {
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

  if ((line.json && row->verb != DeviceVerb::Probe && row->verb != DeviceVerb::Backups) ||
      (line.all && (row->verb != DeviceVerb::Restore || line.mode))) {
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

  // Every write keeps what the adaptor held first; the backups need no adaptor to be listed.
  BackupStore backups(DefaultBackupFolder());
  if (row->verb == DeviceVerb::Backups)
    return ListBackups(backups, line.json, out);

  // Everything that can fail on this side is checked before the adaptor is touched. The trace
  // is made afresh, so it must not name a file the command reads or writes.
  ProfileSet set = DefaultProfileSet();
  std::filesystem::path file;
  if (row->files == 1 && line.positional.size() > 1)
    file = std::string(line.positional[1]);
  if (row->verb == DeviceVerb::Restore && (file.empty() || file == kLatestBackup)) {
    const std::vector<BackupEntry> entries = backups.List();
    if (entries.empty()) {
      Complain(err, "no backups in " + PathText(backups.Folder()));
      return kExitFileError;
    }
    file = entries.front().path;
  }
  const std::string fileName = file.string();
  const std::string_view traceName = line.trace.value_or(std::string_view());
  const NamedFile files[] = {{"the file", fileName, row->verb == DeviceVerb::Read},
                             {"--simulated", line.flash.value_or(std::string_view()), true},
                             {"--trace", traceName, true}};
  if (!CheckFilesApart(files, err))
    return kExitUsage;
  const Output output = ClassifyOutput(fileName);
  const Output trace = ClassifyOutput(traceName);
  if ((row->verb == DeviceVerb::Read && !CheckOutputKind(output, err)) ||
      (line.trace && !CheckOutputKind(trace, err))) {
    return kExitFileError;
  }
  // The flash is read back in the next run: only a file can keep it.
  if (line.flash && ClassifyOutput(*line.flash).kind == OutputKind::Stdout) {
    Complain(err, "--simulated=" + std::string(*line.flash) + ": the flash is kept in a file");
    return kExitFileError;
  }
  std::error_code ec;
  std::optional<int> restoreMode;  // restore: the one mode to write; nothing: every differing one
  if (row->verb == DeviceVerb::Restore) {
    // A backup is taken as it is (the adaptor may have held a first byte that a profile file
    // may not start with); any other file must be a profile file.
    const std::optional<BackupEntry> named = ParseBackupName(file);
    if (named) {
      const FileResult loaded = LoadBackup(file, set);
      if (!loaded.ok()) {
        Complain(err, PathText(file) + ": " + std::string(Describe(loaded.status)) + " (" +
                          loaded.reason + ")");
        return kExitFileError;
      }
    } else if (!ReadSetFile(file, set, err)) {
      return kExitFileError;
    }
    // Without --mode or --all, a backup puts back the mode it was taken before.
    if (line.mode) {
      restoreMode = mode;
    } else if (!line.all) {
      if (!named) {
        return UsageError(err,
                          PathText(file) + " is not named like a backup: give --mode M or --all");
      }
      restoreMode = named->mode;
    }
  } else if (row->verb == DeviceVerb::Write ||
             (row->verb == DeviceVerb::Read && output.kind == OutputKind::Replace &&
              std::filesystem::exists(file, ec))) {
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
    std::string reason;
    if (!transports.traceFile.Open(trace, out, reason)) {
      Complain(err, trace.name + ": cannot create the trace file: " + reason);
      return kExitFileError;
    }
    HidTransport& inner = transports.simulated ? static_cast<HidTransport&>(*transports.simulated)
                                               : static_cast<HidTransport&>(*transports.hidapi);
    transports.tracer = std::make_unique<TracingTransport>(inner, transports.traceFile.Stream());
  }

  SystemClock systemClock;
  Clock& clock = hooks.clock != nullptr ? *hooks.clock : systemClock;
  AdaptorLink link(transports.Top(), clock);

  int status = kExitDeviceError;
  std::string done;  // what standard output gets once every file of the run is written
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
    std::ostringstream report;
    if (line.json)
      WriteProbeJson(backend, probed, report);
    else
      WriteProbeText(backend, probed, report);
    done = report.str();
    status = kExitOk;
  } else if (Connect(link, err)) {
    switch (row->verb) {
      case DeviceVerb::Status:
        done = std::string(kProductConnectedText) + '\n';
        status = kExitOk;
        break;
      case DeviceVerb::Probe:
      case DeviceVerb::Backups:
        break;
      case DeviceVerb::Restore:
        status = RestoreBackup(link, backups, set, restoreMode, tab, done, err);
        break;
      case DeviceVerb::Read: {
        // As in the window program, the block is taken only when all of it came: the file is
        // written only then, below.
        ModeBlock block = set.Block(mode);
        const DeviceResult read = link.ReadModeBlock(mode, block);
        if (read.ok())
          set.SetBlock(mode, block);
        status = Outcome(read, kReadDoneText, done, err);
        break;
      }
      case DeviceVerb::Write:
        status = GuardedOutcome(
            GuardedWrite(link, backups, BackupReason::Writing, mode, tab, set.Block(mode)),
            kWriteDoneText, done, err);
        break;
      case DeviceVerb::Reset:
        status = GuardedOutcome(
            GuardedWrite(link, backups, BackupReason::Resetting, mode, tab, DefaultModeBlock(mode)),
            kResetDoneText, done, err);
        break;
    }
  }
  if (link.HasAdaptor())
    link.CloseAdaptor();

  // The trace and the flash file first, the command's own output last: a run that fails leaves
  // the output as it was.
  std::string reason;
  if (line.trace && !transports.traceFile.Finish(reason)) {
    Complain(err, trace.name + ": the trace could not be written: " + reason);
    if (status == kExitOk)
      status = kExitFileError;
  }
  // The simulated adaptor keeps what it holds, as a real one would, whether the command
  // succeeded or not.
  if (flash && !flash->Store(*transports.simulated, err) && status == kExitOk)
    status = kExitFileError;
  if (status == kExitOk && row->verb == DeviceVerb::Read) {
    if (!WriteOutput(output, SetBytes(set), out, err))
      status = kExitFileError;
    // Standard output carries the profile file itself: no line may follow it there.
    if (output.kind == OutputKind::Stdout)
      done.clear();
  }
  if (status == kExitOk)
    out << done;
  // The link was closed above, so the interface is back with its kernel driver: a SIGINT or
  // SIGTERM that came may now end the run.
  ResumeTermination();
  return status;
}

}  // namespace quenvar

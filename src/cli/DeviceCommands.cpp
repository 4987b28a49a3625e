#include "cli/DeviceCommands.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/ConnectionDiagnosis.h"
#include "adaptor/DeviceTexts.h"
#include "adaptor/GuardedWrite.h"
#include "cli/DeviceProbeReport.h"
#include "cli/DeviceRun.h"
#include "cli/ProfileText.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"
#include "profile/WriteMark.h"

#include <nlohmann/json.hpp>

namespace quenvar {
namespace {

// Names the latest backup on the command line.
constexpr std::string_view kLatestBackup = "latest";

std::string_view ReasonName(BackupReason reason) {
  return reason == BackupReason::Resetting ? "resetting" : "writing";
}

// The failing step's reason, on the line under the message, when there is one.
void ExplainFailure(const std::string& reason, std::ostream& err) {
  if (!reason.empty())
    err << "  (" << reason << ")\n";
}

// Finds the adaptor and checks its version, as the window program's poll does before it lets
// any device operation run. False: the reason is on `err`.
bool Connect(AdaptorLink& link, const BackupStore& backups, std::ostream& err) {
  // A write cut off in its data phase left its mark: the search ends that phase first.
  WriteMark mark(backups.Folder());
  const std::optional<PendingWrite> cutOff = mark.Find();
  link.EndDataPhaseAtConnect(cutOff.has_value());
  const SearchResult found = link.FindAdaptor();
  link.EndDataPhaseAtConnect(false);
  if (cutOff && (found == SearchResult::Verified || found == SearchResult::Unverified)) {
    mark.Clear();
    Complain(err, MessageText({kEarlierWriteCutOffText,
                               {{PathText(cutOff->backup), false},
                                {"put it back with: " + std::string(kProgramName) +
                                     " device restore \"" + PathText(cutOff->backup) + "\" --all",
                                 false}},
                               kDeviceErrorCaption,
                               {}}));
  }
  const ConnectionDiagnosis diagnosis = DiagnoseSearch(found, link);
  if (diagnosis.ok())
    return true;
  Complain(err, DiagnosisText(diagnosis));
  return false;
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

// How the command line puts a backup back: named in the failure messages of write and reset.
MessageArg RestoreHint(const GuardedWriteResult& result) {
  return {"put it back with: " + std::string(kProgramName) + " device restore \"" +
              PathText(result.backup.path) + "\" --all",
          false};
}

// A guarded write's outcome on the two streams: the window's message, then its details.
int GuardedOutcome(const GuardedWriteResult& result, std::string_view doneText, std::string& done,
                   std::ostream& err) {
  if (!result.ok()) {
    const DeviceMessage message = GuardedWriteFailureMessage(result, RestoreHint(result));
    Complain(err, MessageText(message));
    ExplainFailure(message.details, err);
    return kExitDeviceError;
  }
  done += MessageText(GuardedWriteDoneMessage(result, doneText, {})) + '\n';
  return kExitOk;
}

// Checks the files of a run before anything is read or the adaptor touched: the verb's `file`
// (an output for read, else an input; empty when there is none), the trace, which is made
// afresh, and the simulated flash, which must not name a file the command reads or writes.
// kExitOk, or the failure's status with the reason on `err`.
int CheckRunFiles(const DeviceRequest& request, std::string_view file, bool fileIsOutput) {
  const CommandLine& line = request.line;
  const std::string_view traceName = line.trace.value_or(std::string_view());
  const NamedFile files[] = {{"the file", file, fileIsOutput},
                             {"--simulated", line.flash.value_or(std::string_view()), true},
                             {"--trace", traceName, true}};
  if (!CheckFilesApart(files, request.err))
    return kExitUsage;
  if ((fileIsOutput && !CheckOutputKind(ClassifyOutput(file), request.err)) ||
      (line.trace && !CheckOutputKind(request.trace, request.err))) {
    return kExitFileError;
  }
  // The flash is read back in the next run: only a file can keep it.
  if (line.flash && ClassifyOutput(*line.flash).kind == OutputKind::Stdout) {
    Complain(request.err,
             "--simulated=" + std::string(*line.flash) + ": the flash is kept in a file");
    return kExitFileError;
  }
  return kExitOk;
}

// The end of a run that got as far as the adaptor: the run's files, then `done` on standard
// output when all went well.
int EndRun(DeviceRun& run, int status, const std::string& done, std::ostream& out) {
  status = run.Close(status);
  if (status == kExitOk)
    out << done;
  return status;
}

// `device status`.
int RunStatus(DeviceRequest& request) {
  if (const int status = CheckRunFiles(request, {}, false); status != kExitOk)
    return status;
  DeviceRun run(request);
  if (const int status = run.Open(); status != kExitOk)
    return status;
  if (!Connect(run.Link(), request.backups, request.err))
    return run.Close(kExitDeviceError);
  return EndRun(run, kExitOk, std::string(kProductConnectedText) + '\n', request.out);
}

// `device read OUT.hsp`: the mode's block from the adaptor; the other modes from an existing
// OUT.hsp, or else the factory profiles.
int RunRead(DeviceRequest& request) {
  const std::string fileName(request.line.positional[1]);
  if (const int status = CheckRunFiles(request, fileName, true); status != kExitOk)
    return status;
  const Output output = ClassifyOutput(fileName);
  ProfileSet set = DefaultProfileSet();
  std::error_code ec;
  if (output.kind == OutputKind::Replace && std::filesystem::exists(fileName, ec) &&
      !ReadSetFile(fileName, set, request.err)) {
    return kExitFileError;
  }
  DeviceRun run(request);
  if (const int status = run.Open(); status != kExitOk)
    return status;
  if (!Connect(run.Link(), request.backups, request.err))
    return run.Close(kExitDeviceError);
  // As in the window program, the block is taken only when all of it came: the file is
  // written only then, below.
  ModeBlock block = set.Block(request.mode);
  const DeviceResult read = run.Link().ReadModeBlock(request.mode, block);
  if (read.ok())
    set.SetBlock(request.mode, block);
  std::string done;
  int status = run.Close(Outcome(read, kReadDoneText, done, request.err));
  if (status != kExitOk)
    return status;
  if (!WriteOutput(output, SetBytes(set), request.out, request.err))
    return kExitFileError;
  // Standard output carries the profile file itself: no line may follow it there.
  if (output.kind != OutputKind::Stdout)
    request.out << done;
  return status;
}

// Writes `block` into the request's mode after a backup of all four modes, then reads it back.
int RunGuardedWrite(DeviceRequest& request, BackupReason reason, const ModeBlock& block,
                    std::string_view doneText) {
  DeviceRun run(request);
  if (const int status = run.Open(); status != kExitOk)
    return status;
  if (!Connect(run.Link(), request.backups, request.err))
    return run.Close(kExitDeviceError);
  const GuardedWriteResult result =
      GuardedWrite(run.Link(), request.backups, reason, request.mode, request.tab, block);
  std::string done;
  const int status = GuardedOutcome(result, doneText, done, request.err);
  return EndRun(run, status, done, request.out);
}

// `device write FILE`: the mode's profiles of FILE.
int RunWrite(DeviceRequest& request) {
  const std::string fileName(request.line.positional[1]);
  if (const int status = CheckRunFiles(request, fileName, false); status != kExitOk)
    return status;
  ProfileSet set = DefaultProfileSet();
  if (!ReadSetFile(fileName, set, request.err))
    return kExitFileError;
  return RunGuardedWrite(request, BackupReason::Writing, set.Block(request.mode), kWriteDoneText);
}

// `device reset`: the mode's factory profiles.
int RunReset(DeviceRequest& request) {
  if (const int status = CheckRunFiles(request, {}, false); status != kExitOk)
    return status;
  return RunGuardedWrite(request, BackupReason::Resetting, DefaultModeBlock(request.mode),
                         kResetDoneText);
}

// `device backups`: newest first, one a line, or as JSON. Needs no adaptor.
int RunBackups(DeviceRequest& request) {
  const std::vector<BackupEntry> entries = request.backups.List();
  std::ostream& out = request.out;
  if (request.line.json) {
    nlohmann::ordered_json doc;
    doc["folder"] = PathText(request.backups.Folder());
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
    out << "no backups in " << PathText(request.backups.Folder()) << '\n';
    return kExitOk;
  }
  for (const BackupEntry& entry : entries) {
    out << entry.ShownTime() << "  before " << ReasonName(entry.reason) << ' '
        << ModeName(entry.mode) << "  " << PathText(entry.path) << '\n';
  }
  return kExitOk;
}

// Loads what `device restore` writes back into `set`, and decides the one mode it writes
// (`onlyMode`), or none for every mode that differs. A backup is taken as it is (the adaptor
// may have held a first byte that a profile file may not start with); any other file must be a
// profile file, and names its mode with --mode or --all. kExitOk or the failure's status.
int LoadRestoreSource(const DeviceRequest& request, const std::filesystem::path& file,
                      ProfileSet& set, std::optional<int>& onlyMode) {
  const std::optional<BackupEntry> named = ParseBackupName(file);
  if (named) {
    const FileResult loaded = LoadBackup(file, set);
    if (!loaded.ok()) {
      Complain(request.err, PathText(file) + ": " + std::string(Describe(loaded.status)) + " (" +
                                loaded.reason + ")");
      return kExitFileError;
    }
  } else if (!ReadSetFile(file, set, request.err)) {
    return kExitFileError;
  }
  // Without --mode or --all, a backup puts back the mode it was taken before.
  if (request.line.mode) {
    onlyMode = request.mode;
  } else if (!request.line.all) {
    if (!named) {
      return UsageError(request.err,
                        PathText(file) + " is not named like a backup: give --mode M or --all");
    }
    onlyMode = named->mode;
  }
  return kExitOk;
}

// Writes the backup's blocks of the modes to restore (`onlyMode`, or every mode that differs
// from what the adaptor holds), each with a read-back of its own, after one backup of the
// adaptor as it was before the restore: so a restore of the newest backup, run again, puts back
// what the first run replaced. Stops at the first failure; the modes written before stay
// written, and the failure says which they were.
int RestoreModes(AdaptorLink& link, DeviceRequest& request, const ProfileSet& backup,
                 std::optional<int> onlyMode, std::string& done) {
  // The modes found differing are still so when they are written: no other program between.
  const AdaptorHold hold(link);
  if (!hold.Taken()) {
    Complain(request.err, DeviceOutcomeMessage(DeviceOutcome::InUse));
    ExplainFailure(link.InUseReason(), request.err);
    return kExitDeviceError;
  }
  std::vector<int> modes;
  WriteSession session;
  if (onlyMode) {
    modes.push_back(*onlyMode);
  } else {
    const DeviceResult read = ModesDiffering(link, backup, modes, &session);
    if (!read.ok()) {
      Complain(request.err, MessageText({kBackupReadFailedText,
                                         {{std::string(DeviceOutcomeMessage(read.outcome)), true}},
                                         kDeviceErrorCaption,
                                         read.reason}));
      ExplainFailure(read.reason, request.err);
      return kExitDeviceError;
    }
    if (modes.empty()) {
      done = "the adaptor holds the backup's profiles in every mode: nothing to write\n";
      return kExitOk;
    }
  }
  for (const int mode : modes) {
    const GuardedWriteResult result = GuardedWrite(link, request.backups, BackupReason::Writing,
                                                   mode, request.tab, backup.Block(mode), &session);
    std::string modeDone;
    const int status = GuardedOutcome(result, kWriteDoneText, modeDone, request.err);
    if (status != kExitOk) {
      request.err << done << ModeName(mode) << ": not restored\n";
      return status;
    }
    done += ModeName(mode) + ": " + modeDone;
  }
  return kExitOk;
}

// `device restore [FILE|latest]`: a backup (the latest when none is named) or a profile file
// written back.
int RunRestore(DeviceRequest& request) {
  std::filesystem::path file;
  if (request.line.positional.size() > 1)
    file = PathFromUtf8(request.line.positional[1]);
  if (file.empty() || file == kLatestBackup) {
    const std::vector<BackupEntry> entries = request.backups.List(1);
    if (entries.empty()) {
      Complain(request.err, "no backups in " + PathText(request.backups.Folder()));
      return kExitFileError;
    }
    file = entries.front().path;
  }
  if (const int status = CheckRunFiles(request, PathText(file), false); status != kExitOk)
    return status;
  ProfileSet set = DefaultProfileSet();
  std::optional<int> onlyMode;
  if (const int status = LoadRestoreSource(request, file, set, onlyMode); status != kExitOk)
    return status;
  DeviceRun run(request);
  if (const int status = run.Open(); status != kExitOk)
    return status;
  if (!Connect(run.Link(), request.backups, request.err))
    return run.Close(kExitDeviceError);
  std::string done;
  const int status = RestoreModes(run.Link(), request, set, onlyMode, done);
  return EndRun(run, status, done, request.out);
}

// `device probe`: every HID interface of the adaptor's vendor, for a bug report.
int RunProbe(DeviceRequest& request) {
  if (const int status = CheckRunFiles(request, {}, false); status != kExitOk)
    return status;
  DeviceRun run(request);
  if (const int status = run.Open(); status != kExitOk)
    return status;
  const std::vector<ProbedInterface> probed =
      ProbeInterfaces(run.VendorInterfaces(), run.Transport(), run.RunClock());
  std::ostringstream report;
  if (request.line.json)
    WriteProbeJson(run.BackendName(), probed, report);
  else
    WriteProbeText(run.BackendName(), probed, report);
  return EndRun(run, kExitOk, report.str(), request.out);
}

// Which options a verb takes besides --simulated, --trace and --transfer.
enum VerbOption : unsigned {
  kVerbMode = 1u << 0,  // --mode M
  kVerbTab = 1u << 1,   // --tab N
  kVerbJson = 1u << 2,  // --json
  kVerbAll = 1u << 3,   // --all, in place of --mode
};

// One verb: everything about it lives in its row, the usage text included.
struct VerbRow {
  std::string_view name;
  int (*run)(DeviceRequest& request);
  std::size_t files;          // positional arguments after the verb
  std::size_t optionalFiles;  // of which may be left out
  unsigned options;           // VerbOption bits
  std::string_view synopsis;
  std::string_view help;  // '\n' between its lines
};

constexpr VerbRow kVerbs[] = {
    {"status", RunStatus, 0, 0, 0, "device status", "find the adaptor and check its version"},
    {"read", RunRead, 1, 0, kVerbMode, "device read OUT.hsp [--mode M]",
     "read the mode's profiles into OUT.hsp; the other\n"
     "modes come from an existing OUT.hsp, or else\n"
     "from the factory profiles"},
    {"write", RunWrite, 1, 0, kVerbMode | kVerbTab, "device write FILE [--mode M] [--tab N]",
     "write the mode's profiles of FILE"},
    {"reset", RunReset, 0, 0, kVerbMode | kVerbTab, "device reset [--mode M] [--tab N]",
     "put the mode back to the factory profiles"},
    {"backups", RunBackups, 0, 0, kVerbJson, "device backups [--json]",
     "list the adaptor's backups, newest first: every\n"
     "write and reset keeps one of all four modes\n"
     "first (see README)"},
    {"restore", RunRestore, 1, 1, kVerbMode | kVerbTab | kVerbAll,
     "device restore [FILE|latest] [--mode M|--all] [--tab N]",
     "write a backup back: the mode it was taken\n"
     "before (or M), or with --all every mode that\n"
     "differs from what the adaptor holds"},
    {"probe", RunProbe, 0, 0, kVerbJson, "device probe [--json]",
     "list every HID interface of the adaptor's USB\n"
     "vendor (0079) for a bug report: path, ids,\n"
     "whether it opens, report descriptor, output path,\n"
     "the adaptor's version reply; exit status 0\n"
     "whatever it found"},
};

// The options every verb takes, for the usage text.
struct OptionHelpRow {
  std::string_view synopsis;
  std::string_view help;
};
constexpr OptionHelpRow kDeviceOptions[] = {
    {"--simulated", "use a simulated adaptor instead of a real one"},
    {"--simulated=FLASH",
     "... keeping its flash in the file FLASH between\n"
     "runs (made from the factory profiles if missing)"},
    {"--trace FILE",
     "write every report sent and fetched to FILE\n"
     "(never a file the command reads or writes)"},
    {"--transfer auto|control|interrupt",
     "how output reports go: auto (default) sends\n"
     "SET_REPORT on the control pipe, through hidraw\n"
     "where the kernel does so, else through libusb;\n"
     "control always through libusb; interrupt always\n"
     "hidraw's write (the interrupt OUT endpoint where\n"
     "there is one: only for a firmware that takes it)"},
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

// "status, read, ... or probe", in the rows' order.
std::string VerbList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kVerbs); ++i) {
    if (i > 0)
      list += i + 1 == std::size(kVerbs) ? " or " : ", ";
    list += kVerbs[i].name;
  }
  return list;
}

// Checks the command line against the verb's row and takes its mode, tab and transfer into
// `request`. kExitOk, or kExitUsage with the complaint on `err`.
int TakeVerbOptions(const VerbRow& row, DeviceRequest& request) {
  const CommandLine& line = request.line;
  std::ostream& err = request.err;
  const auto misuse = [&] {
    return UsageError(err, "usage: " + std::string(kProgramName) + " " + std::string(row.synopsis));
  };
  if (line.positional.size() > row.files + 1 ||
      line.positional.size() + row.optionalFiles < row.files + 1) {
    return misuse();
  }
  if ((line.mode && (row.options & kVerbMode) == 0) ||
      (line.tab && (row.options & kVerbTab) == 0)) {
    return misuse();
  }
  if (line.mode) {
    const std::optional<int> mode = ParseMode(*line.mode);
    if (!mode)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
    request.mode = *mode;
  }
  if (line.tab) {
    const std::optional<int> tab = ParseTab(*line.tab);
    if (!tab)
      return UsageError(err, "--tab must be 0..11");
    request.tab = *tab;
  }
  if ((line.json && (row.options & kVerbJson) == 0) ||
      (line.all && ((row.options & kVerbAll) == 0 || line.mode))) {
    return misuse();
  }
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
    request.policy = chosen->policy;
  }
  return kExitOk;
}

}  // namespace

int RunDeviceCommand(const CommandLine& line, std::ostream& out, std::ostream& err,
                     const CliHooks& hooks) {
  if (line.positional.empty())
    return UsageError(err, "device needs " + VerbList());
  const VerbRow* row = nullptr;
  for (const VerbRow& candidate : kVerbs) {
    if (candidate.name == line.positional[0])
      row = &candidate;
  }
  if (row == nullptr)
    return UsageError(err, "unknown device command '" + std::string(line.positional[0]) + "'");
  DeviceRequest request{.line = line,
                        .out = out,
                        .err = err,
                        .hooks = hooks,
                        .trace = ClassifyOutput(line.trace.value_or(std::string_view())),
                        .backups = BackupStore(DefaultBackupFolder())};
  if (const int status = TakeVerbOptions(*row, request); status != kExitOk)
    return status;
  return row->run(request);
}

void AppendDeviceUsage(std::string& usage) {
  for (const VerbRow& row : kVerbs)
    AppendUsageRow(usage, row.synopsis, row.help);
  for (const OptionHelpRow& row : kDeviceOptions)
    AppendUsageRow(usage, row.synopsis, row.help);
}

}  // namespace quenvar

// One run of a device command: what it holds while it talks to the adaptor, and gives back when
// it ends, on every way out.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/AdaptorProbe.h"
#include "adaptor/Clock.h"
#include "adaptor/usb/UsbInterface.h"
#include "cli/Cli.h"
#include "cli/CliSupport.h"
#include "cli/TerminalProgress.h"
#include "profile/BackupStore.h"
#include "profile/ProfileSet.h"

namespace quenvar {

class HidapiTransport;
class SimulatedAdaptor;
class WinHidTransport;
class TracingTransport;

// The mode and the profile index of the checksum commands when the command line names none.
inline constexpr int kDefaultMode = 0;
inline constexpr int kDefaultTab = 0;

// A device command's line once it is checked: what each verb's function is given.
struct DeviceRequest {
  const CommandLine& line;
  std::ostream& out;
  std::ostream& err;
  const CliHooks& hooks;
  int mode = kDefaultMode;
  int tab = kDefaultTab;
  TransferPolicy policy = TransferPolicy::Auto;
  Output trace;         // --trace FILE, looked at once before anything is opened
  BackupStore backups;  // every write and reset keeps what the adaptor held first
};

// The simulated adaptor's flash, kept in a file between runs: the four areas, mode 0's first,
// exactly kFlashImageSize bytes. A missing file means a fresh adaptor (the factory blocks).
class FlashFile {
 public:
  explicit FlashFile(std::filesystem::path path) : m_path(std::move(path)) {}

  // Loads the image into `sim`. False (with the reason on `err`) when the file is there but is
  // not an image.
  bool Load(SimulatedAdaptor& sim, std::ostream& err);
  // Keeps the adaptor's flash when the file is new or the flash changed.
  bool Store(const SimulatedAdaptor& sim, std::ostream& err);

 private:
  std::filesystem::path m_path;
  ProfileSet m_loaded;
  bool m_existed = false;
};

// SIGINT and SIGTERM noted instead of obeyed while held, so that a transfer under way ends and
// the interface goes back to its kernel driver first; when the hold ends, a signal that came
// takes its course (the process ends as that signal ends it).
class TerminationHold {
 public:
  explicit TerminationHold(bool hold);
  ~TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;

 private:
  bool m_hold;
};

// The transports (the real or simulated adaptor and the tracer in front of it), the trace file,
// the simulated adaptor's flash file, the link, and the signal hold while a real adaptor may be
// held. The destructor closes the link and gives everything back, the signal hold last, so no
// way out of a command skips any of it.
class DeviceRun {
 public:
  explicit DeviceRun(const DeviceRequest& request);
  ~DeviceRun();
  DeviceRun(const DeviceRun&) = delete;
  DeviceRun& operator=(const DeviceRun&) = delete;

  // Loads the simulated flash file and opens the trace. kExitOk, or kExitFileError with the
  // reason on the request's `err`; the link exists only after kExitOk.
  int Open();

  AdaptorLink& Link() { return *m_link; }
  // The clock the link runs on (the test's, when it gave one).
  Clock& RunClock() {
    return m_request.hooks.clock != nullptr ? *m_request.hooks.clock : m_systemClock;
  }
  // The top of the transport chain: what the link talks through.
  HidTransport& Transport();
  // Every HID interface of the adaptor's vendor (the simulated one's adaptors with --simulated),
  // and the name of the backend that found them.
  std::vector<HidInterfaceInfo> VendorInterfaces();
  std::string BackendName() const;

  // Closes the link, ends the trace and keeps the simulated flash, which holds what it holds
  // whether the command succeeded or not. Returns `status`, or kExitFileError in place of
  // kExitOk when the trace or the flash could not be written. The command's own output comes
  // after this: a run that fails leaves it as it was.
  int Close(int status);

 private:
  TerminationHold m_termination;  // the first member, so the last given back
  const DeviceRequest& m_request;
  std::unique_ptr<SimulatedAdaptor> m_simulated;
#if defined(_WIN32)
  std::unique_ptr<WinHidTransport> m_system;
#else
  std::unique_ptr<HidapiTransport> m_system;
#endif
  std::optional<FlashFile> m_flash;
  StreamingOutput m_traceFile;
  std::unique_ptr<TracingTransport> m_tracer;
  SystemClock m_systemClock;
  std::optional<AdaptorLink> m_link;
  // The progress line, while standard error is the program's own and a terminal.
  std::optional<TerminalProgress> m_progress;
};

}  // namespace quenvar

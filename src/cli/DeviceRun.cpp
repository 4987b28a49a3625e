#include "cli/DeviceRun.h"

#include <iostream>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "adaptor/TracingTransport.h"
#if defined(_WIN32)
#include "adaptor/win/WinHidTransport.h"
#else
#include "adaptor/hidapi/HidapiTransport.h"
#endif
#include "adaptor/sim/SimulatedAdaptor.h"
#include "adaptor/usb/TerminationSignal.h"

namespace quenvar {

bool FlashFile::Load(SimulatedAdaptor& sim, std::ostream& err) {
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

bool FlashFile::Store(const SimulatedAdaptor& sim, std::ostream& err) {
  ProfileSet image;
  image.bytes = sim.FlashImage();
  if (m_existed && image == m_loaded)
    return true;
  return WriteSetFile(m_path, image, err);
}

TerminationHold::TerminationHold(bool hold) : m_hold(hold) {
  if (m_hold)
    CatchTerminationSignals();
}

TerminationHold::~TerminationHold() {
  if (m_hold)
    ResumeTermination();
}

// An interface may be taken from its kernel driver while a real adaptor is held: SIGINT and
// SIGTERM end the transfer under way, and the interface is given back before the signal ends
// the run.
DeviceRun::DeviceRun(const DeviceRequest& request)
    : m_termination(!request.line.simulated), m_request(request) {
  if (request.line.simulated) {
    m_simulated = std::make_unique<SimulatedAdaptor>();
    if (request.hooks.simulatedFaults != nullptr)
      m_simulated->SetFaults(*request.hooks.simulatedFaults);
  } else {
#if defined(_WIN32)
    // The HID class driver sends every output report as SET_REPORT: no transfer to choose.
    m_system = std::make_unique<WinHidTransport>(SystemWinHidDevices());
#else
    m_system = std::make_unique<HidapiTransport>(request.policy);
#endif
  }
}

namespace {

// A terminal that takes the line's escape sequences: a Windows console does so only when a
// program turns them on, so it gets no progress line.
bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return false;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace

DeviceRun::~DeviceRun() {
  if (m_link && m_link->HasAdaptor())
    m_link->CloseAdaptor();
}

int DeviceRun::Open() {
  const CommandLine& line = m_request.line;
  if (line.flash) {
    m_flash.emplace(PathFromUtf8(*line.flash));
    if (!m_flash->Load(*m_simulated, m_request.err))
      return kExitFileError;
  }
  HidTransport& adaptor = m_simulated ? static_cast<HidTransport&>(*m_simulated)
                                      : static_cast<HidTransport&>(*m_system);
  if (line.trace) {
    // The trace is written as the reports go, and kept when the command fails: that is when it
    // is wanted.
    std::string reason;
    if (!m_traceFile.Open(m_request.trace, m_request.out, reason)) {
      Complain(m_request.err, m_request.trace.name + ": cannot create the trace file: " + reason);
      return kExitFileError;
    }
    m_tracer = std::make_unique<TracingTransport>(adaptor, m_traceFile.Stream());
  }
  m_link.emplace(Transport(), RunClock());
  if (&m_request.err == &std::cerr && StandardErrorIsTerminal()) {
    m_progress.emplace(stderr);
    m_link->SetReportListener(&*m_progress);
  }
  return kExitOk;
}

HidTransport& DeviceRun::Transport() {
  if (m_tracer)
    return *m_tracer;
  if (m_simulated)
    return *m_simulated;
  return *m_system;
}

std::vector<HidInterfaceInfo> DeviceRun::VendorInterfaces() {
  if (!m_simulated)
    return m_system->ListVendorInterfaces();
  return ListedAsInterfaces(*m_simulated);
}

std::string DeviceRun::BackendName() const {
#if defined(_WIN32)
  return m_simulated ? "simulated" : "Windows HID class driver";
#else
  return m_simulated ? "simulated" : HidapiTransport::Version();
#endif
}

int DeviceRun::Close(int status) {
  if (m_progress)
    m_progress->Clear();
  if (m_link && m_link->HasAdaptor())
    m_link->CloseAdaptor();
  // The trace and the flash file first, the command's own output last.
  std::string reason;
  if (m_request.line.trace && !m_traceFile.Finish(reason)) {
    Complain(m_request.err, m_request.trace.name + ": the trace could not be written: " + reason);
    if (status == kExitOk)
      status = kExitFileError;
  }
  if (m_flash && !m_flash->Store(*m_simulated, m_request.err) && status == kExitOk)
    status = kExitFileError;
  return status;
}

}  // namespace quenvar

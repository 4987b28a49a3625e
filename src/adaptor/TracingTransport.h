// A transport that writes every report it passes on, in order, one line each: the milliseconds
// since the tracer was made (on the host's clock, right-aligned in six places) when the report
// was done or failed, then
//   "> " and the 9 bytes sent, or "< " and the 28 bytes fetched,
// as upper-case hex pairs separated by single spaces, e.g. "    12 > 00 A5 E1 5A 1E 00 00 00 00".
// A report that failed is written all the same, followed by " !" and the reason when the
// transport gives one (" ! LIBUSB_ERROR_TIMEOUT"; a failed fetch shows the buffer as it was
// left). An interface that opens gets a comment line first, saying how output reports reach it
// and why: "# /dev/hidraw3: output reports by SET_REPORT on the control pipe (libusb; ...)".
// Listing, failed opens and closing are passed on without a line.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/HidTransport.h"

namespace quenvar {

// "00 A5 E1 ...": each byte as two upper-case hex digits, single spaces between.
std::string HexBytes(std::span<const std::uint8_t> bytes);

class TracingTransport final : public HidTransport {
 public:
  // Both must outlive the tracer.
  TracingTransport(HidTransport& inner, std::ostream& trace);

  std::vector<std::string> ListAdaptors() override { return m_inner.ListAdaptors(); }
  bool Open(const std::string& path) override;
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override;
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override;
  void Close() override { m_inner.Close(); }
  std::string LastOpenError() const override { return m_inner.LastOpenError(); }
  bool LastOpenDeniedPermission() const override { return m_inner.LastOpenDeniedPermission(); }
  DeviceNode LastDeniedNode() const override { return m_inner.LastDeniedNode(); }
  std::string OutputPath() const override { return m_inner.OutputPath(); }
  std::string LastFailure() const override { return m_inner.LastFailure(); }
  void HoldOffTermination(bool held) override { m_inner.HoldOffTermination(held); }
  bool TryLock() override { return m_inner.TryLock(); }
  void Unlock() override { m_inner.Unlock(); }
  bool LastOpenInUse() const override { return m_inner.LastOpenInUse(); }
  std::string LockHolder() const override { return m_inner.LockHolder(); }
  // The lines' times are taken from this clock from here on, counted from the first report.
  void UseHostClock(Clock& clock) override;

 private:
  void WriteLine(char direction, std::span<const std::uint8_t> bytes, bool ok);
  // A comment line when the output path is not the one last written.
  void NoteOutputPath(std::string_view prefix);

  HidTransport& m_inner;
  std::ostream& m_trace;
  std::string m_outputPath;  // as the last comment line gave it
  SystemClock m_systemClock;
  Clock* m_clock = &m_systemClock;
  std::chrono::milliseconds m_start;
};

}  // namespace quenvar

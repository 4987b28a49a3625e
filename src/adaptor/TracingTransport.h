// A transport that writes every report it passes on, in order, one line each:
//   "> " and the 9 bytes sent, or "< " and the 28 bytes fetched,
// as upper-case hex pairs separated by single spaces, e.g. "> 00 A5 E1 5A 1E 00 00 00 00".
// A report that failed is written all the same, followed by " !" (a failed fetch shows the
// buffer as it was left). An interface that opens gets a comment line first, saying how output
// reports reach it: "# /dev/hidraw3: output reports by SET_REPORT through the HIDIOCSOUTPUT
// ioctl"; another comment line follows when the way changes. Listing, failed opens and closing
// are passed on without a line.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  std::string OutputPath() const override { return m_inner.OutputPath(); }
  void UseHostClock(Clock& clock) override { m_inner.UseHostClock(clock); }

 private:
  void WriteLine(char direction, std::span<const std::uint8_t> bytes, bool ok);
  // A comment line when the output path is not the one last written.
  void NoteOutputPath(std::string_view prefix);

  HidTransport& m_inner;
  std::ostream& m_trace;
  std::string m_outputPath;  // as the last comment line gave it
};

}  // namespace quenvar

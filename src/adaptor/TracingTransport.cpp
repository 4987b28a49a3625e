/*
 * Wraps another transport and logs its traffic to a stream. Each report goes to the inner
 * transport first and is written afterwards, so the line can show the outcome and the fetched
 * bytes. The inner result is returned unchanged.
 */
#include "adaptor/TracingTransport.h"

#include <cstdio>

namespace quenvar {

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0)
      text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// m_start reads m_clock, which works because m_clock is declared, and so initialised, before it.
TracingTransport::TracingTransport(HidTransport& inner, std::ostream& trace)
    : m_inner(inner), m_trace(trace), m_start(m_clock->Now()) {}

void TracingTransport::UseHostClock(Clock& clock) {
  m_inner.UseHostClock(clock);
  m_clock = &clock;
  // Restarts the count, as readings from two different clocks cannot be subtracted.
  m_start = clock.Now();
}

bool TracingTransport::Open(const std::string& path) {
  if (!m_inner.Open(path))
    return false;
  // Forgetting the last path makes every successful open write its comment line, even when the
  // path is unchanged.
  m_outputPath.clear();
  NoteOutputPath(path + ": ");
  return true;
}

bool TracingTransport::SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) {
  const bool ok = m_inner.SendOutputReport(report);
  WriteLine('>', report, ok);
  return ok;
}

void TracingTransport::NoteOutputPath(std::string_view prefix) {
  const std::string path = m_inner.OutputPath();
  if (path.empty() || path == m_outputPath)
    return;
  m_outputPath = path;
  m_trace << "# " << prefix << "output reports by " << path << '\n';
}

bool TracingTransport::GetInputReport(std::span<std::uint8_t, kInReportSize> report) {
  const bool ok = m_inner.GetInputReport(report);
  WriteLine('<', report, ok);
  return ok;
}

void TracingTransport::WriteLine(char direction, std::span<const std::uint8_t> bytes, bool ok) {
  // Room for the longest 64-bit number, 20 characters, plus the space and the terminator.
  char time[24];
  std::snprintf(time, sizeof time, "%6lld ",
                static_cast<long long>((m_clock->Now() - m_start).count()));
  m_trace << time << direction << ' ' << HexBytes(bytes);
  if (!ok) {
    // Asked for only after a failure, because a transport may keep an old reason through later
    // successes.
    const std::string reason = m_inner.LastFailure();
    m_trace << " !" << (reason.empty() ? "" : " ") << reason;
  }
  m_trace << '\n';
}

}  // namespace quenvar

// The progress of a device command on a terminal: one line on standard error, rewritten in place
// ("バックアップを読み出し中… 42%"), and cleared when the command ends, so that its own messages
// follow on a clean line. Only for a terminal: a redirected standard error gets none of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

#include "adaptor/AdaptorLink.h"
#include "adaptor/GuardedWrite.h"

namespace quenvar {

class TerminalProgress final : public ReportListener {
 public:
  explicit TerminalProgress(std::FILE* terminal) : m_terminal(terminal) { Current() = this; }
  ~TerminalProgress() override {
    Clear();
    Current() = nullptr;
  }
  // Clears the line of the progress that is showing, if any: before a message on standard
  // error, so that the message starts a line of its own.
  static void ClearShown() {
    if (Current() != nullptr)
      Current()->Clear();
  }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void BeginStep(OperationStep step, std::size_t reports, bool, const std::string&) override {
    // Standard error may have been written between two steps: the stream first.
    std::cerr.flush();
    m_text = std::string(OperationStepText(step));
    m_reports = reports > 0 ? reports : 1;
    m_done = 0;
    m_shown = -1;
    Draw();
  }
  bool BeforeReport() override {
    ++m_done;
    Draw();
    return true;  // Ctrl+C stops a command, as ever
  }
  // Takes the line away again.
  void Clear() {
    if (m_drawn) {
      std::fputs("\r\033[K", m_terminal);
      std::fflush(m_terminal);
      m_drawn = false;
    }
  }

 private:
  static TerminalProgress*& Current() {
    static TerminalProgress* current = nullptr;
    return current;
  }
  void Draw() {
    if (m_text.empty())
      return;  // the reports before the first step (the version check) show nothing
    // A write's busy answers may add reports: it stops at 99 % until the step ends.
    const int percent = static_cast<int>(std::min(m_done, m_reports - 1) * 100 / m_reports);
    if (percent == m_shown)
      return;
    m_shown = percent;
    std::fprintf(m_terminal, "\r\033[K%s %d%%", m_text.c_str(), percent);
    std::fflush(m_terminal);
    m_drawn = true;
  }

  std::FILE* m_terminal;
  std::string m_text;
  std::size_t m_reports = 1;
  std::size_t m_done = 0;
  int m_shown = -1;
  bool m_drawn = false;
};

}  // namespace quenvar

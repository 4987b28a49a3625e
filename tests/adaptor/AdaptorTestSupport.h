// Shared pieces of the adaptor tests: a main window and an editor that note what is done to
// them in one event log, and a clock that notes when the link waits.
//
// The simulated adaptor answers busy for kDefaultBusyTime after a write command and the link
// waits kBusyPollInterval before each checksum command: kBusyAnswers checksum replies say busy.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/DeviceOperations.h"
#include "adaptor/GuardedMessageTexts.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/ProfileEditor.h"

namespace quenvar::adaptortest {

inline constexpr int kBusyAnswers = static_cast<int>(kDefaultBusyTime / kBusyPollInterval);
static_assert(kBusyAnswers == 1);
// The reports of a healthy write: version, erase, 128 data reports, write command, then a
// checksum command and its reply per pass.
inline constexpr std::size_t kWriteReports = 131 + 2 * (kBusyAnswers + 1);

using EventLog = std::vector<std::string>;

// Log entries: "connection:<text>:<0|1>" (the box's text, the device buttons),
// "message:<text>|<caption>", "wait:<0|1>", "timer:<0|1>", "access:<0|1>:<reason>"; the editor
// adds "commit".
class RecordingWindow final : public MainWindowPort {
 public:
  explicit RecordingWindow(EventLog& log) : m_log(log) {}
  void ShowConnection(std::string_view productText, bool deviceButtonsEnabled) override {
    Note("connection:" + std::string(productText) + (deviceButtonsEnabled ? ":1" : ":0"));
  }
  void SetPollTimerRunning(bool running) override { Note(running ? "timer:1" : "timer:0"); }
  void SetWaitCursor(bool shown) override { Note(shown ? "wait:1" : "wait:0"); }
  void ShowMessage(const DeviceMessage& message) override {
    Note("message:" + MessageText(message) + "|" + std::string(message.caption));
    m_details.push_back(message.details);
  }
  void ShowAccessProblem(const ConnectionDiagnosis& diagnosis) override {
    const bool denied = diagnosis.problem == ConnectionProblem::NotOurs;
    Note(std::string("access:") + (denied ? "1:" : "0:") + (denied ? diagnosis.reason : ""));
  }
  ReportListener* Progress() override { return m_progress; }
  void EndProgress() override { ++m_progressEnds; }

  // What the operations tell of their progress; none unless a test sets one.
  ReportListener* m_progress = nullptr;
  int m_progressEnds = 0;
  // The details of each message shown, in order.
  std::vector<std::string> m_details;
  // When set, every call also notes whether a poll tick was running.
  const DeviceOperations* m_ops = nullptr;
  std::vector<bool> m_pollingAtCall;

 private:
  void Note(std::string entry) {
    m_log.push_back(std::move(entry));
    if (m_ops != nullptr)
      m_pollingAtCall.push_back(m_ops->IsPolling());
  }
  EventLog& m_log;
};

class QuietEditorView final : public EditorView {
 public:
  void SetAssignmentControlsEnabled(bool) override {}
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int) const override { return {}; }
};

// The real editor behind the device operations' port, reached as the main window reaches it.
class ProfileEditorPort final : public EditorPort {
 public:
  ProfileEditorPort(ProfileEditor& editor, EventLog& log) : m_editor(editor), m_log(log) {}
  int Mode() const override { return m_editor.Mode(); }
  int Tab() const override { return m_editor.Tab(); }
  const ModeBlock& Working() const override { return m_editor.Working(); }
  void ReplaceWorking(const ModeBlock& block) override {
    m_log.push_back("commit");
    m_editor.ReplaceWorking(block);
  }
  void Commit() override {
    m_log.push_back("commit");
    m_editor.Commit();
  }

 private:
  ProfileEditor& m_editor;
  EventLog& m_log;
};

// Does not sleep; notes how many reports the adaptor had seen at each wait.
class MarkingClock final : public Clock {
 public:
  explicit MarkingClock(const SimulatedAdaptor& sim) : m_sim(sim) {}
  void SleepFor(std::chrono::milliseconds duration) override {
    m_reportsAtSleep.push_back(m_sim.ReportCount());
    m_total += duration;
  }
  std::chrono::milliseconds Now() const override { return m_total; }
  std::vector<std::size_t> m_reportsAtSleep;
  std::chrono::milliseconds m_total{0};

 private:
  const SimulatedAdaptor& m_sim;
};

// The simulated adaptor as a real transport would report it: each report that fails gets a
// reason of its own, "report N" (N counting from the last ResetTranscript), so a test can tell
// which report's reason ended up where.
class ReasonGivingAdaptor final : public HidTransport {
 public:
  explicit ReasonGivingAdaptor(SimulatedAdaptor& sim) : m_sim(sim) {}
  std::vector<std::string> ListAdaptors() override { return m_sim.ListAdaptors(); }
  bool Open(const std::string& path) override { return m_sim.Open(path); }
  bool SendOutputReport(std::span<const std::uint8_t, kOutReportSize> report) override {
    return Note(m_sim.SendOutputReport(report));
  }
  bool GetInputReport(std::span<std::uint8_t, kInReportSize> report) override {
    return Note(m_sim.GetInputReport(report));
  }
  void Close() override { m_sim.Close(); }
  std::string LastOpenError() const override { return m_sim.LastOpenError(); }
  bool LastOpenDeniedPermission() const override { return m_sim.LastOpenDeniedPermission(); }
  std::string OutputPath() const override { return m_sim.OutputPath(); }
  std::string LastFailure() const override { return m_failure; }
  void UseHostClock(Clock& clock) override { m_sim.UseHostClock(clock); }
  bool TryLock() override { return m_sim.TryLock(); }
  void Unlock() override { m_sim.Unlock(); }
  bool LastOpenInUse() const override { return m_sim.LastOpenInUse(); }
  std::string LockHolder() const override { return m_sim.LockHolder(); }

 private:
  bool Note(bool ok) {
    m_failure = ok ? std::string() : "report " + std::to_string(m_sim.Transcript().size());
    return ok;
  }
  SimulatedAdaptor& m_sim;
  std::string m_failure;
};

// A block whose every byte differs from its neighbours and from the factory image.
inline ModeBlock PatternBlock(int seed) {
  ModeBlock block;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    block.bytes[i] = static_cast<Byte>(i * 7 + static_cast<std::size_t>(seed) * 31 + 1);
  }
  return block;
}

}  // namespace quenvar::adaptortest

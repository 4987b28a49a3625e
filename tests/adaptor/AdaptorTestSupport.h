// Shared pieces of the adaptor tests: a main window and an editor that note what is done to
// them in one event log, and a clock that notes when the link waits.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adaptor/Clock.h"
#include "adaptor/DeviceOperations.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "editing/ProfileEditor.h"

namespace quenvar::adaptortest {

using EventLog = std::vector<std::string>;

// Log entries: "text:<t>", "enable:<id>:<0|1>", "message:<text>|<caption>", "wait-begin",
// "wait-end", "stop-timer", "start-timer"; the editor adds "commit".
class RecordingWindow final : public MainWindowPort {
 public:
  explicit RecordingWindow(EventLog& log) : m_log(log) {}
  void SetProductText(std::string_view text) override { Note("text:" + std::string(text)); }
  void SetDeviceButtonEnabled(int id, bool enabled) override {
    Note("enable:" + std::to_string(id) + (enabled ? ":1" : ":0"));
  }
  void ShowMessage(std::string_view text, std::string_view caption) override {
    Note("message:" + std::string(text) + "|" + std::string(caption));
  }
  void BeginWaitCursor() override { Note("wait-begin"); }
  void EndWaitCursor() override { Note("wait-end"); }
  void StopPollTimer() override { Note("stop-timer"); }
  void StartPollTimer() override { Note("start-timer"); }
  void ShowAccessProblem(bool denied, std::string_view reason) override {
    Note(std::string("access:") + (denied ? "1:" : "0:") + std::string(reason));
  }

  // When set, every call also notes whether a poll tick was running.
  const DeviceOperations* m_pOps = nullptr;
  std::vector<bool> m_pollingAtCall;

 private:
  void Note(std::string entry) {
    m_log.push_back(std::move(entry));
    if (m_pOps != nullptr)
      m_pollingAtCall.push_back(m_pOps->m_bPolling);
  }
  EventLog& m_log;
};

class QuietEditorView final : public EditorView {
 public:
  void SetAssignmentControlsEnabled(bool) override {}
  void WakeTick() override {}
  ScreenRect ButtonScreenRect(int) const override { return {}; }
};

// The real editor behind the device operations' port, reached as the main window reaches it: a
// copy of the working block handed out, and handed back at Commit.
class ProfileEditorPort final : public EditorPort {
 public:
  ProfileEditorPort(ProfileEditor& editor, EventLog& log) : m_editor(editor), m_log(log) {}
  int Mode() const override { return m_editor.Mode(); }
  int Tab() const override { return m_editor.Tab(); }
  ModeBlock& Working() override {
    m_staged = m_editor.Working();
    return m_staged;
  }
  void Commit() override {
    m_log.push_back("commit");
    m_editor.ReplaceWorking(m_staged);
  }

 private:
  ProfileEditor& m_editor;
  EventLog& m_log;
  ModeBlock m_staged{};
};

// Does not sleep; notes how many reports the adaptor had seen at each wait.
class MarkingClock final : public Clock {
 public:
  explicit MarkingClock(const SimulatedAdaptor& sim) : m_sim(sim) {}
  void SleepFor(std::chrono::milliseconds duration) override {
    m_reportsAtSleep.push_back(m_sim.ReportCount());
    m_total += duration;
  }
  std::vector<std::size_t> m_reportsAtSleep;
  std::chrono::milliseconds m_total{0};

 private:
  const SimulatedAdaptor& m_sim;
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

// The protocol's own cost per block: the simulated adaptor answers at once and the busy poll's
// waits go to a clock that does not sleep, so what is left is framing, copying and the model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "adaptor/AdaptorLink.h"
#include "adaptor/GuardedWrite.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

struct Bench {
  Bench() { link.FindAdaptor(); }
  SimulatedAdaptor sim;
  RecordingClock clock;
  AdaptorLink link{sim, clock};
};

void BM_ReadModeBlock(benchmark::State& state) {
  Bench bench;
  ModeBlock block;
  for (auto _ : state) {
    bench.sim.ResetTranscript();  // keep the transcript from growing across iterations
    const DeviceOutcome outcome = bench.link.ReadModeBlock(1, block).outcome;
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(block);
  }
  state.SetLabel("129 reports per block");
}
BENCHMARK(BM_ReadModeBlock);

void BM_WriteModeBlock(benchmark::State& state) {
  Bench bench;
  const ModeBlock block = DefaultModeBlock(1);
  for (auto _ : state) {
    bench.sim.ResetTranscript();
    const DeviceOutcome outcome = bench.link.WriteModeBlock(1, 0, block).outcome;
    benchmark::DoNotOptimize(outcome);
  }
  state.SetLabel("135 reports per block (1 busy answer)");
}
BENCHMARK(BM_WriteModeBlock);

// The write as Write and Reset run it: the four blocks read and kept as a backup file (written
// and synced to the disk, as a save is), the write, and the block read back. Set against
// BM_WriteModeBlock this is the added cost on our side; the clock says what the adaptor's own
// waits come to, which no speed-up on our side removes.
void BM_GuardedWrite(benchmark::State& state) {
  Bench bench;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quenvar-bench-backups";
  std::filesystem::remove_all(folder);
  BackupStore backups(folder);
  const ModeBlock block = DefaultModeBlock(1);
  std::size_t reports = 0;
  for (auto _ : state) {
    bench.sim.ResetTranscript();
    const GuardedWriteResult result =
        GuardedWrite(bench.link, backups, BackupReason::Writing, 1, 0, block);
    benchmark::DoNotOptimize(result.failedAt);
    reports = bench.sim.ReportCount();
  }
  std::filesystem::remove_all(folder);
  state.counters["reports"] = static_cast<double>(reports);
  state.counters["adaptor_wait_ms"] =
      static_cast<double>(bench.clock.Elapsed().count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GuardedWrite)->Unit(benchmark::kMillisecond);

// The backup's read alone: the four blocks, no file.
void BM_ReadAllModes(benchmark::State& state) {
  Bench bench;
  ProfileSet set;
  for (auto _ : state) {
    bench.sim.ResetTranscript();
    const DeviceOutcome outcome = ReadAllModes(bench.link, set).outcome;
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(set);
  }
  state.SetLabel("516 reports");
}
BENCHMARK(BM_ReadAllModes);

}  // namespace
}  // namespace quenvar

BENCHMARK_MAIN();

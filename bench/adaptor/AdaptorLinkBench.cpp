// The protocol's own cost per block: the simulated adaptor answers at once and the busy poll's
// waits go to a clock that does not sleep, so what is left is framing, copying and the model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "adaptor/AdaptorLink.h"
#include "adaptor/GuardedWrite.h"
#include "adaptor/sim/SimulatedAdaptor.h"
#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

// Names each backup a second after the one before: a store refuses more than kBackupsPerSecond
// backups within one second of its clock, and a benchmark takes thousands.
WallClock SecondPerBackup() {
  return [t = std::chrono::system_clock::now()]() mutable { return t += std::chrono::seconds(1); };
}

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
// waits come to, which no speed-up on our side removes. Each run writes the other of two
// blocks, so that every one has something to change. Counters per operation: reports (each a
// USB transfer on a real adaptor) and the adaptor's waits.
void BM_GuardedWrite(benchmark::State& state) {
  Bench bench;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quenvar-bench-backups";
  std::filesystem::remove_all(folder);
  BackupStore backups(folder, SecondPerBackup());
  ModeBlock blocks[2] = {DefaultModeBlock(1), DefaultModeBlock(1)};
  blocks[1].Record(2).setKeyCode(12, 0x14);
  std::size_t reports = 0;
  int i = 0;
  for (auto _ : state) {
    bench.sim.ResetTranscript();
    const GuardedWriteResult result =
        GuardedWrite(bench.link, backups, BackupReason::Writing, 1, 0, blocks[i ^= 1]);
    benchmark::DoNotOptimize(result.failedAt);
    reports += bench.sim.ReportCount();
  }
  std::filesystem::remove_all(folder);
  const auto runs = static_cast<double>(state.iterations());
  state.counters["reports"] = static_cast<double>(reports) / runs;
  state.counters["adaptor_wait_ms"] = static_cast<double>(bench.clock.Elapsed().count()) / runs;
}
BENCHMARK(BM_GuardedWrite)->Unit(benchmark::kMillisecond);

// A Write whose block the adaptor holds already: the backup read finds it, nothing is written.
void BM_GuardedWriteInPlace(benchmark::State& state) {
  Bench bench;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quenvar-bench-backups-in-place";
  std::filesystem::remove_all(folder);
  BackupStore backups(folder, SecondPerBackup());
  const ModeBlock block = bench.sim.Area(1);
  std::size_t reports = 0;
  for (auto _ : state) {
    bench.sim.ResetTranscript();
    const GuardedWriteResult result =
        GuardedWrite(bench.link, backups, BackupReason::Writing, 1, 0, block);
    benchmark::DoNotOptimize(result.unchanged);
    reports += bench.sim.ReportCount();
  }
  std::filesystem::remove_all(folder);
  state.counters["reports"] =
      static_cast<double>(reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GuardedWriteInPlace)->Unit(benchmark::kMillisecond);

// `device restore latest --all` as the command line runs it, with state.range(0) modes to put
// back (the adaptor's other modes hold the backup's blocks already): one read of all four modes,
// which also serves as the one backup, then each differing mode written and read back.
void BM_RestoreAll(benchmark::State& state) {
  Bench bench;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quenvar-bench-backups-restore";
  std::filesystem::remove_all(folder);
  BackupStore backups(folder, SecondPerBackup());
  ProfileSet wanted = DefaultProfileSet();
  ProfileSet start = wanted;
  ModeBlock erased;  // as a write broken off after its erase leaves the adaptor
  erased.bytes.fill(kErasedByte);
  for (int mode = 0; mode < state.range(0); ++mode)
    start.SetBlock(mode, erased);
  std::size_t reports = 0;
  for (auto _ : state) {
    bench.sim.SetFlashImage(start.bytes);
    bench.sim.ResetTranscript();
    WriteSession session;
    std::vector<int> modes;
    ModesDiffering(bench.link, wanted, modes, &session);
    for (const int mode : modes) {
      const GuardedWriteResult result = GuardedWrite(bench.link, backups, BackupReason::Writing,
                                                     mode, 0, wanted.Block(mode), &session);
      benchmark::DoNotOptimize(result.failedAt);
    }
    reports += bench.sim.ReportCount();
  }
  std::filesystem::remove_all(folder);
  const auto runs = static_cast<double>(state.iterations());
  state.counters["reports"] = static_cast<double>(reports) / runs;
  state.counters["adaptor_wait_ms"] = static_cast<double>(bench.clock.Elapsed().count()) / runs;
}
BENCHMARK(BM_RestoreAll)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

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

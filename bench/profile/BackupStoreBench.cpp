// The backup folder when other programs (or years of use) filled it: listing its newest entries
// and the first backup kept over it, which prunes it to kBackupsKept. Files of the folder are
// named as backups and hold one profile set each; the folder lives in memory where the system
// has such a place, so the figures are ours and not the disk's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "profile/BackupStore.h"
#include "profile/DefaultProfileSet.h"
#include "profile/ProfileFile.h"

namespace quenvar {
namespace {

namespace fs = std::filesystem;

fs::path BenchFolder(const char* name) {
  std::error_code ec;
  const fs::path memory = "/dev/shm";
  const fs::path base = fs::is_directory(memory, ec) ? memory : fs::temp_directory_path();
  return base / name;
}

// Fills `folder` with `count` backups, one a second back from 2020, all with the same bytes.
void FillFolder(const fs::path& folder, std::int64_t count) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path first =
      folder / BackupFileName("2020-01-01T00-00-00", 1, BackupReason::Writing, 0);
  WriteProfileFileAtomically(first, DefaultProfileSet());
  for (long long i = 1; i < count; ++i) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "2020-01-%02lldT%02lld-%02lld-%02lld", 1 + i / 86400,
                  i / 3600 % 24, i / 60 % 60, i % 60);
    fs::copy_file(first, folder / BackupFileName(stamp, 1, BackupReason::Writing, 0));
  }
}

// What the restore list asks for: the newest kBackupsListed, with their sizes.
void BM_ListBackups(benchmark::State& state) {
  const fs::path folder = BenchFolder("quenvar-bench-list");
  FillFolder(folder, state.range(0));
  const BackupStore store(folder);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.List());
  fs::remove_all(folder);
  state.counters["files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ListBackups)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first backup kept over a full folder: written, then the folder pruned to kBackupsKept.
void BM_FirstKeepOverAFullFolder(benchmark::State& state) {
  const fs::path folder = BenchFolder("quenvar-bench-keep");
  for (auto _ : state) {
    state.PauseTiming();
    FillFolder(folder, state.range(0));
    BackupStore store(folder);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.Keep(DefaultProfileSet(), BackupReason::Writing, 0));
  }
  fs::remove_all(folder);
  state.counters["files"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FirstKeepOverAFullFolder)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenvar

BENCHMARK_MAIN();

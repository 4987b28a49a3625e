// Speed of the profile tools that the page runs on every redraw.
//
// KeyUsage37: the 37 tooltips of one profile. FactoryBlock is the worst case, every key on the
//   same slot of all twelve profiles, so each text lists eleven others; SparseBlock has keys
//   in F3 only, so each text is the name alone. Compare with PageRedraw of bench_ui: the tooltips
//   are computed once per redraw. Run: build/<preset>/bench/profile/bench_profile
#include <benchmark/benchmark.h>

#include <string>

#include "profile/DefaultProfileSet.h"
#include "profile/KeyUsage.h"

namespace {

using namespace quenvar;

constexpr int kMode = 0;
constexpr int kTab = 2;  // F3, as in the usual example

void RunTooltips(benchmark::State& state, const ModeBlock& block) {
  for (auto _ : state) {
    std::size_t length = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::string text = KeyUsageText(block.bytes, kMode, kTab, slot);
      length += text.size();
    }
    benchmark::DoNotOptimize(length);
  }
}

void KeyUsage37_FactoryBlock(benchmark::State& state) {
  RunTooltips(state, DefaultModeBlock(kMode));
}
BENCHMARK(KeyUsage37_FactoryBlock);

void KeyUsage37_SparseBlock(benchmark::State& state) {
  ModeBlock block = DefaultModeBlock(kMode);
  for (int tab = 0; tab < kProfileCount; ++tab) {
    if (tab == kTab)
      continue;
    for (int slot = 0; slot < kSlotCount; ++slot)
      block.Record(tab).setKeyCode(slot, kNoKey);
  }
  RunTooltips(state, block);
}
BENCHMARK(KeyUsage37_SparseBlock);

}  // namespace

BENCHMARK_MAIN();

// Speed of the assignment buttons' tooltips, which a page computes on every redraw.
//
// KeyUsage37/Factory: the 37 tooltips of one profile through one KeyUsageTexts kept between
//   redraws, as a page keeps it. The factory block is the worst case: every key is on the same
//   slot of all twelve profiles, so each text lists eleven others.
// KeyUsage37/Sparse: the same with keys in the profile asked about only: names alone.
// KeyUsageOneSlot37: 37 calls of KeyUsageText, each computing from scratch (the cost of asking
//   slot by slot, for comparison).
// Compare with PageRedraw of bench_ui: the tooltips are computed once per redraw.
// Run: build/<preset>/bench/profile/bench_profile
#include <benchmark/benchmark.h>

#include <string>

#include "profile/DefaultProfileSet.h"
#include "profile/KeyUsage.h"

namespace {

using namespace quenvar;

constexpr int kMode = 0;
constexpr int kTab = 2;  // F3

ModeBlock SparseBlock() {
  ModeBlock block = DefaultModeBlock(kMode);
  for (int tab = 0; tab < kProfileCount; ++tab) {
    if (tab == kTab)
      continue;
    for (int slot = 0; slot < kSlotCount; ++slot)
      block.Record(tab).setKeyCode(slot, kNoKey);
  }
  return block;
}

void KeyUsage37(benchmark::State& state, const ModeBlock& block) {
  KeyUsageTexts texts;
  for (auto _ : state) {
    texts.Compute(block.bytes, kMode, kTab);
    benchmark::DoNotOptimize(texts.Text(kSlotCount - 1).data());
  }
}
BENCHMARK_CAPTURE(KeyUsage37, Factory, DefaultModeBlock(kMode));
BENCHMARK_CAPTURE(KeyUsage37, Sparse, SparseBlock());

void KeyUsageOneSlot37(benchmark::State& state) {
  const ModeBlock block = DefaultModeBlock(kMode);
  for (auto _ : state) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::string text = KeyUsageText(block.bytes, kMode, kTab, slot);
      benchmark::DoNotOptimize(text.data());
    }
  }
}
BENCHMARK(KeyUsageOneSlot37);

}  // namespace

BENCHMARK_MAIN();

// The cost of one Record and one Undo with the history at its bound (each Record ends the step
// that the previous Undo left to redo, so the count stays at the bound): for a one-byte edit (a
// turbo selector) and for a step that replaces all 4096 bytes (a load of a different file). The
// counter shows the memory the steps keep.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "editing/EditHistory.h"
#include "profile/DefaultProfileSet.h"

namespace quenvar {
namespace {

// Two sets that differ in one byte, or in every byte.
struct Pair {
  ProfileSet before = DefaultProfileSet();
  ProfileSet after = DefaultProfileSet();
  explicit Pair(bool wholeSet) {
    if (wholeSet) {
      for (Byte& byte : after.bytes)
        byte = static_cast<Byte>(~byte);
    } else {
      after.Record(1, 3).setTurbo(6, 2);
    }
  }
};

void BM_RecordUndoAtBound(benchmark::State& state) {
  const Pair pair(state.range(0) != 0);
  EditHistory history;
  for (std::size_t i = 0; i < kEditHistoryStepLimit; ++i)
    history.Record(pair.before, pair.after, {3, 1});
  for (auto _ : state) {
    const bool recorded = history.Record(pair.before, pair.after, {3, 1});
    auto move = history.Undo(pair.after);
    benchmark::DoNotOptimize(recorded);
    benchmark::DoNotOptimize(move);
  }
  state.counters["stored_bytes"] = static_cast<double>(history.StoredBytes());
  state.SetLabel(state.range(0) != 0 ? "whole set a step" : "one byte a step");
}
BENCHMARK(BM_RecordUndoAtBound)->Arg(0)->Arg(1);

}  // namespace
}  // namespace quenvar

BENCHMARK_MAIN();

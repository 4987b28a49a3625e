// The protocol's own cost per block: the simulated adaptor answers at once and the busy poll's
// waits go to a clock that does not sleep, so what is left is framing, copying and the model.
#include <benchmark/benchmark.h>

#include "adaptor/AdaptorLink.h"
#include "adaptor/sim/SimulatedAdaptor.h"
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
    const DeviceOutcome outcome = bench.link.ReadModeBlock(1, block);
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
    const DeviceOutcome outcome = bench.link.WriteModeBlock(1, 0, block);
    benchmark::DoNotOptimize(outcome);
  }
  state.SetLabel("135 reports per block (1 busy answer)");
}
BENCHMARK(BM_WriteModeBlock);

}  // namespace
}  // namespace quenvar

BENCHMARK_MAIN();

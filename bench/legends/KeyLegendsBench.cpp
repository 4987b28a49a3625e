// The cost of the key legends at the window's start and at each layout change.
//
// FromLayoutName/jp, /us: a keymap compiled from the installed xkb data and its legends, as the
//   "日本語 (JIS)" and "英語 (US)" choices and the no-display fallback build them.
// OfX11Keyboard: the X server's keymap fetched and its legends built, as "as my keyboard" does
//   at start and after each keyboard notification; needs DISPLAY (skipped without one).
// Run: build/<preset>/bench/legends/bench_legends (under xvfb-run for the X11 case).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "legends/KeyLegends.h"

#if QUENVAR_WITH_XKB_X11
#include <xcb/xcb.h>

#include "legends/X11Legends.h"
#endif

namespace {

using namespace quenvar;

void FromLayoutName(benchmark::State& state, const char* layout) {
  for (auto _ : state) {
    auto table = LegendsFromLayoutName(layout);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK_CAPTURE(FromLayoutName, jp, "jp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromLayoutName, us, "us")->Unit(benchmark::kMillisecond);

#if QUENVAR_WITH_XKB_X11
void OfX11Keyboard(benchmark::State& state) {
  xcb_connection_t* connection = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
  if (connection == nullptr || xcb_connection_has_error(connection)) {
    state.SkipWithError("no X display");
    if (connection)
      xcb_disconnect(connection);
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    auto table = LegendsOfX11Keyboard(connection);
    benchmark::DoNotOptimize(table);
  }
  xcb_disconnect(connection);
}
BENCHMARK(OfX11Keyboard)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();

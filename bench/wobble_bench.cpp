// The channel wobble of a hit frame: tables as the game frame fills them at the touch (the
// hit timer at 50), applied to a frame of the game.

#include <benchmark/benchmark.h>

#include "bench/bench_run.h"

namespace {

void BM_WobbleApply(benchmark::State& state) {
    BenchRun& bench = Bench();
    SetUpPlainWorld(bench);
    hitTimer = 50;
    redPhase = 17;
    greenPhase = 99;
    bluePhase = 201;
    RunGameFrame(); // fills the tables and leaves a game picture in the scene frame
    for (auto _ : state) {
        bench.wobble.Apply(bench.sceneFrame.get(), bench.wobbleFrame.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WobbleApply);

} // namespace

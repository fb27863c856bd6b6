// One game frame without its presentation: the display has no surfaces, so Present returns at
// once and RunGameFrame does everything else. Every timed frame starts from the same world
// (restoring it copies about 20 KB, a few percent of the baseline).

#include <benchmark/benchmark.h>

#include "bench/bench_run.h"

namespace {

void TimeFrames(benchmark::State& state, bool wobbled) {
    BenchRun& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("the world's pictures or the font could not be had");
        return;
    }
    WorldSnapshot snapshot;
    snapshot.Take();
    for (auto _ : state) {
        snapshot.Restore();
        RunGameFrame();
        benchmark::ClobberMemory();
    }
    // The frame timed must be the one asked for: a touch in a plain world would wobble it.
    if (frameReport.presentedWobble != wobbled)
        state.SkipWithError(wobbled ? "the frame was not wobbled" : "the frame was wobbled");
}

// 4 enemies, 3 bubbles, no contact.
void BM_GameFrame_Plain(benchmark::State& state) {
    SetUpPlainWorld(Bench());
    TimeFrames(state, false);
}
BENCHMARK(BM_GameFrame_Plain);

// The same world while the hit timer runs: wobble tables at full swing, Apply and the banner.
void BM_GameFrame_Hit(benchmark::State& state) {
    SetUpPlainWorld(Bench());
    hitTimer = 50;
    TimeFrames(state, true);
}
BENCHMARK(BM_GameFrame_Hit);

// All 256 enemy slots alive and all 256 bubbles in flight, no contact.
void BM_GameFrame_Crowded(benchmark::State& state) {
    SetUpCrowdedWorld(Bench());
    TimeFrames(state, false);
}
BENCHMARK(BM_GameFrame_Crowded);

} // namespace

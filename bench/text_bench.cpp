// The debug line of a game frame drawn with the run's font, as every game frame draws it.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_run.h"

namespace {

void BM_DrawString_DebugLine(benchmark::State& state) {
    BenchRun& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("the font could not be had");
        return;
    }
    SetUpPlainWorld(bench);
    RunGameFrame(); // writes the frame's debug line
    char line[sizeof frameReport.debugLine];
    std::memcpy(line, frameReport.debugLine, sizeof line);
    for (auto _ : state) {
        bench.textFont->DrawString(bench.sceneFrame.get(), kBenchWidth, kBenchHeight, line, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawString_DebugLine);

} // namespace

// The title's light rays over the title picture, from the centre and from near a corner
// (where the rays are longest). The plain rows use the fastest walker the processor runs (the
// one the game uses); the others time each walker by name, for comparison.

#include <benchmark/benchmark.h>

#include "bench/bench_run.h"
#include "fx/light_rays.h"

namespace {

void TimeRays(benchmark::State& state, int32_t lightX, int32_t lightY, TRayWalker walker) {
    TImage* title = LoadTitlePicture();
    if (title == nullptr) {
        state.SkipWithError("no title picture");
        return;
    }
    FrameMemory dest(title->pixels);
    TLightRays rays;
    for (auto _ : state) {
        rays.CastAllRays(title->pixels, dest.get(), lightX, lightY, walker);
        benchmark::DoNotOptimize(dest.get());
        benchmark::ClobberMemory();
    }
    ReleaseImage(title);
}

void BM_CastAllRays_Centre(benchmark::State& state) {
    TimeRays(state, 160, 120, TRayWalker::Fastest);
}
BENCHMARK(BM_CastAllRays_Centre);

void BM_CastAllRays_Corner(benchmark::State& state) {
    TimeRays(state, 8, 8, TRayWalker::Fastest);
}
BENCHMARK(BM_CastAllRays_Corner);

// The walkers by name: 0 sixteen lanes, 1 eight lanes, 2 portable.
constexpr TRayWalker kWalkers[] = {TRayWalker::SixteenLanes, TRayWalker::EightLanes,
                                   TRayWalker::Portable};

void BM_CastAllRays_Centre_Walker(benchmark::State& state) {
    TimeRays(state, 160, 120, kWalkers[state.range(0)]);
}
BENCHMARK(BM_CastAllRays_Centre_Walker)->DenseRange(0, 2);

void BM_CastAllRays_Corner_Walker(benchmark::State& state) {
    TimeRays(state, 8, 8, kWalkers[state.range(0)]);
}
BENCHMARK(BM_CastAllRays_Corner_Walker)->DenseRange(0, 2);

} // namespace

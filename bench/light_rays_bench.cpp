// The title's light rays over the title picture, from the centre and from near a corner
// (where the rays are longest).

#include <benchmark/benchmark.h>

#include "bench/bench_run.h"
#include "fx/light_rays.h"

namespace {

void TimeRays(benchmark::State& state, int32_t lightX, int32_t lightY) {
    TImage* title = LoadTitlePicture();
    if (title == nullptr) {
        state.SkipWithError("no title picture");
        return;
    }
    FrameMemory dest(title->pixels);
    TLightRays rays;
    for (auto _ : state) {
        rays.CastAllRays(title->pixels, dest.get(), lightX, lightY);
        benchmark::DoNotOptimize(dest.get());
        benchmark::ClobberMemory();
    }
    ReleaseImage(title);
}

void BM_CastAllRays_Centre(benchmark::State& state) {
    TimeRays(state, 160, 120);
}
BENCHMARK(BM_CastAllRays_Centre);

void BM_CastAllRays_Corner(benchmark::State& state) {
    TimeRays(state, 8, 8);
}
BENCHMARK(BM_CastAllRays_Corner);

} // namespace

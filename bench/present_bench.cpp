// Present's conversion of a whole frame into a memory surface at each depth, row by row as
// Present does it, with the surface's rows packed (pitch = width × bytes per pixel).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_run.h"

namespace {

void BM_PresentConvert(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    TDisplay display(kBenchWidth, kBenchHeight);
    display.bitsPerPixel = bits;
    const std::size_t pitch = static_cast<std::size_t>(kBenchWidth) * (bits / 8);
    std::vector<std::uint8_t> surface(pitch * kBenchHeight);
    std::vector<std::uint32_t> frame(kBenchPixels);
    std::uint32_t state32 = 12345;
    for (std::uint32_t& p : frame) {
        state32 = state32 * 1664525u + 1013904223u;
        p = state32 >> 8;
    }
    for (auto _ : state) {
        std::uint8_t* destRow = surface.data();
        const std::uint32_t* sourceRow = frame.data();
        for (int row = 0; row < display.modeHeight; ++row) {
            display.ConvertRow(destRow, sourceRow);
            sourceRow += display.modeWidth;
            destRow += pitch;
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConvert)->Arg(32)->Arg(24)->Arg(16);

} // namespace

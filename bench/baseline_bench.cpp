// The yardstick every figure is given against: copying one 320 × 240 frame (307,200 bytes),
// measured in the same run as the work it is compared with.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_run.h"

namespace {

void BM_Baseline_CopyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> source(kBenchPixels, 0x00336699u);
    std::vector<std::uint32_t> dest(kBenchPixels);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kBenchPixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBenchPixels * 4);
}
BENCHMARK(BM_Baseline_CopyFrame);

} // namespace

BENCHMARK_MAIN();

/*
 * Times plain game frames in the browser: the world is set up and snapshotted once, every frame
 * restores it, and the fastest batch wins.
 */
#include "bench/web_bench.h"

#include <emscripten.h>

#include "bench/bench_run.h"

double TimeGameFramesInBrowser(int frames, int repetitions) {
    BenchRun& bench = Bench();
    if (!bench.ready || frames <= 0)
        return -1.0;
    SetUpPlainWorld(bench);
    WorldSnapshot snapshot;
    snapshot.Take();
    double fastest = -1.0;
    for (int r = 0; r < repetitions; ++r) {
        const double start = emscripten_get_now();
        for (int i = 0; i < frames; ++i) {
            snapshot.Restore();
            RunGameFrame();
        }
        // Milliseconds × 1e6 / frames is nanoseconds per frame: 20 ms over 1000 frames gives
        // 20000.
        const double perFrame = (emscripten_get_now() - start) * 1e6 / frames;
        if (fastest < 0.0 || perFrame < fastest)
            fastest = perFrame;
    }
    // The frame timed must be the plain one: a touch would have wobbled it.
    if (frameReport.presentedWobble)
        return -1.0;
    return fastest;
}

// The performance counter in the browser: the page's monotonic clock (performance.now, in
// milliseconds with a fraction) counted in 100-nanosecond ticks, or, for replays, a virtual
// clock that moves only when the program presents or waits, as the headless backend's does.

#include <emscripten.h>

#include <cmath>

#include "platform/clock.h"
#include "platform/web/web_backend.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr double kTicksPerMillisecond = kTicksPerSecond / 1000.0;

struct ClockState {
    bool virtualTime = false;
    double millisecondsPerPresent = 0.0;
    std::int64_t virtualTicks = 0;
};

ClockState clockState;

void Advance(double milliseconds) {
    clockState.virtualTicks += std::llround(milliseconds * kTicksPerMillisecond);
}

} // namespace

// Called by the page before the program starts (replay mode): from then on time moves by
// `millisecondsPerPresent` at every present.
extern "C" EMSCRIPTEN_KEEPALIVE void vrok_use_virtual_clock(double millisecondsPerPresent) {
    clockState.virtualTime = true;
    clockState.millisecondsPerPresent =
        std::isfinite(millisecondsPerPresent) && millisecondsPerPresent >= 0.0
            ? millisecondsPerPresent
            : 0.0;
    clockState.virtualTicks = 0;
}

bool WebClockIsVirtual() {
    return clockState.virtualTime;
}

void WebClockPresented() {
    if (clockState.virtualTime)
        Advance(clockState.millisecondsPerPresent);
}

void WebClockIdlePoll() {
    if (clockState.virtualTime)
        Advance(1.0);
}

bool QueryCounter(std::int64_t* ticks) {
    if (ticks == nullptr)
        return false;
    if (clockState.virtualTime)
        *ticks = clockState.virtualTicks;
    else
        *ticks = std::llround(emscripten_get_now() * kTicksPerMillisecond);
    return true;
}

bool QueryCounterFrequency(std::int64_t* ticksPerSecond) {
    if (ticksPerSecond == nullptr)
        return false;
    *ticksPerSecond = kTicksPerSecond;
    return true;
}

/*
 * Serves the performance counter from the headless backend's virtual tick count, and lets tests
 * advance it, change its rate or make it unusable. While the frequency is 0 the counter reads as
 * failing, but millisecond advances still convert at the nominal rate, so elapsed ticks stay
 * meaningful.
 */
#include <cmath>

#include "platform/clock.h"
#include "platform/null/null_state.h"

bool QueryCounter(std::int64_t* ticks) {
    if (ticks == nullptr)
        return false;
    const NullState& state = NullBackend();
    // With frequency 0 the ticks are hidden, and callers get 0 and false.
    if (state.frequency == 0) {
        *ticks = 0;
        return false;
    }
    *ticks = state.ticks;
    return true;
}

bool QueryCounterFrequency(std::int64_t* ticksPerSecond) {
    if (ticksPerSecond == nullptr)
        return false;
    *ticksPerSecond = NullBackend().frequency;
    return *ticksPerSecond != 0;
}

void NullAdvanceMilliseconds(double milliseconds) {
    NullState& state = NullBackend();
    // Time runs on even while the counter is unusable (frequency 0), at the nominal rate, so
    // NullClockTicks still shows how long a run took.
    const std::int64_t frequency = state.frequency > 0 ? state.frequency : kNullCounterFrequency;
    // For example, 16.667 ms at 10,000,000 Hz adds llround(166670.0) = 166670 ticks.
    state.ticks += std::llround(milliseconds * static_cast<double>(frequency) / 1000.0);
}

void NullSetMillisecondsPerPresent(double milliseconds) {
    // NaN, infinities and negative values all become 0.
    NullBackend().millisecondsPerPresent =
        std::isfinite(milliseconds) && milliseconds >= 0.0 ? milliseconds : 0.0;
}

void NullAdvanceClock(std::int64_t ticks) {
    NullBackend().ticks += ticks;
}

std::int64_t NullClockTicks() {
    return NullBackend().ticks;
}

void NullSetCounterFrequency(std::int64_t ticksPerSecond) {
    // Zero and negative rates are all stored as 0, the unusable state.
    NullBackend().frequency = ticksPerSecond > 0 ? ticksPerSecond : 0;
}

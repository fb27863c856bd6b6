#include "support/timer.h"

#include <cstdint>
#include <limits>

#include "platform/clock.h"

namespace {

// ticks × 1000 / frequency, rounded to nearest with halves away from zero (MulDiv's rule),
// for the whole 64-bit tick difference: the measurement does not wrap after 2^31 ticks.
// False when the frequency is unusable (0 or negative) or the result does not fit 32 bits.
bool TicksToMilliseconds(std::int64_t ticks, std::int64_t frequency, std::int32_t* milliseconds) {
    if (frequency <= 0)
        return false;
    const bool negative = ticks < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    const auto f = static_cast<std::uint64_t>(frequency);

    // Whole seconds first, so that nothing overflows however many ticks went by.
    const std::uint64_t seconds = magnitude / f;
    const std::uint64_t rest = magnitude % f; // < f
    constexpr std::uint64_t kLimit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    if (seconds > kLimit / 1000)
        return false;

    // rest × 1000 / f by shift-and-add over the bits of 1000: with rest < f < 2^63 every
    // intermediate stays below 2^64, whatever the counter's frequency.
    std::uint64_t fraction = 0;
    std::uint64_t remainder = 0; // < f throughout
    for (int bit = 9; bit >= 0; --bit) {
        fraction <<= 1;
        remainder <<= 1;
        if (remainder >= f) {
            remainder -= f;
            ++fraction;
        }
        if (((1000 >> bit) & 1) != 0) {
            remainder += rest;
            if (remainder >= f) {
                remainder -= f;
                ++fraction;
            }
        }
    }
    // MulDiv adds half the divisor (rounded down) before dividing.
    if (remainder >= f - f / 2)
        ++fraction;

    const std::uint64_t total = seconds * 1000 + fraction;
    if (negative) {
        if (total > kLimit)
            return false;
        *milliseconds = static_cast<std::int32_t>(0 - static_cast<std::int64_t>(total));
    } else {
        if (total > kLimit - 1)
            return false;
        *milliseconds = static_cast<std::int32_t>(total);
    }
    return true;
}

// Reads the counter into the timer and gives the milliseconds since Start. The difference
// wraps in 64 bits, never in 32.
bool ReadMilliseconds(TTimer& timer, std::int32_t* milliseconds) {
    if (!QueryCounter(&timer.reading))
        timer.reading = 0;
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(timer.reading) -
                                                 static_cast<std::uint64_t>(timer.start));
    return TicksToMilliseconds(ticks, timer.frequency, milliseconds);
}

} // namespace

TTimer::TTimer() : start(0), reading(0), frequency(0) {
    if (!QueryCounterFrequency(&frequency))
        frequency = 0;
}

void TTimer::Start() {
    if (!QueryCounter(&start))
        start = 0;
}

std::int32_t TTimer::Elapsed() {
    std::int32_t milliseconds = 0;
    if (!ReadMilliseconds(*this, &milliseconds))
        return -1; // as MulDiv answers for a zero divisor or an overflow
    return milliseconds;
}

std::int32_t TTimer::ScaledElapsed(std::int32_t numerator, std::int32_t denominator) {
    std::int32_t milliseconds = 0;
    if (!ReadMilliseconds(*this, &milliseconds))
        return -1;
    return MulDiv(numerator, milliseconds, denominator);
}

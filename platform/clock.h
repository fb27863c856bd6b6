#pragma once
// The high-resolution counter and the rounding multiply-divide that timers are built on.

#include <cstdint>

// The counter's current value in ticks; false when there is no counter.
bool QueryCounter(std::int64_t* ticks);
// Counter ticks per second (10,000,000); false and 0 when there is no counter.
bool QueryCounterFrequency(std::int64_t* ticksPerSecond);

// a × b / c with the product in 64 bits, rounded to nearest (halves away from zero);
// −1 when c is 0 or the result does not fit in 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

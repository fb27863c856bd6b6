#pragma once
// Milliseconds on the platform's high-resolution counter. A plain value: nothing allocated,
// no handle held.

#include <cstdint>

class TTimer {
  public:
    std::int64_t start;     // counter reading taken by Start, ticks
    std::int64_t reading;   // the latest reading taken by a query, ticks
    std::int64_t frequency; // ticks per second, read once; 0 when there is no counter

    TTimer();
    // Starts (or restarts) the measurement.
    void Start();
    // Milliseconds since Start, rounded to nearest; -1 without a usable counter or when the
    // time does not fit (about 24 days).
    std::int32_t Elapsed();
    // MulDiv(numerator, Elapsed(), denominator): advances by `numerator` every `denominator`
    // milliseconds (phase angles). -1 without a usable counter or with denominator 0.
    std::int32_t ScaledElapsed(std::int32_t numerator, std::int32_t denominator);
};

// The performance counter: the system's monotonic clock counted in 100-nanosecond ticks, so
// that its frequency is exactly 10,000,000 whatever the machine's own clock resolution.

#include <chrono>
#include <ratio>

#include "platform/clock.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;

} // namespace

bool QueryCounter(std::int64_t* ticks) {
    if (ticks == nullptr)
        return false;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    *ticks = std::chrono::duration_cast<Ticks>(now).count();
    return true;
}

bool QueryCounterFrequency(std::int64_t* ticksPerSecond) {
    if (ticksPerSecond == nullptr)
        return false;
    *ticksPerSecond = kTicksPerSecond;
    return true;
}

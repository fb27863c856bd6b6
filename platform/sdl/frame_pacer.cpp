#include "platform/sdl/frame_pacer.h"

namespace {

constexpr double kDefaultRefreshRate = 60.0;
constexpr double kLowestRefreshRate = 20.0;
constexpr double kHighestRefreshRate = 500.0;
// Presents that come back in less than half a period, this many times in a row, mean that
// vsync does not wait here: from then on the pacer sleeps instead.
constexpr int kFastPresentsBeforeSleeping = 8;

} // namespace

FramePacer::FramePacer(double refreshRate, bool vsync) : vsync(vsync) {
    if (!(refreshRate >= kLowestRefreshRate && refreshRate <= kHighestRefreshRate))
        refreshRate = kDefaultRefreshRate;
    period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / refreshRate));
}

FramePacer::Clock::time_point FramePacer::PresentTime(Clock::time_point now) {
    if (vsync)
        return now;
    if (!started) {
        started = true;
        deadline = now;
    }
    // A frame that is more than a period late starts a new rhythm from now instead of
    // rushing the following frames to catch up.
    if (now > deadline + period)
        deadline = now;
    return deadline > now ? deadline : now;
}

void FramePacer::Presented(Clock::time_point now) {
    if (!vsync) {
        deadline += period;
        return;
    }
    if (started && now - lastPresent < period / 2)
        ++fastPresents;
    else
        fastPresents = 0;
    started = true;
    lastPresent = now;
    if (fastPresents >= kFastPresentsBeforeSleeping) {
        vsync = false;
        deadline = now + period;
    }
}

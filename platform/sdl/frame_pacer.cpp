#include "platform/sdl/frame_pacer.h"

#include <thread>

namespace {

constexpr double kGameRate = 60.0;
// A display within this much of the game's rate shows every frame on its own blank.
constexpr double kVsyncRateTolerance = 1.0;
constexpr double kLowestRefreshRate = 20.0;
constexpr double kHighestRefreshRate = 500.0;
// Presents that come back in less than half a refresh, this many times in a row, mean that
// vsync does not wait here: from then on the pacer sleeps instead.
constexpr int kFastPresentsBeforeSleeping = 8;
// How many periods behind its deadlines the game may fall and still catch up: a quarter of
// a second. Beyond it (the machine was suspended, the process stopped) time is let go.
constexpr int kCatchUpLimit = 15;

bool Plausible(double refreshRate) {
    return refreshRate >= kLowestRefreshRate && refreshRate <= kHighestRefreshRate;
}

} // namespace

FramePacer::Timer FramePacer::RealTime() {
    return {[] { return Clock::now(); },
            [](Clock::time_point until) { std::this_thread::sleep_until(until); }};
}

FramePacer::Pacing FramePacer::Choose(double refreshRate, bool vsync) {
    if (!vsync || !Plausible(refreshRate) || refreshRate < kGameRate - kVsyncRateTolerance)
        return Pacing::Sleep;
    if (refreshRate <= kGameRate + kVsyncRateTolerance)
        return Pacing::Vsync;
    return Pacing::NearestBlank;
}

FramePacer::FramePacer(double refreshRate, bool vsync, Timer timer)
    : timer(std::move(timer)), pacing(Choose(refreshRate, vsync)) {
    refreshPeriod = Plausible(refreshRate) ? std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(1.0 / refreshRate))
                                           : Period();
}

void FramePacer::Present(const std::function<void()>& present) {
    const Clock::time_point now = timer.now();
    const Clock::time_point at = PresentTime(now);
    if (at > now)
        timer.sleepUntil(at);
    present();
    Presented(timer.now());
}

FramePacer::Clock::time_point FramePacer::PresentTime(Clock::time_point now) {
    if (pacing == Pacing::Vsync)
        return now;
    if (!started) {
        started = true;
        deadline = now;
    }
    // A frame held up briefly (the machine was busy elsewhere) keeps the rhythm: the next
    // frames follow without waiting until they are on time again, so that the game keeps its
    // speed. One that is further behind starts a new rhythm from now instead of rushing a
    // long run of frames to catch up.
    if (now > deadline + kCatchUpLimit * Period())
        deadline = now;
    // Started half a refresh early, a present that waits for the blank takes the one nearest
    // the deadline.
    const Clock::time_point at =
        pacing == Pacing::NearestBlank ? deadline - refreshPeriod / 2 : deadline;
    return at > now ? at : now;
}

void FramePacer::Presented(Clock::time_point now) {
    if (pacing != Pacing::Vsync) {
        deadline += Period();
        return;
    }
    if (started && now - lastPresent < refreshPeriod / 2)
        ++fastPresents;
    else
        fastPresents = 0;
    started = true;
    lastPresent = now;
    if (fastPresents >= kFastPresentsBeforeSleeping) {
        pacing = Pacing::Sleep;
        deadline = now + Period();
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/sdl/frame_pacer.h"

namespace {

using Clock = FramePacer::Clock;
using Pacing = FramePacer::Pacing;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

// A display and a machine on a simulated clock. Presents wait for the next blank when the
// renderer got vsync; sleeps wake a little late, by a varying amount, as real ones do; each
// frame takes some work before it is presented.
struct SimulatedScreen {
    double refreshRate = 60.0; // 0: no vsync at all
    Clock::duration blankPhase = microseconds(3100);
    Clock::duration work = milliseconds(2);
    Clock::duration presentCost = microseconds(300);
    Clock::time_point now = kStart;
    std::uint32_t jitterSeed = 12345;
    std::vector<Clock::time_point> presents;

    Clock::duration Oversleep() {
        jitterSeed = jitterSeed * 1664525u + 1013904223u;
        return microseconds(50 + (jitterSeed >> 8) % 1000);
    }
    Clock::time_point NextBlank(Clock::time_point t) const {
        const nanoseconds period(static_cast<std::int64_t>(1e9 / refreshRate));
        const auto since = t - (kStart + blankPhase);
        const auto blanks = since.count() <= 0 ? 0 : (since + period - nanoseconds(1)) / period;
        return kStart + blankPhase + blanks * period;
    }
    FramePacer::Timer Timer() {
        return {[this] { return now; },
                [this](Clock::time_point until) { now = std::max(now, until) + Oversleep(); }};
    }
    // Runs the game loop for `seconds` of simulated time through a pacer whose renderer waits
    // for the blank when `vsync`.
    void Run(FramePacer& pacer, bool vsync, int seconds) {
        while (now < kStart + std::chrono::seconds(seconds)) {
            now += work;
            pacer.Present([&] {
                now += presentCost;
                if (vsync)
                    now = NextBlank(now);
            });
            presents.push_back(now);
        }
    }
};

struct PacingCase {
    double refreshRate; // 0: vsync unavailable (no blank to wait for)
    Pacing expected;
};

TEST(FramePacer, PresentsSixtyTimesASecondOnEveryDisplay) {
    const PacingCase cases[] = {
        {50, Pacing::Sleep},         {60, Pacing::Vsync},         {75, Pacing::NearestBlank},
        {90, Pacing::NearestBlank},  {120, Pacing::NearestBlank}, {144, Pacing::NearestBlank},
        {165, Pacing::NearestBlank}, {240, Pacing::NearestBlank}, {0, Pacing::Sleep},
    };
    for (const PacingCase& c : cases) {
        SimulatedScreen screen;
        screen.refreshRate = c.refreshRate;
        // The renderer asks for vsync only where the pacer wants it, and gets it where there
        // is a blank to wait for.
        const bool vsync = c.refreshRate > 0 && FramePacer::WantsVsync(c.refreshRate);
        FramePacer pacer(c.refreshRate, vsync, screen.Timer());
        EXPECT_EQ(pacer.CurrentPacing(), c.expected) << c.refreshRate << " Hz";
        screen.Run(pacer, vsync, 10);

        const auto end = kStart + std::chrono::seconds(10);
        const auto inTenSeconds = std::count_if(screen.presents.begin(), screen.presents.end(),
                                                [&](Clock::time_point t) { return t < end; });
        EXPECT_NEAR(static_cast<double>(inTenSeconds), 600.0, 3.0) << c.refreshRate << " Hz";
        Clock::duration longest{};
        for (std::size_t i = 1; i < screen.presents.size(); ++i)
            longest = std::max(longest, screen.presents[i] - screen.presents[i - 1]);
        EXPECT_LE(longest, microseconds(33400)) << c.refreshRate << " Hz";
        EXPECT_EQ(pacer.CurrentPacing(), c.expected) << c.refreshRate << " Hz";
    }
}

TEST(FramePacer, AboveSixtyHertzEachPresentTakesTheBlankNearestItsDeadline) {
    for (const double rate : {75.0, 144.0, 240.0}) {
        SimulatedScreen screen;
        screen.refreshRate = rate;
        FramePacer pacer(rate, true, screen.Timer());
        screen.Run(pacer, true, 2);
        const auto halfRefresh = nanoseconds(static_cast<std::int64_t>(0.5e9 / rate));
        // Deadlines keep a steady 1/60 s rhythm from the first frame's call, which came after
        // one frame of work; a present lands within half a refresh of its deadline (late by
        // at most what the sleep overslept and the present cost).
        const Clock::time_point first = kStart + screen.work;
        for (std::size_t i = 0; i < screen.presents.size(); ++i) {
            const auto offset =
                screen.presents[i] - (first + static_cast<int>(i) * FramePacer::Period());
            EXPECT_LE(offset, halfRefresh + microseconds(1400)) << rate << " Hz, frame " << i;
            EXPECT_GE(offset, -halfRefresh) << rate << " Hz, frame " << i;
        }
    }
}

TEST(FramePacer, SlowMachineGetsASlowerGameWithEveryFramePresented) {
    // 25 ms of work a frame: the pacer never sleeps, never drops a frame, never bursts.
    for (const double rate : {0.0, 60.0, 144.0}) {
        SimulatedScreen screen;
        screen.refreshRate = rate;
        screen.work = milliseconds(25);
        const bool vsync = rate > 0;
        FramePacer pacer(rate, vsync, screen.Timer());
        screen.Run(pacer, vsync, 2);
        for (std::size_t i = 1; i < screen.presents.size(); ++i)
            EXPECT_GE(screen.presents[i] - screen.presents[i - 1], milliseconds(25)) << rate;
        EXPECT_LT(screen.presents.size(), 82u) << rate;
    }
}

TEST(FramePacer, FrameHeldUpBrieflyIsCaughtUpAndALongStallStartsANewRhythm) {
    const Clock::duration period = FramePacer::Period();
    FramePacer pacer(0.0, false);
    EXPECT_EQ(pacer.PresentTime(kStart), kStart);
    pacer.Presented(kStart);
    // A fast frame waits for its deadline.
    EXPECT_EQ(pacer.PresentTime(kStart + milliseconds(3)), kStart + period);
    pacer.Presented(kStart + period);
    // Held up for two periods: presented at once, and the next one too, until on time again.
    const Clock::time_point held = kStart + 3 * period + milliseconds(5);
    EXPECT_EQ(pacer.PresentTime(held), held);
    pacer.Presented(held);
    EXPECT_EQ(pacer.PresentTime(held + milliseconds(1)), held + milliseconds(1));
    pacer.Presented(held + milliseconds(1));
    EXPECT_EQ(pacer.PresentTime(held + milliseconds(2)), kStart + 4 * period);
    pacer.Presented(kStart + 4 * period);
    // A long stall: no burst of catch-up frames, the next one is a period after the late one.
    const Clock::time_point late = kStart + milliseconds(500);
    EXPECT_EQ(pacer.PresentTime(late), late);
    pacer.Presented(late);
    EXPECT_EQ(pacer.PresentTime(late + milliseconds(1)), late + period);
}

TEST(FramePacer, BriefStallsOfABusyMachineDoNotSlowTheGame) {
    // Sleep-paced and at 144 Hz: a frame every second is held up by 45 ms.
    for (const double rate : {0.0, 144.0}) {
        SimulatedScreen screen;
        screen.refreshRate = rate;
        const bool vsync = rate > 0;
        FramePacer pacer(rate, vsync, screen.Timer());
        int frame = 0;
        while (screen.now < kStart + std::chrono::seconds(10)) {
            screen.now += screen.work + (++frame % 60 == 0 ? milliseconds(45) : Clock::duration{});
            pacer.Present([&] {
                if (vsync)
                    screen.now = screen.NextBlank(screen.now);
            });
            screen.presents.push_back(screen.now);
        }
        EXPECT_NEAR(static_cast<double>(screen.presents.size()), 600.0, 3.0) << rate << " Hz";
    }
}

TEST(FramePacer, VsyncThatDoesNotWaitFallsBackToSleeping) {
    FramePacer pacer(60.0, true);
    ASSERT_EQ(pacer.CurrentPacing(), Pacing::Vsync);
    Clock::time_point now = kStart;
    // A few quick presents (a buffer was free) are not enough...
    for (int i = 0; i < 5; ++i) {
        now += milliseconds(1);
        pacer.Presented(now);
    }
    now += milliseconds(17);
    pacer.Presented(now);
    EXPECT_EQ(pacer.CurrentPacing(), Pacing::Vsync);
    // ...but a run of them is.
    for (int i = 0; i < 8; ++i) {
        now += milliseconds(1);
        pacer.Presented(now);
    }
    EXPECT_EQ(pacer.CurrentPacing(), Pacing::Sleep);
    EXPECT_EQ(pacer.PresentTime(now), now + FramePacer::Period());
}

TEST(FramePacer, UnknownOrImplausibleRefreshIsPacedBySleeping) {
    for (const double rate : {0.0, -1.0, 1.0, 58.5, 10000.0})
        EXPECT_EQ(FramePacer::Choose(rate, true), Pacing::Sleep) << rate;
    EXPECT_EQ(FramePacer::Choose(59.0, true), Pacing::Vsync);
    EXPECT_EQ(FramePacer::Choose(61.0, true), Pacing::Vsync);
    EXPECT_EQ(FramePacer::Choose(61.5, true), Pacing::NearestBlank);
    EXPECT_EQ(FramePacer::Choose(144.0, false), Pacing::Sleep);
}

TEST(SdlClock, CounterRunsAtTenMegahertzAndNeverGoesBack) {
    std::int64_t frequency = 0;
    ASSERT_TRUE(QueryCounterFrequency(&frequency));
    EXPECT_EQ(frequency, 10'000'000);
    std::int64_t previous = 0;
    ASSERT_TRUE(QueryCounter(&previous));
    for (int i = 0; i < 1000; ++i) {
        std::int64_t ticks = 0;
        ASSERT_TRUE(QueryCounter(&ticks));
        EXPECT_GE(ticks, previous);
        previous = ticks;
    }
    EXPECT_FALSE(QueryCounter(nullptr));
    EXPECT_FALSE(QueryCounterFrequency(nullptr));
}

} // namespace

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "platform/sdl/frame_pacer.h"

namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

TEST(FramePacer, WithoutVsyncFlipsFollowSteadyDeadlinesOneRefreshApart) {
    FramePacer pacer(50.0, false); // 20 ms
    EXPECT_EQ(pacer.Period(), milliseconds(20));
    Clock::time_point now = kStart;
    EXPECT_EQ(pacer.PresentTime(now), kStart);
    pacer.Presented(now);
    // A fast frame waits for its deadline; a slower one (within a period) keeps the rhythm.
    now += milliseconds(3);
    EXPECT_EQ(pacer.PresentTime(now), kStart + milliseconds(20));
    pacer.Presented(kStart + milliseconds(20));
    now = kStart + milliseconds(45);
    EXPECT_EQ(pacer.PresentTime(now), now);
    pacer.Presented(now);
    EXPECT_EQ(pacer.PresentTime(now + milliseconds(1)), kStart + milliseconds(60));
}

TEST(FramePacer, FrameMoreThanAPeriodLateStartsANewRhythm) {
    FramePacer pacer(50.0, false);
    pacer.PresentTime(kStart);
    pacer.Presented(kStart);
    const Clock::time_point late = kStart + milliseconds(500);
    EXPECT_EQ(pacer.PresentTime(late), late);
    pacer.Presented(late);
    // No burst of catch-up frames: the next one is a period after the late one.
    EXPECT_EQ(pacer.PresentTime(late + milliseconds(1)), late + milliseconds(20));
}

TEST(FramePacer, UnknownOrImplausibleRefreshMeans60Hz) {
    for (const double rate : {0.0, -1.0, 1.0, 10000.0}) {
        FramePacer pacer(rate, false);
        EXPECT_EQ(std::chrono::duration_cast<microseconds>(pacer.Period()).count(), 16666) << rate;
    }
}

TEST(FramePacer, VsyncThatWaitsIsTrusted) {
    FramePacer pacer(60.0, true);
    Clock::time_point now = kStart;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(pacer.PresentTime(now), now);
        now += microseconds(16667);
        pacer.Presented(now);
    }
    EXPECT_TRUE(pacer.TrustsVsync());
}

TEST(FramePacer, VsyncThatDoesNotWaitFallsBackToSleeping) {
    FramePacer pacer(60.0, true);
    Clock::time_point now = kStart;
    // A few quick presents (a buffer was free) are not enough...
    for (int i = 0; i < 5; ++i) {
        now += milliseconds(1);
        pacer.Presented(now);
    }
    now += milliseconds(17);
    pacer.Presented(now);
    EXPECT_TRUE(pacer.TrustsVsync());
    // ...but a run of them is.
    for (int i = 0; i < 8; ++i) {
        now += milliseconds(1);
        pacer.Presented(now);
    }
    EXPECT_FALSE(pacer.TrustsVsync());
    EXPECT_GT(pacer.PresentTime(now), now);
    EXPECT_EQ(pacer.PresentTime(now), now + pacer.Period());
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

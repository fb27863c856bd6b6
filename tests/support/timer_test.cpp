/*
 * Tests TTimer over the null platform's counter, whose frequency and position the tests set
 * directly. Start records the counter. Elapsed turns the ticks since then into milliseconds
 * rounded half up, and ScaledElapsed turns them into steps over a period. NullReset before and
 * after each test keeps counter settings from leaking between tests.
 */
#include <gtest/gtest.h>

#include "platform/null/null_platform.h"
#include "support/timer.h"

namespace {

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override { NullReset(); }
    void TearDown() override { NullReset(); }
};

struct ElapsedCase {
    std::int64_t frequency;
    std::int64_t ticks;
    std::int32_t milliseconds;
};

TEST_F(TimerTest, ElapsedRoundsTicksToNearestMillisecond) {
    const ElapsedCase cases[] = {
        {10'000'000, 0, 0},
        {10'000'000, 4'999, 0}, // just under half a millisecond
        {10'000'000, 5'000, 1}, // half a millisecond rounds up
        {10'000'000, 14'999, 1},
        {10'000'000, 15'000, 2},
        {1'000'000, 1'499, 1},
        {1'000'000, 1'500, 2},
        {3, 1, 333}, // 333.33
        {3, 2, 667}, // 666.67
        {10'000'000, 10'000'000, 1000},
        // A counter far faster than any real one still converts exactly.
        {9'000'000'000'000'000'000, 6'300'000'000'000'000'000, 700},
        {9'000'000'000'000'000'000, 4'499'999'999'999'999'999, 500},
    };
    for (const ElapsedCase& c : cases) {
        // Each case starts from a reset platform, so its frequency and counter begin fresh.
        NullReset();
        NullSetCounterFrequency(c.frequency);
        TTimer timer;
        timer.Start();
        NullAdvanceClock(c.ticks);
        EXPECT_EQ(timer.Elapsed(), c.milliseconds)
            << c.ticks << " ticks at " << c.frequency << " Hz";
        // Elapsed also stores the counter it read in reading: start plus the ticks advanced.
        EXPECT_EQ(timer.reading, timer.start + c.ticks);
    }
}

TEST_F(TimerTest, ElapsedStaysPositivePastTwoToTheThirtyOneTicks) {
    NullAdvanceClock(123'456'789); // a start that is not at the counter's origin
    TTimer timer;
    timer.Start();
    NullAdvanceClock(std::int64_t{1} << 31); // about 214.7 s at 10 MHz
    // 2^31 ticks at 10 MHz are 214748.3648 ms, which round to 214748.
    EXPECT_EQ(timer.Elapsed(), 214'748);
    NullAdvanceClock(360'000'000'000 - (std::int64_t{1} << 31)); // ten hours in all
    EXPECT_EQ(timer.Elapsed(), 36'000'000);
    // Computed as elapsed * 256 / 4000: 36000000 / 4000 = 9000, times 256 = 2304000.
    EXPECT_EQ(timer.ScaledElapsed(256, 4000), 2'304'000);
}

TEST_F(TimerTest, ElapsedAnswersMinusOneWhenMillisecondsNoLongerFit) {
    TTimer timer;
    timer.Start();
    // 2^31 - 1 ms is the last that fits: about 24.8 days.
    NullAdvanceClock(std::int64_t{2'147'483'647} * 10'000);
    EXPECT_EQ(timer.Elapsed(), 2'147'483'647);
    NullAdvanceClock(10'000);
    // One millisecond past 2^31 - 1 no longer fits the 32-bit result, so the answer is -1 rather
    // than a wrapped value.
    EXPECT_EQ(timer.Elapsed(), -1);
}

TEST_F(TimerTest, ScaledElapsedGivesPhaseSteps) {
    TTimer timer;
    timer.Start();
    NullAdvanceClock(20'000'000); // 2,000 ms
    EXPECT_EQ(timer.ScaledElapsed(256, 4000), 128);
    NullAdvanceClock(40'000'000); // 6,000 ms
    EXPECT_EQ(timer.ScaledElapsed(256, 4000), 384);
    // A zero period answers -1 instead of dividing by zero.
    EXPECT_EQ(timer.ScaledElapsed(256, 0), -1);
    EXPECT_EQ(timer.Elapsed(), 6000); // queries leave the start alone
}

TEST_F(TimerTest, StartRestartsTheMeasurement) {
    TTimer timer;
    timer.Start();
    NullAdvanceClock(50'000'000);
    timer.Start();
    NullAdvanceClock(10'000);
    // Only the latest Start counts: 10000 ticks after it are 1 ms, and the earlier 5 s are gone.
    EXPECT_EQ(timer.Elapsed(), 1);
}

TEST_F(TimerTest, UnusableCounterAnswersMinusOne) {
    // A frequency of 0 marks a counter that cannot be used; the timer keeps it, and every query
    // answers -1.
    NullSetCounterFrequency(0);
    TTimer timer;
    EXPECT_EQ(timer.frequency, 0);
    timer.Start();
    NullAdvanceClock(20'000'000);
    EXPECT_EQ(timer.Elapsed(), -1);
    EXPECT_EQ(timer.ScaledElapsed(256, 4000), -1);
}

} // namespace

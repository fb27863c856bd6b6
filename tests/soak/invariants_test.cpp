#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/run.h"
#include "game/world.h"
#include "platform/null/null_platform.h"
#include "support/timer.h"
#include "tools/replay/invariants.h"

namespace {

constexpr std::int64_t kTicksPerMs = 10'000; // the null backend's 10 MHz counter

// A world just set up, a run clock 5 s into the game and a watch that has seen one frame.
class RunWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NullReset();
        std::memset(enemies, 0, sizeof enemies);
        std::memset(bubbles, 0, sizeof bubbles);
        InitWorld();
        runClock.Start();
        run = {};
        run.runClock = &runClock;
        NullAdvanceClock(5000 * kTicksPerMs);
        StartRunWatch(watch);
        ASSERT_EQ(CheckGameFrame(watch, NullClockTicks()), "");
    }
    void TearDown() override {
        run = {};
        NullReset();
    }
    std::string NextFrame(std::int64_t milliseconds = 17) {
        NullAdvanceClock(milliseconds * kTicksPerMs);
        return CheckGameFrame(watch, NullClockTicks());
    }
    // A bubble in flight at the player's start, as a shot leaves it.
    static TBubble Flying(std::int32_t holdsEnemy) {
        TBubble b{};
        b.x = 40;
        b.y = 8;
        b.dx = 2;
        b.life = 150;
        b.active = 1;
        b.row = 9;
        b.holdsEnemy = holdsEnemy;
        return b;
    }

    TTimer runClock;
    TRunWatch watch{};
};

TEST_F(RunWatchTest, TheMapMakesFourEnemiesAndAFreshWorldHolds) {
    EXPECT_EQ(watch.mapEnemies, 4);
    EXPECT_EQ(NextFrame(), "");
    // A capture: the enemy's slot frees and a bubble carries it; still four.
    enemies[2].alive = 0;
    bubbles[0] = Flying(1);
    EXPECT_EQ(NextFrame(), "");
    // Seven bubbles busy (one of them popping) is the most play can make.
    for (int i = 1; i < 7; ++i)
        bubbles[i] = Flying(0);
    bubbles[6].active = 0;
    bubbles[6].popTimer = 3;
    EXPECT_EQ(NextFrame(), "");
}

TEST_F(RunWatchTest, EachBrokenRuleIsNamed) {
    const struct {
        const char* expected; // a piece of the report
        std::function<void()> breakIt;
    } cases[] = {
        {"player at (305, 8)", [] { player.x = 305; }},
        {"player at (0, 153)", [] { player.y = 153; }},
        {"player in cell (16, 0)", [] { player.col = 16; }},
        {"enemy 1 at (140, -1)", [] { enemies[1].y = -1; }},
        {"enemy 3 in cell (0, 10)", [] { enemies[3].row = 10; }},
        {"enemy 0 has alive 1 and walkDir 0", [] { enemies[0].walkDir = 0; }},
        {"3 enemies walking and 0 carried, the map made 4", [] { enemies[0].alive = 0; }},
        {"5 enemies walking", [] { enemies[9] = enemies[0]; }},
        {"4 enemies walking and 1 carried", [] { bubbles[3] = Flying(1); }},
        {"bubble 3 at (40, 217)",
         [] {
             bubbles[3] = Flying(0);
             bubbles[3].y = 217;
         }},
        {"8 bubbles busy at once",
         [] {
             for (int i = 0; i < 8; ++i)
                 bubbles[i * 30] = Flying(0);
         }},
        {"hitTimer 51", [] { hitTimer = 51; }},
    };
    for (const auto& c : cases) {
        SetUp();
        c.breakIt();
        const std::string problem = NextFrame();
        EXPECT_NE(problem.find(c.expected), std::string::npos) << c.expected << " / " << problem;
        hitTimer = 0;
    }
}

TEST_F(RunWatchTest, TheRunClockMustNotGoBackTurnNegativeOrStall) {
    // The counter moves on but the clock's reading does not.
    NullAdvanceClock(200 * kTicksPerMs);
    runClock.start += 200 * kTicksPerMs;
    EXPECT_NE(CheckGameFrame(watch, NullClockTicks()).find("the red phase stalled"),
              std::string::npos);

    SetUp();
    runClock.start += 1000 * kTicksPerMs; // read 1 s less than before
    EXPECT_NE(NextFrame().find("the run clock went back from 5000 to 4017 ms"), std::string::npos);

    SetUp();
    runClock.start = NullClockTicks() + 100 * kTicksPerMs; // started in the future
    EXPECT_NE(NextFrame().find("negative time"), std::string::npos);

    // Ten hours on in one step, and every phase still moves with each frame after.
    SetUp();
    EXPECT_EQ(NextFrame(10LL * 3600 * 1000), "");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(NextFrame(), "") << i;
    EXPECT_GT(watch.elapsed, 36'000'000);
}

TEST_F(RunWatchTest, AClockPastItsTimersRangeReadsMinusOneByDesign) {
    // 2^31 ms after its start the timer answers -1: noted once, not reported, not checked on.
    NullAdvanceClock((2147483647LL - 5000) * kTicksPerMs); // the last reading that fits
    EXPECT_EQ(CheckGameFrame(watch, NullClockTicks()), "");
    EXPECT_EQ(watch.runClockPastAt, 0);
    NullAdvanceClock(kTicksPerMs);
    EXPECT_EQ(CheckGameFrame(watch, NullClockTicks()), "");
    EXPECT_EQ(watch.runClockPastAt, 3);
    EXPECT_EQ(NextFrame(), "");

    // The title's clock started after the last presentation before it: a -1 within its range
    // is still a fault, one past it is not.
    NoteEarlierFrame(watch, NullClockTicks());
    titleReport = {0, 0, 160, 239};
    EXPECT_EQ(CheckTitleFrame(watch, NullClockTicks()), "");
    NullAdvanceClock(1000 * kTicksPerMs);
    titleReport = {-1, -1, 160, 239};
    EXPECT_NE(CheckTitleFrame(watch, NullClockTicks()).find("negative time"), std::string::npos);
    NullAdvanceClock(2147483647LL * kTicksPerMs);
    EXPECT_EQ(CheckTitleFrame(watch, NullClockTicks()), "");
    EXPECT_EQ(watch.titleClockPastAt, 3);
}

TEST_F(RunWatchTest, TheTitleLightStaysInsideTheFrameAndItsClockMoves) {
    titleReport = {0, 0, 160, 239};
    EXPECT_EQ(CheckTitleFrame(watch, NullClockTicks()), "");
    titleReport = {64, 73, 319, 93};
    NullAdvanceClock(1000 * kTicksPerMs);
    EXPECT_EQ(CheckTitleFrame(watch, NullClockTicks()), "");
    titleReport = {64, 73, 319, 240};
    EXPECT_NE(CheckTitleFrame(watch, NullClockTicks()).find("outside the frame"),
              std::string::npos);
    titleReport = {64, 73, 319, 93};
    NullAdvanceClock(100 * kTicksPerMs);
    EXPECT_NE(CheckTitleFrame(watch, NullClockTicks()).find("the title's t1 stalled"),
              std::string::npos);
    titleReport = {-1, 80, 319, 93};
    EXPECT_NE(CheckTitleFrame(watch, NullClockTicks()).find("negative time"), std::string::npos);
}

} // namespace

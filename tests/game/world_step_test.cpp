#include <cstdint>

#include "world_fixture.h"

namespace {

TEST_F(WorldTest, FirstStepMovesThePlayerRightBeforeTheKeysAreRead) {
    Step();
    EXPECT_EQ(player.x, 1);
    EXPECT_EQ(player.y, 8);
    EXPECT_EQ(player.col, 0);
    EXPECT_EQ(player.row, 9);
    EXPECT_EQ(player.facing, 1);
    EXPECT_EQ(player.walkDir, 0);
    EXPECT_EQ(Pixel(0, 220), kBackground); // drawn where this step's update put it
    EXPECT_EQ(Pixel(16, 220), kPlayerColour);
}

TEST_F(WorldTest, KeysSetTheWalkingDirectionForTheNextStep) {
    struct Case {
        WorldKeys keys;
        int32_t walkDir;
    };
    const Case cases[] = {{kNoKeys, 0}, {kLeft, -1},
                          {kRight, 1},  {{true, true, false, false}, -1}, // left wins
                          {kFire, 0},   {kJump, 0}};
    for (const Case& c : cases) {
        PlacePlayer(150, 8);
        player.walkDir = 1;
        Step(c.keys);
        EXPECT_EQ(player.x, 151); // this step still used the old direction
        EXPECT_EQ(player.walkDir, c.walkDir);
        Step(c.keys);
        EXPECT_EQ(player.x, 151 + c.walkDir);
    }
}

// A long run with the real pictures and busy keys: every actor stays inside the frame and the
// map, and every draw stays inside the exactly sized frame (checked by the sanitizers).
TEST_F(WorldTest, LongRunKeepsEveryActorInsideTheFrameAndMap) {
    ASSERT_EQ(LoadWorldImages(), 1);
    uint32_t state = 12345;
    WorldKeys keys = kNoKeys;
    int captures = 0, releases = 0;
    for (int step = 0; step < 6000; ++step) {
        if (step % 40 == 0) {
            state = state * 1664525u + 1013904223u;
            keys = {(state >> 20 & 3) == 0, (state >> 20 & 3) == 1, (state >> 23 & 1) == 1,
                    (state >> 24 & 3) == 0};
        }
        int aliveBefore = 0;
        for (const TEnemy& e : enemies)
            aliveBefore += e.alive;
        Step(keys);
        int alive = 0;
        for (const TEnemy& e : enemies) {
            if (e.alive == 0)
                continue;
            ++alive;
            ASSERT_GE(e.x, 0);
            ASSERT_LE(e.x, 304);
            ASSERT_GE(e.y, 0);
            ASSERT_LE(e.y, 216);
            ASSERT_TRUE(e.frame == 0 || e.frame == 1);
        }
        captures += alive < aliveBefore;
        releases += alive > aliveBefore;
        for (const TBubble& b : bubbles) {
            if (b.active == 0)
                continue;
            ASSERT_GE(b.x, 0);
            ASSERT_LE(b.x, 304);
            ASSERT_GE(b.y, 0);
            ASSERT_LE(b.y, 216);
        }
        ASSERT_GE(player.x, 0);
        ASSERT_LE(player.x, 304);
        ASSERT_GE(player.y, 0);
        ASSERT_LE(player.y, 152);
        ASSERT_GE(player.col, 0);
        ASSERT_LE(player.col, 15);
        ASSERT_GE(player.row, 0);
        ASSERT_LE(player.row, 9);
        ASSERT_GE(player.frame, 0);
        ASSERT_LE(player.frame, 2);
        ASSERT_LE(alive, 4);
    }
    // The run must really have exercised captures and releases.
    EXPECT_GT(captures, 0);
    EXPECT_GT(releases, 0);
    ReleaseWorldImages();
}

} // namespace

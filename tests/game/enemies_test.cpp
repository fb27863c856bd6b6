/*
 * Drives enemies through the WorldTest fixture's level and checks their state after each Step.
 * Enemies starting in the air drop onto the platform below, walk one pixel per step, and pause one
 * step at a screen edge to turn. They fall diagonally through gaps, with col following x / 20 and
 * row following y. Their image alternates every 11 steps, and free slots are left untouched and
 * undrawn. DrawEnemy mirrors by facing and skips a key colour.
 */
#include <string>

#include "world_fixture.h"

namespace {

TEST_F(WorldTest, EnemiesDropFromTheirStartOntoThePlatformBelow) {
    struct Case {
        int slot;
        int frames;
        int32_t x, y;
    };
    // Slots 0 and 2 land at y 104 after 7 steps, and slots 1 and 3 land at y 128 after 31.
    const Case cases[] = {{0, 7, 133, 104}, {2, 7, 193, 104}, {1, 31, 171, 128}, {3, 31, 231, 128}};
    for (int step = 1; step <= 32; ++step) {
        Step();
        for (const Case& c : cases) {
            const TEnemy& e = enemies[c.slot];
            if (step == c.frames) {
                EXPECT_EQ(e.x, c.x) << "slot " << c.slot;
                EXPECT_EQ(e.y, c.y) << "slot " << c.slot;
            }
            // One step before landing the enemy is one pixel higher, and after landing its y never
            // changes.
            if (step == c.frames - 1) {
                EXPECT_EQ(e.y, c.y + 1) << "slot " << c.slot;
            }
            if (step > c.frames) {
                EXPECT_EQ(e.y, c.y) << "slot " << c.slot << " frame " << step;
            }
        }
    }
}

TEST_F(WorldTest, EnemyTurnsAtAScreenEdgeAfterOneStillFrame) {
    struct Case {
        int32_t x, walkDir;
        int32_t edgeFacing, nextX, nextFacing;
    };
    const Case cases[] = {{304, 1, 1, 303, 0}, {0, -1, 0, 1, 1}};
    for (const Case& c : cases) {
        PlacePlayer(150, 8);
        // The fields are x, y, col, row, facing, walkDir, alive, frame and frameTimer. The enemy
        // starts facing away from the edge so the turn shows.
        enemies[5] = {c.x, 8, 0, 0, 1 - c.edgeFacing, c.walkDir, 1, 0, 0};
        Step();
        // The first step at the edge leaves x unchanged, sets facing to the edge side, reverses
        // walkDir and sets col to x / 20 (304 → 15). Only the next step moves one pixel back and
        // flips facing.
        EXPECT_EQ(enemies[5].x, c.x);
        EXPECT_EQ(enemies[5].facing, c.edgeFacing);
        EXPECT_EQ(enemies[5].walkDir, -c.walkDir);
        EXPECT_EQ(enemies[5].col, c.x == 0 ? 0 : 15);
        Step();
        EXPECT_EQ(enemies[5].x, c.nextX);
        EXPECT_EQ(enemies[5].facing, c.nextFacing);
    }
}

TEST_F(WorldTest, EnemyFallsDiagonallyThroughAGapOntoTheNextPlatform) {
    PlacePlayer(0, 8);
    enemies[0] = {255, 104, 0, 0, 1, 1, 1, 0, 0}; // row 5, walking right towards column 13
    struct Checkpoint {
        int step;
        int32_t x, y, row; // row: taken from y before this step's fall
    };
    // The enemy walks 1 pixel per step, and from x 260 it also drops 1 pixel per step until it
    // settles at y 80 at x 283.
    const Checkpoint checkpoints[] = {
        {4, 259, 104, 5}, // still on column 12
        {5, 260, 103, 5}, // left edge over the gap: falls
        {13, 268, 95, 5}, // fell from 96, still row 5
        {14, 269, 94, 6}, {24, 279, 84, 6},
        {25, 280, 83, 6}, // over column 14 but above row 6's standing height
        {28, 283, 80, 6}, {29, 284, 80, 6},
    };
    int step = 0;
    for (const Checkpoint& c : checkpoints) {
        while (step < c.step) {
            Step();
            ++step;
        }
        EXPECT_EQ(enemies[0].x, c.x) << "step " << c.step;
        EXPECT_EQ(enemies[0].y, c.y) << "step " << c.step;
        EXPECT_EQ(enemies[0].row, c.row) << "step " << c.step;
        // At every checkpoint col equals x / 20, for example 269 / 20 = 13.
        EXPECT_EQ(enemies[0].col, c.x / 20) << "step " << c.step;
    }
}

TEST_F(WorldTest, EnemyImageChangesAtOnceAndThenEvery11Frames) {
    std::string frames;
    for (int i = 0; i < 23; ++i) {
        Step();
        frames += static_cast<char>('0' + enemies[0].frame);
    }
    // The image switches to 1 on the very first step, then alternates every 11 steps.
    EXPECT_EQ(frames, std::string(11, '1') + std::string(11, '0') + "1");
}

TEST_F(WorldTest, FreeEnemySlotIsNeitherMovedNorDrawn) {
    PlacePlayer(0, 8);
    // The slot is not alive but every other field is nonzero, so the byte comparison detects any
    // write.
    enemies[42] = {100, 8, 3, 4, 1, 1, 0, 1, 6};
    const TEnemy before = enemies[42];
    Step();
    EXPECT_EQ(std::memcmp(&enemies[42], &before, sizeof before), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), kEnemyColour1), 0);
}

TEST_F(WorldTest, DrawEnemyPlacesMirrorsAndKeysTheImage) {
    // The key colour 0x42FF00 sits in the middle, so a drawn enemy changes exactly the two outer
    // pixels.
    const uint32_t a = 0xA, red = 0xFF0000, key = 0x42FF00;
    FixtureImage image(3, 1, std::vector<uint32_t>{a, key, red});
    struct Case {
        int32_t facing, alive;
        uint32_t row[3];
    };
    const Case cases[] = {
        {1, 1, {a, kBackground, red}},
        {0, 1, {red, kBackground, a}},
        {1, 0, {kBackground, kBackground, kBackground}},
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), kBackground);
        const TEnemy e{300, 100, 0, 0, c.facing, 1, c.alive, 0, 0};
        DrawEnemy(e, &image.image, frame.data());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Pixel(300 + i, 124), c.row[i]) << c.facing << c.alive << " column " << i;
        // Each drawn enemy replaces exactly two background pixels, and a dead one replaces none.
        EXPECT_EQ(std::count(frame.begin(), frame.end(), kBackground), 320 * 240 - 2 * c.alive);
    }
}

} // namespace

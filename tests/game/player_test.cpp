/*
 * Drives the player through RunWorldStep with scripted keys and checks how it moves and is drawn:
 * the fixed jump rise, falling one pixel per update, the left-edge standing rule, the screen
 * edges, enemy contact setting hitTimer, the animation frame sequences, and how DrawPlayer places,
 * mirrors and keys its picture. Each case calls PlacePlayer first, which frees every enemy so the
 * player acts alone.
 */
#include <string>

#include "world_fixture.h"

namespace {

// Turns frame numbers into digits, so {1, 1, 0} becomes "110" and a whole animation compares as
// one string.
std::string FrameSequence(const std::vector<int32_t>& frames) {
    std::string text;
    for (int32_t f : frames)
        text += static_cast<char>('0' + f);
    return text;
}

// After the key, the player rises for 19 updates along the fixed profile, 24 pixels in all, which
// is exactly one row. At x = 100 (column 5) the row above is solid, so it stands at 32 at once.
// Over the gaps it falls back one pixel per update, taking 32 − 8 = 24 updates.
TEST_F(WorldTest, JumpProfileAndLanding) {
    const int32_t profile[19] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21, 24};
    struct Case {
        int32_t x;
        int32_t fallFrames; // frames after the rise until it stands again
        int32_t landedY;
    };
    // Column 5 has a platform one row up; columns 2, 3 and 13 are gaps (x = 40, 79, 260).
    const Case cases[] = {{100, 0, 32}, {40, 24, 8}, {79, 24, 8}, {260, 24, 8}};
    for (const Case& c : cases) {
        PlacePlayer(c.x, 8);
        player.jumpStep = 0;
        Step(kJump);
        ASSERT_EQ(player.jumpStep, 1) << c.x;
        for (int i = 0; i < 19; ++i) {
            Step();
            EXPECT_EQ(player.y - 8, profile[i]) << "x " << c.x << ", update " << i + 1;
        }
        // jumpStep counts from 1 to 20 across the rise, then drops to 0 once the player has
        // landed.
        EXPECT_EQ(player.jumpStep, 20);
        for (int i = 0; i < c.fallFrames; ++i) {
            EXPECT_NE(player.y, c.landedY) << c.x;
            Step();
        }
        EXPECT_EQ(player.y, c.landedY) << c.x;
        Step();
        Step();
        EXPECT_EQ(player.y, c.landedY) << c.x;
        EXPECT_EQ(player.jumpStep, 0);
        EXPECT_EQ(player.x, c.x);
    }
}

// With the key held, a new jump starts on the first update that ends standing. At update 20 the
// player stands at 32, so update 21 starts the next jump. Column 5 is solid in rows 4 to 8, so
// each jump climbs one row, reaching 56 by update 40.
TEST_F(WorldTest, HeldJumpKeyJumpsAgainOnlyOnceStanding) {
    PlacePlayer(100, 8);
    std::vector<int> starts;
    for (int step = 1; step <= 45; ++step) {
        Step(kJump);
        if (player.jumpStep == 1)
            starts.push_back(step);
        if (step == 20) {
            EXPECT_EQ(player.y, 32); // top of the first jump, jumpStep still 20
            EXPECT_EQ(player.jumpStep, 20);
        }
        if (step == 40) {
            EXPECT_EQ(player.y, 56);
        }
    }
    EXPECT_EQ(starts, (std::vector<int>{1, 21, 41}));
}

TEST_F(WorldTest, JumpStartsOnlyWhenStandingAfterTheUpdate) {
    PlacePlayer(100, 9); // one pixel above the floor
    Step(kJump);         // falls to 8 in this update, so it stood at no point yet
    EXPECT_EQ(player.y, 8);
    EXPECT_EQ(player.jumpStep, 1); // stands after the update: the key phase starts the jump
    // From 10 the fall ends at 9, still above the floor, so the held key starts nothing.
    PlacePlayer(100, 10);
    player.jumpStep = 0;
    Step(kJump);
    EXPECT_EQ(player.y, 9);
    EXPECT_EQ(player.jumpStep, 0);
}

TEST_F(WorldTest, OnlyTheLeftEdgeCellDecidesStanding) {
    struct Case {
        int32_t x, y, after;
    };
    const Case cases[] = {
        {79, 104, 103},               // left edge over gap column 3, most of the body over column 4
        {80, 104, 104},               // left edge on column 4
        {259, 104, 104},              // left edge on column 12, most of the body over the gap
        {260, 104, 103},              // gap column 13
        {150, 8, 8},                  // floor
        {150, 9, 8},     {150, 0, 0}, // below the floor: never below 0
    };
    // Each case is a single update: a solid cell under the left edge at the exact standing height
    // keeps y, while a gap lets the player drop one pixel.
    for (const Case& c : cases) {
        PlacePlayer(c.x, c.y);
        Step();
        EXPECT_EQ(player.y, c.after) << c.x << "," << c.y;
    }
}

// Column 13 is open from row 4 to row 8. From 104 the player drops one pixel per update: 95
// updates reach 9, the 96th lands on 8, and x never changes.
TEST_F(WorldTest, PlayerFallsThroughAGapColumnToTheFloor) {
    PlacePlayer(260, 104);
    for (int i = 0; i < 95; ++i)
        Step();
    EXPECT_EQ(player.y, 9);
    Step();
    EXPECT_EQ(player.y, 8);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(player.y, 8);
    EXPECT_EQ(player.x, 260);
}

// The right limit is 304, which is 320 minus the 16-pixel width, in column 15; the left limit is
// 0. Presetting walkDir makes the first update move already. The frame must still toggle both
// ways, so the walk animation goes on while the player is held at the edge.
TEST_F(WorldTest, PlayerStopsAtTheScreenEdgesButKeepsWalking) {
    struct Case {
        int32_t x;
        WorldKeys keys;
        int32_t edgeX, col, facing;
    };
    const Case cases[] = {{300, kRight, 304, 15, 1}, {3, kLeft, 0, 0, 0}};
    for (const Case& c : cases) {
        PlacePlayer(c.x, 8);
        player.walkDir = c.keys.left ? -1 : 1;
        std::vector<int32_t> frames;
        for (int i = 0; i < 30; ++i) {
            Step(c.keys);
            frames.push_back(player.frame);
        }
        EXPECT_EQ(player.x, c.edgeX);
        EXPECT_EQ(player.col, c.col);
        EXPECT_EQ(player.facing, c.facing);
        EXPECT_NE(FrameSequence(frames).find("01"), std::string::npos);
        EXPECT_NE(FrameSequence(frames).find("10"), std::string::npos);
    }
}

// A contact is an enemy whose own x, y lies from player.x to player.x + 16 and from player.y to
// player.y + 16, both ends included. An enemy that overlaps from below or from the left does not
// count. Slot 200 shows that slots well past the first four are checked.
TEST_F(WorldTest, ContactIsTheEnemyCornerInsideA17PixelSquare) {
    struct Case {
        int32_t dx, dy, alive;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, 1, true},    {16, 16, 1, true}, {16, 0, 1, true},  {0, 16, 1, true},
        {-1, 0, 1, false},  {0, -1, 1, false}, {17, 0, 1, false}, {0, 17, 1, false},
        {-8, -8, 1, false}, // overlaps the player from the lower left: not a contact
        {0, 0, 0, false},   // a free slot
    };
    for (const Case& c : cases) {
        PlacePlayer(100, 8);
        hitTimer = 0;
        enemies[200] = {100 + c.dx, 8 + c.dy, 0, 0, 0, 1, c.alive, 0, 0};
        // Only UpdatePlayer runs, so no enemy moves between placing it and the check.
        UpdatePlayer(player);
        EXPECT_EQ(hitTimer, c.hit ? 50 : 0) << c.dx << "," << c.dy;
    }
    // Several contacts still give 50, and contact sets it back up to 50.
    hitTimer = 3;
    enemies[10] = {100, 8, 0, 0, 0, 1, 1, 0, 0};
    enemies[11] = {101, 9, 0, 0, 0, 1, 1, 0, 0};
    UpdatePlayer(player);
    EXPECT_EQ(hitTimer, 50);
}

// Within a step the player is updated before the enemies. The first step still sees the enemy at
// 117, 17 pixels away; only the second step sees it at 116.
TEST_F(WorldTest, ContactUsesTheEnemiesPositionsOfThePreviousFrame) {
    PlacePlayer(100, 8);
    enemies[0] = {117, 8, 0, 0, 0, -1, 1, 0, 0}; // walks to 116 after the player's update
    Step();
    EXPECT_EQ(hitTimer, 0);
    Step();
    EXPECT_EQ(hitTimer, 50);
}

// While walking, the frame toggles between 0 and 1 every 11 updates. A shot shows frame 2 for 21
// updates when standing and 31 when walking, then returns to 1 when standing or 0 when walking.
TEST_F(WorldTest, PlayerAnimationSequences) {
    struct Case {
        const char* name;
        WorldKeys first; // the first frame's keys; the rest hold `rest`
        WorldKeys rest;
        int32_t walkDir; // before the first frame
        int frames;
        std::string expected; // player.frame after each frame
    };
    const WorldKeys rightFire{false, true, true, false};
    const Case cases[] = {
        {"walking from standing", kNoKeys, kRight, 0, 25,
         "11" + std::string(11, '0') + std::string(11, '1') + "0"},
        {"shot while standing", kFire, kNoKeys, 0, 22, std::string(21, '2') + "1"},
        {"shot while walking", rightFire, kRight, 1, 32, std::string(31, '2') + "0"},
    };
    for (const Case& c : cases) {
        PlacePlayer(100, 8);
        player.frame = 0;
        player.frameTimer = 0;
        player.shootTimer = 0;
        player.walkDir = c.walkDir;
        shootCooldown = 0;
        std::vector<int32_t> frames;
        for (int i = 0; i < c.frames; ++i) {
            Step(i == 0 ? c.first : c.rest);
            frames.push_back(player.frame);
        }
        EXPECT_EQ(FrameSequence(frames), c.expected) << c.name;
    }
}

// facing 1 draws the picture as stored, and facing 0 mirrors each row. Only the whole word
// 0xFF0000 is left out, so 0x01FF0000 is drawn. At y = 8 the top row is 216 even though this
// picture is two rows high, so placement does not follow the picture's own height.
TEST_F(WorldTest, DrawPlayerPlacesMirrorsAndKeysTheImage) {
    const uint32_t a = 0xA, b = 0xB, c = 0xC, d = 0xD, e = 0x01FF0000, key = 0xFF0000;
    FixtureImage image(3, 2, std::vector<uint32_t>{a, b, key, c, d, e});
    struct Case {
        int32_t facing;
        uint32_t row0[3], row1[3];
    };
    const Case cases[] = {
        {1, {a, b, kBackground}, {c, d, e}},
        {0, {kBackground, b, a}, {e, d, c}},
    };
    for (const Case& cs : cases) {
        // The frame is shared between cases, so it is cleared before each draw.
        std::fill(frame.begin(), frame.end(), kBackground);
        TPlayer p{};
        p.x = 10;
        p.y = 8;
        p.facing = cs.facing;
        DrawPlayer(p, &image.image, frame.data());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Pixel(10 + i, 216), cs.row0[i]) << cs.facing << " column " << i;
            EXPECT_EQ(Pixel(10 + i, 217), cs.row1[i]) << cs.facing << " column " << i;
        }
        EXPECT_EQ(Pixel(9, 216), kBackground);
        EXPECT_EQ(Pixel(13, 217), kBackground);
        EXPECT_EQ(Pixel(10, 215), kBackground);
        EXPECT_EQ(Pixel(10, 218), kBackground);
    }
}

} // namespace

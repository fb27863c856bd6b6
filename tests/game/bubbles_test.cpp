/*
 * Exercises the bubble lifecycle through the WorldTest fixture. A held fire key shoots a bubble
 * into the next slot of a wrapping ring, then reloads a 30-step cooldown. Each UpdateBubble moves
 * a flying bubble by dx, then slides or rises it one pixel at a time until it parks as still. It
 * captures the lowest-slot enemy whose corner falls inside a 17-pixel square, and pops when life
 * runs out, releasing the enemy into the lowest free slot. DrawBubble is checked for image and key
 * choice, clamping and jitter. Several tests reseed Rand and compare the next value to count the
 * calls a routine made.
 */
#include <set>

#include "support/random.h"
#include "world_fixture.h"

namespace {

// A bubble in the air at (x, y), flying for flightTimer more updates.
TBubble Flying(int32_t x, int32_t y, int32_t dx, int32_t flightTimer, int32_t life = 1000) {
    // The positions the tests use are x, y, two zeroed fields, dx, holdsEnemy, life, active,
    // flightTimer, still and popTimer.
    return TBubble{x, y, 0, 0, dx, 0, life, 1, flightTimer, 0, 0};
}

// The top-left corner of what was drawn in `colour`, or (-1, -1).
std::pair<int32_t, int32_t> FindTopLeft(const std::vector<uint32_t>& frame, uint32_t colour) {
    // The scan is row-major, so the first match is the topmost row's leftmost pixel, which is the
    // top-left of a solid image.
    for (int32_t row = 0; row < 240; ++row)
        for (int32_t x = 0; x < 320; ++x)
            if (frame[static_cast<size_t>(row * 320 + x)] == colour)
                return {x, row};
    return {-1, -1};
}

TEST_F(WorldTest, HeldFireKeyShootsEvery31Frames) {
    std::vector<int> shots;
    // 94 steps cover four shots 31 steps apart.
    for (int step = 1; step <= 94; ++step) {
        const int32_t before = nextBubble;
        Step(kFire);
        if (nextBubble != before)
            shots.push_back(step);
    }
    EXPECT_EQ(shots, (std::vector<int>{1, 32, 63, 94}));
}

TEST_F(WorldTest, FireKeyDuringTheRepeatCountIsIgnoredAndTheCountRunsOn) {
    for (int step = 1; step <= 31; ++step) {
        Step(step == 1 || step == 11 ? kFire : kNoKeys);
        if (step == 11) {
            // The step-1 shot set the count to 30, and it drops once per step, so it reads 20 at
            // step 11: the second press neither fired nor reset it.
            EXPECT_EQ(shootCooldown, 20);
        }
        if (step == 30) {
            EXPECT_EQ(shootCooldown, 1);
        }
    }
    // Only step 1 fired. The count reached 0 at step 31 with no key held, so the press at step 32
    // fires at once and reloads 30.
    EXPECT_EQ(nextBubble, 1);
    EXPECT_EQ(shootCooldown, 0);
    Step(kFire);
    EXPECT_EQ(nextBubble, 2);
    EXPECT_EQ(shootCooldown, 30);
}

TEST_F(WorldTest, FireBubbleTakesTheRingSlotWhateverItHolds) {
    PlacePlayer(120, 56);
    nextBubble = 255;
    // The slot holds an active, still, popping bubble with an enemy, and FireBubble must overwrite
    // all of it.
    bubbles[255] = {7, 7, 7, 7, 2, 1, 3, 1, 4, 1, 5}; // a bubble still carrying an enemy
    struct Case {
        int32_t facing, dx;
    };
    // Facing 0 fires left at dx -2, facing 1 fires right at dx 2.
    for (const Case c : {Case{0, -2}, Case{1, 2}}) {
        player.facing = c.facing;
        // Resetting frame lets each shot show the change from 1 to 2.
        player.frame = 1;
        const int32_t slot = nextBubble;
        FireBubble();
        const TBubble& b = bubbles[slot];
        EXPECT_EQ(b.x, 120);
        EXPECT_EQ(b.y, 56);
        EXPECT_EQ(b.dx, c.dx);
        EXPECT_EQ(b.active, 1);
        EXPECT_EQ(b.holdsEnemy, 0);
        EXPECT_EQ(b.life, 200);
        EXPECT_EQ(b.flightTimer, 20);
        EXPECT_EQ(b.popTimer, 0);
        EXPECT_EQ(player.shootTimer, 20);
        EXPECT_EQ(player.frame, 2);
    }
    EXPECT_EQ(nextBubble, 1); // 255 wrapped to 0, then 1
}

TEST_F(WorldTest, BubbleFlightRiseSlideAndParking) {
    struct Checkpoint {
        int updates;
        int32_t x, y, still;
    };
    struct Case {
        const char* name;
        TBubble start;
        std::vector<Checkpoint> checkpoints;
    };
    // y grows upward, since the bubble is drawn at screen row 224 - y. At the right edge x stops
    // at 304, and still is set one update later even though flightTimer has not run out. In the
    // second case, 20 flight updates at 2 pixels reach x 140. It then slides 1 pixel per update to
    // 260 (120 updates), rises from y 9 to 216 over 208 updates, and parks one update later.
    const Case cases[] = {
        {"flies into the right edge",
         Flying(300, 8, 2, 20),
         {{1, 302, 8, 0}, {2, 304, 8, 0}, {3, 304, 8, 1}, {20, 304, 8, 1}, {30, 304, 8, 1}}},
        {"slides along the floor's underside to a gap, rises and parks",
         Flying(100, 8, 2, 20),
         {{20, 140, 8, 0},
          {21, 141, 8, 0},
          {140, 260, 8, 0},
          {141, 260, 9, 0},
          {348, 260, 216, 0},
          {349, 260, 216, 1},
          {400, 260, 216, 1}}},
        {"slides into the left edge and stays",
         Flying(20, 8, -2, 20),
         {{10, 0, 8, 0}, {11, 0, 8, 1}, {60, 0, 8, 1}}},
        {"rises under a platform, then slides left to the gap",
         Flying(100, 60, -2, 0),
         {{20, 100, 80, 0}, {21, 99, 80, 0}, {41, 79, 80, 0}, {42, 79, 81, 0}}},
    };
    for (const Case& c : cases) {
        // With no enemies, nothing can capture the bubble along its path.
        ClearEnemies();
        TBubble b = c.start;
        int updates = 0;
        for (const Checkpoint& point : c.checkpoints) {
            while (updates < point.updates) {
                UpdateBubble(b);
                ++updates;
            }
            EXPECT_EQ(b.x, point.x) << c.name << ", update " << updates;
            EXPECT_EQ(b.y, point.y) << c.name << ", update " << updates;
            EXPECT_EQ(b.still, point.still) << c.name << ", update " << updates;
        }
    }
}

TEST_F(WorldTest, CaptureIsTheEnemyCornerInsideA17PixelSquare) {
    struct Case {
        // The enemy is captured when both its x - 102 and its y - 50 lie in 0..16 inclusive, so -1
        // and 17 miss on each axis.
        int32_t dx, dy; // from the bubble's position after the update: (102, 50)
        bool captured;
    };
    const Case cases[] = {
        {0, 0, true},   {16, 16, true}, {16, 0, true},  {0, 16, true},
        {-1, 0, false}, {0, -1, false}, {17, 0, false}, {0, 17, false},
    };
    for (const Case& c : cases) {
        ClearEnemies();
        enemies[3] = {102 + c.dx, 50 + c.dy, 0, 0, 0, 1, 1, 0, 0};
        TBubble b = Flying(100, 50, 2, 10);
        UpdateBubble(b);
        EXPECT_EQ(enemies[3].alive, c.captured ? 0 : 1) << c.dx << "," << c.dy;
        EXPECT_EQ(b.holdsEnemy, c.captured ? 1 : 0) << c.dx << "," << c.dy;
    }
}

TEST_F(WorldTest, CaptureOnlyDuringFlight) {
    struct Case {
        int32_t flightTimer;
        bool captured;
    };
    // flightTimer 1 goes to 0 in this update: too late.
    for (const Case c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
        ClearEnemies();
        TBubble b = Flying(100, 50, 2, c.flightTimer);
        // A bubble with flightTimer 0 does not move sideways, so the enemy is placed where the
        // bubble ends up. That way only the timer decides the capture.
        const int32_t x = c.flightTimer != 0 ? 102 : 100;
        enemies[0] = {x, 51, 0, 0, 0, 1, 1, 0, 0};
        UpdateBubble(b);
        EXPECT_EQ(b.holdsEnemy, c.captured ? 1 : 0) << c.flightTimer;
        EXPECT_EQ(enemies[0].alive, c.captured ? 0 : 1) << c.flightTimer;
    }
}

TEST_F(WorldTest, BubbleTakesOnlyTheLowestQualifyingSlot) {
    ClearEnemies();
    // Both enemies lie inside the square, but only the lower slot, 5, is taken.
    enemies[5] = {110, 60, 0, 0, 0, 1, 1, 0, 0};
    enemies[9] = {102, 50, 0, 0, 0, 1, 1, 0, 0};
    TBubble b = Flying(100, 50, 2, 10);
    UpdateBubble(b);
    EXPECT_EQ(enemies[5].alive, 0);
    EXPECT_EQ(enemies[9].alive, 1);
    UpdateBubble(b); // already full: takes nothing more
    EXPECT_EQ(enemies[9].alive, 1);
    EXPECT_EQ(b.holdsEnemy, 1);
}

TEST_F(WorldTest, BubblePopsAfter201UpdatesAndShowsThePopFor10Frames) {
    PlacePlayer(100, 8);
    player.facing = 1;
    // The bubble is fired with life 200. Counting the steps after the firing step, it stays active
    // through step 200 and goes inactive at 201. The pop is then drawn while popTimer counts down
    // from 10, for steps 201 to 210.
    Step(kFire);
    ASSERT_EQ(bubbles[0].active, 1);
    for (int step = 1; step <= 212; ++step) {
        Step();
        // Pop visibility is judged by whether any kPopColour pixel appears in the frame.
        const bool popShown = std::count(frame.begin(), frame.end(), kPopColour) > 0;
        EXPECT_EQ(bubbles[0].active, step <= 200 ? 1 : 0) << step;
        EXPECT_EQ(popShown, step >= 201 && step <= 210) << step;
        if (step == 201) {
            EXPECT_EQ(bubbles[0].popTimer, 10);
        }
    }
    EXPECT_EQ(bubbles[0].popTimer, 0);
}

TEST_F(WorldTest, PopReleasesTheEnemyIntoTheLowestFreeSlot) {
    std::set<int32_t> facings;
    // Sixteen seeds are enough to see both facings.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        ClearEnemies();
        enemies[0].alive = enemies[1].alive = enemies[3].alive = 1;
        enemies[2] = {9, 9, 3, 2, 0, 1, 0, 1, 7}; // free; col, row, frame, frameTimer stay
        // The bubble holds an enemy, has life 0, is active, and has flightTimer 0.
        TBubble b{150, 100, 0, 0, 2, 1, 0, 1, 0, 0, 0};
        SeedRand(seed);
        // The first Rand() after reseeding picks the facing. The second value is recorded to prove
        // only one call happened.
        const int32_t expectedFacing = Rand() % 2;
        const int next = Rand();
        SeedRand(seed);
        UpdateBubble(b); // rises to y 101, then pops
        EXPECT_EQ(Rand(), next) << "exactly one Rand() call";
        const TEnemy& e = enemies[2];
        EXPECT_EQ(e.alive, 1);
        EXPECT_EQ(e.x, 150);
        EXPECT_EQ(e.y, 101);
        EXPECT_EQ(e.facing, expectedFacing);
        // walkDir follows facing: facing 1 walks +1, facing 0 walks -1.
        EXPECT_EQ(e.walkDir, expectedFacing == 1 ? 1 : -1);
        EXPECT_EQ(e.col, 3);
        EXPECT_EQ(e.row, 2);
        EXPECT_EQ(e.frame, 1);
        EXPECT_EQ(e.frameTimer, 7);
        // Exactly one slot is filled, so the next free slot, 4, stays empty.
        EXPECT_EQ(enemies[4].alive, 0);
        EXPECT_EQ(b.holdsEnemy, 0);
        EXPECT_EQ(b.active, 0);
        EXPECT_EQ(b.popTimer, 10);
        facings.insert(e.facing);
    }
    EXPECT_EQ(facings.size(), 2u);
}

TEST_F(WorldTest, PopWithNoFreeSlotLosesTheEnemy) {
    // With every slot alive, the pop still uses one Rand() and deactivates the bubble. holdsEnemy
    // stays 1 and no enemy is overwritten.
    for (TEnemy& e : enemies)
        e = {50, 8, 0, 0, 0, 1, 1, 0, 0};
    TBubble b{150, 100, 0, 0, 2, 1, 0, 1, 0, 0, 0};
    SeedRand(5);
    const int first = Rand();
    SeedRand(5);
    UpdateBubble(b);
    EXPECT_EQ(Rand(), first);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(b.holdsEnemy, 1);
    for (const TEnemy& e : enemies)
        ASSERT_EQ(e.x, 50);
}

TEST_F(WorldTest, DrawBubblePicksImageAndKeyByState) {
    bubble.at(0, 0) = 0xFF0000;
    bubble.at(1, 0) = 0xFF00FF;
    trapped.at(0, 0) = 0xFF00FF;
    trapped.at(1, 0) = 0xFF0000;
    pop.at(0, 0) = 0xFF0000;
    pop.at(1, 0) = 0xFF00FF;
    struct Case {
        int32_t active, holdsEnemy, popTimer;
        uint32_t first, second, body;
    };
    // The bubble and pop pictures skip 0xFF0000 and show 0xFF00FF, while the trapped picture skips
    // 0xFF00FF and shows 0xFF0000. An inactive bubble with popTimer set draws the pop whether or
    // not it holds an enemy, and one with popTimer 0 draws nothing.
    const Case cases[] = {
        {1, 0, 0, kBackground, 0xFF00FF, kBubbleColour},
        {1, 1, 0, kBackground, 0xFF0000, kTrappedColour},
        {0, 0, 3, kBackground, 0xFF00FF, kPopColour},
        {0, 1, 1, kBackground, 0xFF00FF, kPopColour},
        {0, 0, 0, kBackground, kBackground, kBackground},
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), kBackground);
        const TBubble b{40, 100, 0, 0, 2, c.holdsEnemy, 50, c.active, 5, 0, c.popTimer};
        DrawBubble(b, &bubble.image, &pop.image, &trapped.image, frame.data());
        // Drawing at (40, 100) puts the image's top-left at screen (40, 224 - 100 = 124).
        EXPECT_EQ(Pixel(40, 124), c.first) << c.active << c.holdsEnemy << c.popTimer;
        EXPECT_EQ(Pixel(41, 124), c.second) << c.active << c.holdsEnemy << c.popTimer;
        EXPECT_EQ(Pixel(55, 139), c.body) << c.active << c.holdsEnemy << c.popTimer;
        // This is the first column past the 16-pixel-wide image, one pixel beyond the body colour
        // at offset 15.
        EXPECT_EQ(Pixel(56, 139), kBackground);
    }
}

TEST_F(WorldTest, DrawBubbleClampsToTheFrame) {
    struct Case {
        int32_t x, y;
        int32_t left, top;
    };
    // left = clamp(x, 0, 304) and top = clamp(224 - y, 0, 224). For example y = -5 gives 229,
    // clamped to 224, and y = 230 gives -6, clamped to 0.
    const Case cases[] = {
        {310, 100, 304, 124}, {-3, 100, 0, 124}, {50, -5, 50, 224},
        {50, 230, 50, 0},     {-9, 300, 0, 0},   {400, -40, 304, 224},
    };
    for (const Case& c : cases) {
        std::fill(frame.begin(), frame.end(), kBackground);
        const TBubble b{c.x, c.y, 0, 0, 2, 0, 50, 1, 5, 0, 0};
        DrawBubble(b, &bubble.image, &pop.image, &trapped.image, frame.data());
        EXPECT_EQ(FindTopLeft(frame, kBubbleColour), std::make_pair(c.left, c.top))
            << c.x << "," << c.y;
    }
    // The empty bubble's size bounds the position whichever picture is drawn.
    FixtureImage wide(20, 20, kBubbleColour);
    FixtureImage small(4, 4, kTrappedColour);
    std::fill(frame.begin(), frame.end(), kBackground);
    const TBubble b{310, -5, 0, 0, 2, 1, 50, 1, 5, 0, 0};
    DrawBubble(b, &wide.image, &pop.image, &small.image, frame.data());
    EXPECT_EQ(FindTopLeft(frame, kTrappedColour), std::make_pair(300, 220));
}

TEST_F(WorldTest, StillBubbleJittersWithFourRandCalls) {
    std::set<int32_t> xs, ys;
    for (unsigned seed = 1; seed <= 64; ++seed) {
        SeedRand(seed);
        int r[5];
        for (int& value : r)
            value = Rand();
        // The sign comes from r[0]'s parity and the size from r[1]'s, giving -1, 0 or 1. r[2] and
        // r[3] give dy the same way, and r[4] matching afterwards proves exactly four calls.
        const int32_t dx = (r[0] % 2 == 1 ? -1 : 1) * (r[1] % 2);
        const int32_t dy = (r[2] % 2 == 1 ? -1 : 1) * (r[3] % 2);

        std::fill(frame.begin(), frame.end(), kBackground);
        const TBubble b{100, 100, 0, 0, 2, 0, 50, 1, 0, 1, 0};
        SeedRand(seed);
        DrawBubble(b, &bubble.image, &pop.image, &trapped.image, frame.data());
        EXPECT_EQ(Rand(), r[4]) << "seed " << seed;
        EXPECT_EQ(FindTopLeft(frame, kBubbleColour), std::make_pair(100 + dx, 124 + dy))
            << "seed " << seed;
        xs.insert(dx);
        ys.insert(dy);
    }
    // 64 seeds cover all three offsets on each axis.
    EXPECT_EQ(xs, (std::set<int32_t>{-1, 0, 1}));
    EXPECT_EQ(ys, (std::set<int32_t>{-1, 0, 1}));
}

TEST_F(WorldTest, OnlyAStillActiveBubbleCallsRand) {
    struct Case {
        int32_t active, still, popTimer;
    };
    // An active bubble that is not still, a still bubble that is popping, and a still bubble that
    // is fully gone must each leave Rand untouched.
    for (const Case c : {Case{1, 0, 0}, Case{0, 1, 5}, Case{0, 1, 0}}) {
        const TBubble b{100, 100, 0, 0, 2, 0, 50, c.active, 0, c.still, c.popTimer};
        SeedRand(11);
        const int first = Rand();
        SeedRand(11);
        DrawBubble(b, &bubble.image, &pop.image, &trapped.image, frame.data());
        EXPECT_EQ(Rand(), first) << c.active << c.still << c.popTimer;
    }
}

} // namespace

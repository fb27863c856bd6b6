/*
 * Checks the level both as data and as drawn pixels: the 16 × 10 character map, the conversions
 * between pixel positions and cells, the standing rule, the state InitWorld leaves, where
 * platforms and the corner picture land, the layer order of one RunWorldStep, and how the world's
 * picture slots are loaded and emptied. WorldTest cases start from the fixture's reset world and
 * its solid-colour pictures, so the colour of a pixel shows which layer drew it.
 */
#include <cstdlib>
#include <string>

#include "world_fixture.h"

#include "gfx/image.h"

namespace {

// The level as the player sees it, top row first.
const char* const kRows[10] = {
    "                ", "                ", "                ", "                ",
    "11  111211211 11", "11  111111111 11", "11  111211211 11", "11  111111111 11",
    "11  111111111 11", "1111111111111111",
};

// The map is one row-major string of 16 characters per row, so row r starts at offset 16 × r and
// the terminator sits at 160. Rows 4 to 8 hold 13 solid cells each and row 9 holds 16, so 5 × 13 +
// 16 = 81.
TEST(Level, MapHoldsTheTenRowsAndItsTerminator) {
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(std::string(levelMap + 16 * row, 16), kRows[row]) << "row " << row;
    EXPECT_EQ(levelMap[160], '\0');
    int solid = 0;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 16; ++col)
            solid += CellAt(col, row) != ' ';
    EXPECT_EQ(solid, 81);
}

// Every case fits column = in / 20 and row = 9 − in / 24 in C++ integer division, which truncates
// toward zero. So −1 gives column 0 and row 9, not −1 and 10, and 215 gives 215 / 20 = 10 and 9 −
// 8 = 1. Heights above the top row give negative rows: 304 gives 9 − 12 = −3.
TEST(Level, CellArithmeticTruncatesTowardZero) {
    struct Case {
        int32_t in, column, row;
    };
    const Case cases[] = {
        {-1, 0, 9}, {0, 0, 9},    {8, 0, 9},    {19, 0, 9},    {20, 1, 9},    {23, 1, 9},
        {24, 1, 8}, {215, 10, 1}, {216, 10, 0}, {304, 15, -3}, {305, 15, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellColumn(c.in), c.column) << "CellColumn(" << c.in << ")";
        EXPECT_EQ(CellRow(c.in), c.row) << "CellRow(" << c.in << ")";
    }
}

// Standing heights are 8 + 24 × (9 − row), so the floor row 9 stands at 8 and row 4 at 128.
// Feeding each height back through CellRow must give the same row, which ties the two conversions
// together.
TEST(Level, StandingHeightOfEachRowMapsBackToThatRow) {
    const int32_t heights[10] = {224, 200, 176, 152, 128, 104, 80, 56, 32, 8};
    for (int32_t row = 0; row < 10; ++row) {
        EXPECT_EQ(StandingHeight(row), heights[row]);
        EXPECT_EQ(CellRow(heights[row]), row);
    }
}

// IsStanding is 1 only when the cell is solid and the height equals that row's standing height
// exactly; one pixel off either way gives 0. Any non-space character counts as solid.
TEST(Level, StandingNeedsASolidCellAndTheExactHeight) {
    for (int32_t col = 0; col < 16; ++col) {
        EXPECT_EQ(IsStanding(col, 9, 8), 1) << col;
        EXPECT_EQ(IsStanding(col, 9, 9), 0) << col;
        EXPECT_EQ(IsStanding(col, 9, 7), 0) << col;
    }
    EXPECT_EQ(IsStanding(7, 4, 128), 1);  // a '2' cell is solid too
    EXPECT_EQ(IsStanding(8, 4, 128), 1);  // a '1' cell
    EXPECT_EQ(IsStanding(2, 4, 128), 0);  // gap
    EXPECT_EQ(IsStanding(13, 5, 104), 0); // gap
    EXPECT_EQ(IsStanding(5, 3, 152), 0);  // empty sky
}

// InitWorld fills slots 0 to 3 with two enemies on each of two heights, the two on a height facing
// opposite ways, and leaves slots 4 to 255 free.
TEST_F(WorldTest, InitWorldMakesFourEnemiesThePlayerAndNoBubbles) {
    struct Expected {
        int32_t x, y, facing, walkDir;
    };
    const Expected expected[4] = {
        {140, 111, 0, -1}, {140, 159, 1, 1}, {200, 111, 0, -1}, {200, 159, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(enemies[i].alive, 1) << i;
        EXPECT_EQ(enemies[i].x, expected[i].x) << i;
        EXPECT_EQ(enemies[i].y, expected[i].y) << i;
        EXPECT_EQ(enemies[i].facing, expected[i].facing) << i;
        EXPECT_EQ(enemies[i].walkDir, expected[i].walkDir) << i;
    }
    for (int i = 4; i < 256; ++i)
        ASSERT_EQ(enemies[i].alive, 0) << i;
    for (const TBubble& b : bubbles)
        ASSERT_EQ(b.active, 0);
    EXPECT_EQ(nextBubble, 0);
    const TPlayer start{0, 8, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&player, &start, sizeof start), 0);
}

// Every slot is dirtied first, so this shows InitWorld frees all enemies and bubbles and resets
// nextBubble, instead of only writing the four new enemies over old state.
TEST_F(WorldTest, InitWorldFreesEverySlotFirst) {
    for (TEnemy& e : enemies)
        e.alive = 1;
    for (TBubble& b : bubbles)
        b.active = 1;
    nextBubble = 17;
    InitWorld();
    int alive = 0;
    for (const TEnemy& e : enemies)
        alive += e.alive;
    EXPECT_EQ(alive, 4);
    for (const TBubble& b : bubbles)
        ASSERT_EQ(b.active, 0);
    EXPECT_EQ(nextBubble, 0);
}

// Each solid cell gets two tiles side by side, with left edges at 20 × col and 20 × col + 10 and
// the top at 24 × row + 16. So cell (5, 4) gets tiles at x 100 and 110 on frame rows 112 to 119,
// and the floor row ends exactly on row 239. The word 0x7A7A7A is left out as the key.
TEST_F(WorldTest, PlatformsDrawTwoFixedSizeTilesUnderEverySolidCell) {
    // A tile with a marked top-left corner and one key pixel, recorded as larger than 10 × 8:
    // only the first 80 words, as a 10 × 8 block, are ever drawn.
    FixtureImage bigTile(12, 9, kTileColour);
    bigTile.words[0] = 0x111111;
    bigTile.words[13] = 0x7A7A7A; // row 1, column 3 of the 10-wide block
    DrawPlatforms(&bigTile.image, frame.data());

    std::vector<uint32_t> expected(320 * 240, kBackground);
    int tiles = 0;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 16; ++col) {
            if (kRows[row][col] == ' ')
                continue;
            for (int half = 0; half < 2; ++half, ++tiles) {
                const int left = 20 * col + 10 * half;
                for (int dy = 0; dy < 8; ++dy)
                    for (int dx = 0; dx < 10; ++dx)
                        if (bigTile.words[static_cast<size_t>(dy * 10 + dx)] != 0x7A7A7A)
                            expected[static_cast<size_t>((24 * row + 16 + dy) * 320 + left + dx)] =
                                bigTile.words[static_cast<size_t>(dy * 10 + dx)];
            }
        }
    }
    // Counting the marked corner word checks that all 162 tiles were drawn, two for each of the 81
    // solid cells, with no corner covered.
    EXPECT_EQ(tiles, 162);
    int corners = 0;
    for (uint32_t word : frame)
        corners += word == 0x111111;
    EXPECT_EQ(corners, 162);
    EXPECT_TRUE(frame == expected);
}

// The picture's top-left word falls at (251, 184), so it covers columns 251 to 299 and rows 184 to
// 231. Each probe just outside an edge must stay background.
TEST_F(WorldTest, CornerPictureSitsAtTheLowerRightWithRedKey) {
    corner.at(0, 0) = 0x00FF0000; // key: left out
    corner.at(1, 0) = 0x01FF0000; // differs in the top byte: drawn
    DrawCornerPicture(&corner.image, frame.data());
    EXPECT_EQ(Pixel(251, 184), kBackground);
    EXPECT_EQ(Pixel(252, 184), 0x01FF0000u);
    EXPECT_EQ(Pixel(299, 231), kCornerColour);
    EXPECT_EQ(Pixel(250, 200), kBackground);
    EXPECT_EQ(Pixel(300, 200), kBackground);
    EXPECT_EQ(Pixel(270, 183), kBackground);
    EXPECT_EQ(Pixel(270, 232), kBackground);
}

// At y = 8 the bubble, the player and the enemies all cover frame row 220. Where they overlap
// between x 91 and 116, the colour left there shows which of them was drawn last.
TEST_F(WorldTest, DrawOrderIsPlatformsBubblesPlayerEnemiesCorner) {
    PlacePlayer(100, 8);
    enemies[0] = {100, 8, 0, 0, 1, 1, 1, 0, 5};        // walks to 101 in its update
    enemies[1] = {270, 8, 0, 0, 1, 1, 1, 0, 5};        // under the corner picture
    bubbles[0] = {90, 8, 0, 0, 2, 0, 100, 1, 0, 0, 0}; // slides to 91
    corner.at(30, 40) = 0xFF0000;                      // see-through at frame (281, 224)
    Step();
    EXPECT_EQ(Pixel(5, 236), kTileColour);
    EXPECT_EQ(Pixel(90, 220), kBackground); // each slot is drawn after its update
    EXPECT_EQ(Pixel(95, 220), kBubbleColour);
    EXPECT_EQ(Pixel(116, 220), kEnemyColour);
    EXPECT_EQ(Pixel(100, 220), kPlayerColour); // player over the bubble
    EXPECT_EQ(Pixel(105, 220), kEnemyColour);  // enemy over the player
    EXPECT_EQ(Pixel(275, 220), kCornerColour); // corner picture over the enemy
    // Enemy 1 has walked to 271 and covers 271 to 286, so column 281 lies under it.
    EXPECT_EQ(Pixel(281, 224), kEnemyColour);  // through the corner's key pixel
}

// LoadWorldImages returns 1 on success and fills each slot from its numbered resource with the
// listed size. The pixels must equal a separate load of the same resource over pitch × height
// bytes, and after ReleaseWorldImages every slot is null.
TEST(WorldImages, EveryPictureLoadsFromItsResourceIntoItsRole) {
    struct Role {
        TImage** slot;
        int id;
        int32_t width, height;
    };
    const Role roles[] = {
        {&playerImages[0], 140, 16, 16}, {&playerImages[1], 141, 16, 16},
        {&playerImages[2], 142, 16, 16}, {&platformTile, 145, 10, 8},
        {&bubbleImage, 135, 16, 16},     {&trappedBubbleImage, 146, 16, 16},
        {&popImage, 136, 16, 16},        {&cornerPicture, 137, 49, 48},
        {&enemyImages[0], 143, 16, 16},  {&enemyImages[1], 144, 16, 16},
    };
    ASSERT_EQ(LoadWorldImages(), 1);
    for (const Role& role : roles) {
        const TImage* image = *role.slot;
        ASSERT_NE(image, nullptr) << role.id;
        EXPECT_EQ(image->width, role.width) << role.id;
        EXPECT_EQ(image->height, role.height) << role.id;
        TImage* direct = LoadImageResource(role.id);
        ASSERT_NE(direct, nullptr) << role.id;
        EXPECT_EQ(std::memcmp(image->pixels, direct->pixels,
                              static_cast<size_t>(direct->pitch * direct->height)),
                  0)
            << role.id;
        ReleaseImage(direct);
    }
    ReleaseWorldImages();
    for (const Role& role : roles)
        EXPECT_EQ(*role.slot, nullptr) << role.id;
}

} // namespace

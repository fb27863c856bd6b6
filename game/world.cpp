#include "game/world.h"

#include "gfx/blitter.h"

TPlayer player;
TEnemy enemies[kEnemySlots];
TBubble bubbles[kBubbleSlots];
int32_t nextBubble;
int32_t hitTimer;
uint8_t shootCooldown;

TImage* playerImages[3];
TImage* platformTile;
TImage* bubbleImage;
TImage* trappedBubbleImage;
TImage* popImage;
TImage* cornerPicture;
TImage* enemyImages[2];

namespace {

constexpr uint32_t kCornerKey = 0xFF0000;

// The pictures in the order they are loaded, with their resource ids.
struct WorldImageSlot {
    TImage** image;
    int id;
};
const WorldImageSlot kWorldImageSlots[] = {
    {&playerImages[0], 140}, {&playerImages[1], 141}, {&playerImages[2], 142},
    {&platformTile, 145},    {&bubbleImage, 135},     {&trappedBubbleImage, 146},
    {&popImage, 136},        {&cornerPicture, 137},   {&enemyImages[0], 143},
    {&enemyImages[1], 144},
};

} // namespace

int32_t LoadWorldImages() {
    int32_t all = 1;
    for (const WorldImageSlot& slot : kWorldImageSlots) {
        *slot.image = LoadImageResource(slot.id);
        if (*slot.image == nullptr)
            all = 0;
    }
    return all;
}

void ReleaseWorldImages() {
    for (const WorldImageSlot& slot : kWorldImageSlots) {
        ReleaseImage(*slot.image);
        *slot.image = nullptr;
    }
}

void InitWorld() {
    for (TEnemy& enemy : enemies)
        enemy.alive = 0;

    // Column by column, each from the top. The start height counts rows from the top, so it
    // is not the marked cell's standing height: each enemy drops from there onto the first
    // platform below it.
    int32_t n = 0;
    for (int32_t col = 0; col < kMapColumns; ++col) {
        for (int32_t row = 0; row < kMapRows; ++row) {
            if (CellAt(col, row) != '2' || n >= kEnemySlots)
                continue;
            TEnemy& enemy = enemies[n];
            enemy.x = kCellWidth * col;
            enemy.y = 15 + kCellHeight * row;
            enemy.facing = n % 2;
            enemy.walkDir = enemy.facing == 1 ? 1 : -1;
            enemy.alive = 1;
            ++n;
        }
    }

    player.x = 0;
    player.y = StandingHeight(kMapRows - 1);
    player.col = 0;
    player.row = 0;
    player.facing = 0;
    player.jumpStep = 0;
    player.walkDir = 1;
    player.frame = 0;
    player.frameTimer = 0;

    nextBubble = 0;
    for (TBubble& bubble : bubbles)
        bubble.active = 0;
}

void DrawCornerPicture(const TImage* picture, uint32_t* dest) {
    if (picture == nullptr)
        return;
    DrawSprite(300 - picture->width, 232 - picture->height, picture->width, picture->height,
               picture->pixels, dest, kCornerKey, 1);
}

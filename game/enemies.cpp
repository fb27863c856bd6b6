#include "game/world.h"

#include "gfx/blitter.h"

namespace {
constexpr uint32_t kEnemyKey = 0x42FF00;
constexpr int32_t kWalkFrames = 10; // frameTimer after a change of walking image
} // namespace

void UpdateEnemy(TEnemy& e) {
    if (e.alive == 0)
        return;
    const int32_t oldX = e.x;
    const int32_t newX = e.x + e.walkDir;
    e.x = newX;

    // As for the player: the cell before clamping, and only the left edge's cell counts.
    e.col = CellColumn(newX);
    e.row = CellRow(e.y);
    if (!IsStanding(e.col, e.row, e.y))
        --e.y;
    if (e.y < 0)
        e.y = 0;
    if (newX > kMaxActorX)
        e.x = kMaxActorX;
    if (e.x < 0)
        e.x = 0;

    if (e.walkDir > 0)
        e.facing = 1;
    else if (e.walkDir < 0)
        e.facing = 0;

    if (e.walkDir != 0) {
        if (e.frameTimer != 0) {
            --e.frameTimer;
        } else {
            e.frameTimer = kWalkFrames;
            e.frame = e.frame == 0 ? 1 : 0;
        }
    } else {
        e.frame = 0;
        e.frameTimer = 0;
    }

    // Held at a screen edge: it turns only now, so it spends one frame there still facing
    // the edge.
    if (e.x == oldX)
        e.walkDir = -e.walkDir;
}

void DrawEnemy(const TEnemy& e, const TImage* image, uint32_t* dest) {
    if (e.alive != 1 || image == nullptr)
        return;
    DrawSprite(e.x, kSpriteTop - e.y, image->width, image->height, image->pixels, dest, kEnemyKey,
               e.facing);
}

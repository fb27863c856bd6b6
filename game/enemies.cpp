#include "game/world.h"

#include "gfx/blitter.h"

namespace {
constexpr uint32_t kEnemyKey = 0x42FF00;
} // namespace

void UpdateEnemy(TEnemy& e) {
    if (e.alive == 0)
        return;
    const int32_t oldX = e.x;
    const int32_t newX = e.x + e.walkDir;
    e.x = newX;

    SettleWalker(newX, e.x, e.y, e.col, e.row);
    FaceWalkDirection(e.walkDir, e.facing);

    if (e.walkDir != 0) {
        AdvanceWalkAnimation(e.frame, e.frameTimer);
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

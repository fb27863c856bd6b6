#include "game/world.h"

#include "gfx/blitter.h"

namespace {
constexpr uint32_t kPlayerKey = 0xFF0000;
constexpr int32_t kJumpEnd = 20;      // jumpStep after the last rising step
constexpr int32_t kHitTime = 50;      // hitTimer on every frame of contact
constexpr int32_t kContactReach = 16; // the contact square spans offsets 0..16
} // namespace

void UpdatePlayer(TPlayer& p) {
    const int32_t newX = p.x + p.walkDir;
    p.x = newX;

    // Rises by jumpStep / 4 while gravity keeps pulling: 24 pixels over 19 updates.
    if (p.jumpStep > 0 && p.jumpStep < kJumpEnd) {
        p.y += p.jumpStep / 4;
        ++p.jumpStep;
    } else {
        p.jumpStep = 0;
    }

    SettleWalker(newX, p.x, p.y, p.col, p.row);
    FaceWalkDirection(p.walkDir, p.facing);

    // Walking keeps animating even against a screen edge.
    if (p.shootTimer != 0) {
        --p.shootTimer;
    } else if (p.walkDir != 0) {
        AdvanceWalkAnimation(p.frame, p.frameTimer);
    } else {
        p.frame = 1;
        p.frameTimer = 0;
    }

    // Contact tests only each enemy's bottom-left corner against the 17 × 17 square above
    // and right of the player's own corner; the enemies have not moved yet this frame.
    for (const TEnemy& enemy : enemies) {
        if (enemy.alive == 1 && enemy.x >= p.x && enemy.x <= p.x + kContactReach &&
            enemy.y >= p.y && enemy.y <= p.y + kContactReach)
            hitTimer = kHitTime;
    }
}

void DrawPlayer(const TPlayer& p, const TImage* image, uint32_t* dest) {
    if (image == nullptr)
        return;
    DrawSprite(p.x, kSpriteTop - p.y, image->width, image->height, image->pixels, dest, kPlayerKey,
               p.facing);
}

void StartJump() {
    if (player.jumpStep == 0 && IsStanding(player.col, player.row, player.y))
        player.jumpStep = 1;
}

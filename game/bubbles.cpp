#include "game/world.h"

#include "gfx/blitter.h"
#include "support/random.h"

namespace {
constexpr uint32_t kBubbleKey = 0xFF0000;        // empty bubble and pop picture
constexpr uint32_t kTrappedBubbleKey = 0xFF00FF; // bubble holding an enemy
constexpr int32_t kBubbleSpeed = 2;              // pixels per frame of flight
constexpr int32_t kFlightTime = 20;              // frames
constexpr int32_t kBubbleLife = 200;             // frames
constexpr int32_t kPopTime = 10;                 // frames the pop picture is shown
constexpr uint8_t kShotRepeat = 30;              // a held fire key shoots every 31 frames
constexpr int32_t kShootPose = 20;               // frames of the player's shooting pose
constexpr int32_t kCaptureReach = 16;            // the capture square spans offsets 0..16

int32_t ClampX(int32_t x) {
    if (x < 0)
        return 0;
    if (x > kMaxActorX)
        return kMaxActorX;
    return x;
}

// 1 when low <= value <= low + kCaptureReach, else 0, in one unsigned comparison of the
// difference. An integer, so that tests can be combined with & without branching.
int InReach(int32_t value, int32_t low) {
    return static_cast<uint64_t>(static_cast<int64_t>(value) - low) <= kCaptureReach ? 1 : 0;
}

// -1, 0 or +1 with chances 1/4, 1/2, 1/4, from two calls of Rand(): the sign first.
int32_t Jitter() {
    const int32_t sign = Rand() % 2 == 1 ? -1 : 1;
    return sign * (Rand() % 2);
}

} // namespace

void UpdateFireControl(bool fireKeyDown) {
    if (fireKeyDown && shootCooldown == 0) {
        FireBubble();
        shootCooldown = kShotRepeat;
    } else if (shootCooldown != 0) {
        --shootCooldown;
    }
}

void FireBubble() {
    // The ring slot is taken whatever it holds: a bubble still there is replaced, and an
    // enemy it carried is lost.
    TBubble& b = bubbles[nextBubble];
    b.active = 1;
    b.dx = player.facing == 1 ? kBubbleSpeed : -kBubbleSpeed;
    b.life = kBubbleLife;
    b.x = player.x;
    b.y = player.y;
    b.holdsEnemy = 0;
    b.flightTimer = kFlightTime;
    b.popTimer = 0;
    player.shootTimer = kShootPose;
    nextBubble = (nextBubble + 1) % kBubbleSlots;
    player.frame = 2;
}

void UpdateBubble(TBubble& b) {
    if (b.active == 0) {
        if (b.popTimer != 0)
            --b.popTimer;
        return;
    }
    const int32_t oldX = b.x;
    const int32_t oldY = b.y;

    if (b.flightTimer != 0)
        b.x = ClampX(b.x + b.dx);
    b.col = CellColumn(b.x);
    b.row = CellRow(b.y);

    if (b.flightTimer != 0) {
        --b.flightTimer;
    } else if (b.row == 0) {
        // Parked in the top row.
    } else if (CellAt(b.col, b.row - 1) == ' ') {
        ++b.y;
    } else if (b.y != StandingHeight(b.row)) {
        ++b.y;
    } else {
        // Its top row touches the underside of the platform above: slide along it one pixel
        // per frame, looking for an opening. col stays as computed until the next update.
        b.x = ClampX(b.x + b.dx / 2);
    }

    // Capture only while still in flight, of the lowest live enemy slot whose bottom-left
    // corner lies in the 17 × 17 square from the bubble's corner. A bubble holds one enemy: one
    // that holds an enemy takes none, and the search ends at the first one taken. The tests
    // are combined without branching: which enemies pass them is unpredictable, and with many
    // bubbles in flight this search is a good part of the frame.
    if (b.flightTimer != 0 && b.holdsEnemy == 0) {
        for (TEnemy& enemy : enemies) {
            if ((enemy.alive == 1 ? 1 : 0) & InReach(enemy.x, b.x) & InReach(enemy.y, b.y)) {
                enemy.alive = 0;
                b.holdsEnemy = 1;
                break;
            }
        }
    }

    b.still = b.x == oldX && b.y == oldY ? 1 : 0;

    if (b.life != 0) {
        --b.life;
        return;
    }
    b.popTimer = kPopTime;
    b.active = 0;
    if (b.holdsEnemy == 1)
        ReleaseEnemy(b);
}

void ReleaseEnemy(TBubble& b) {
    for (TEnemy& enemy : enemies) {
        if (enemy.alive != 0)
            continue;
        enemy.alive = 1;
        enemy.x = b.x;
        enemy.y = b.y;
        enemy.facing = Rand() % 2;
        enemy.walkDir = enemy.facing == 1 ? 1 : -1;
        b.holdsEnemy = 0;
        return;
    }
    // No free slot: the enemy is lost, and holdsEnemy stays set in the inactive slot.
}

void DrawBubble(const TBubble& b, const TImage* bubbleImage, const TImage* popImage,
                const TImage* trappedBubbleImage, uint32_t* dest) {
    int32_t px = b.x;
    int32_t py = kSpriteTop - b.y;
    // A parked bubble trembles.
    if (b.still == 1 && b.active == 1) {
        px += Jitter();
        py += Jitter();
    }

    const TImage* image = nullptr;
    uint32_t key = kBubbleKey;
    if (b.active == 1 && b.holdsEnemy == 1) {
        image = trappedBubbleImage;
        key = kTrappedBubbleKey;
    } else if (b.active == 1) {
        image = bubbleImage;
    } else if (b.popTimer != 0) {
        image = popImage;
    }
    if (image == nullptr || bubbleImage == nullptr)
        return;

    // Clamped with the empty bubble's size, whichever picture is drawn.
    const int32_t maxX = 320 - bubbleImage->width;
    const int32_t maxY = 240 - bubbleImage->height;
    if (px < 0)
        px = 0;
    if (px > maxX)
        px = maxX;
    if (py < 0)
        py = 0;
    if (py > maxY)
        py = maxY;
    DrawSprite(px, py, image->width, image->height, image->pixels, dest, key, 1);
}

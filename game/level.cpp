#include "game/world.h"

#include "gfx/blitter.h"

// clang-format off
const char levelMap[kMapColumns * kMapRows + 1] =
    "                "
    "                "
    "                "
    "                "
    "11  111211211 11"
    "11  111111111 11"
    "11  111211211 11"
    "11  111111111 11"
    "11  111111111 11"
    "1111111111111111";
// clang-format on

namespace {
constexpr uint32_t kPlatformKey = 0x7A7A7A;
constexpr int32_t kTileWidth = 10;
constexpr int32_t kTileHeight = 8;
constexpr int32_t kPlatformTop = 16; // frame row of a platform's top within its cell
} // namespace

int32_t CellColumn(int32_t x) {
    return x / kCellWidth;
}

int32_t CellRow(int32_t y) {
    return kMapRows - 1 - y / kCellHeight;
}

char CellAt(int32_t col, int32_t row) {
    // Every position the world produces maps into the level; anything else reads as empty.
    if (col < 0 || col >= kMapColumns || row < 0 || row >= kMapRows)
        return ' ';
    return levelMap[kMapColumns * row + col];
}

int32_t StandingHeight(int32_t row) {
    return kSpriteTop - kCellHeight * row;
}

int32_t IsStanding(int32_t col, int32_t row, int32_t y) {
    return CellAt(col, row) != ' ' && y == StandingHeight(row) ? 1 : 0;
}

void DrawPlatforms(const TImage* tile, uint32_t* dest) {
    // The tile is always drawn 10 × 8, whatever size the picture has; one too small to hold
    // 80 pixels is not drawn at all rather than read past its end.
    if (tile == nullptr || tile->width * tile->height < kTileWidth * kTileHeight)
        return;
    for (int32_t col = 0; col < kMapColumns; ++col) {
        const int32_t x = kCellWidth * col;
        for (int32_t row = 0; row < kMapRows; ++row) {
            if (CellAt(col, row) == ' ')
                continue;
            const int32_t y = kPlatformTop + kCellHeight * row;
            DrawSprite(x, y, kTileWidth, kTileHeight, tile->pixels, dest, kPlatformKey, 1);
            DrawSprite(x + kTileWidth, y, kTileWidth, kTileHeight, tile->pixels, dest, kPlatformKey,
                       1);
        }
    }
}

namespace {
constexpr int32_t kWalkFrames = 10; // frameTimer after a change of walking image
}

void SettleWalker(int32_t newX, int32_t& x, int32_t& y, int32_t& col, int32_t& row) {
    // Only the cell under the left edge decides: a walker whose left edge is over a gap falls
    // even when most of the sprite is over a platform.
    col = CellColumn(newX);
    row = CellRow(y);
    if (!IsStanding(col, row, y))
        --y;
    if (y < 0)
        y = 0;
    if (newX > kMaxActorX)
        x = kMaxActorX;
    if (x < 0)
        x = 0;
}

void FaceWalkDirection(int32_t walkDir, int32_t& facing) {
    if (walkDir > 0)
        facing = 1;
    else if (walkDir < 0)
        facing = 0;
}

void AdvanceWalkAnimation(int32_t& frame, int32_t& frameTimer) {
    if (frameTimer != 0) {
        --frameTimer;
    } else {
        frameTimer = kWalkFrames;
        frame = frame == 0 ? 1 : 0;
    }
}

#include "gfx/blitter.h"

namespace {
constexpr int32_t kDestWidth = 320; // words per destination row
}

void BlitSprite(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                uint32_t* dest, uint32_t key) {
    if (width < 1 || height < 1)
        return;
    for (int32_t r = 0; r < height; ++r) {
        const uint32_t* source = pixels + r * width;
        uint32_t* row = dest + (y + r) * kDestWidth + x;
        for (int32_t c = 0; c < width; ++c) {
            if (source[c] != key)
                row[c] = source[c];
        }
    }
}

void BlitSpriteMirrored(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                        uint32_t* dest, uint32_t key) {
    if (width < 1 || height < 1)
        return;
    for (int32_t r = 0; r < height; ++r) {
        const uint32_t* source = pixels + r * width;
        uint32_t* row = dest + (y + r) * kDestWidth + x;
        for (int32_t c = 0; c < width; ++c) {
            if (source[c] != key)
                row[width - 1 - c] = source[c];
        }
    }
}

void DrawSprite(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                uint32_t* dest, uint32_t key, int32_t asStored) {
    if (asStored != 0)
        BlitSprite(x, y, width, height, pixels, dest, key);
    else
        BlitSpriteMirrored(x, y, width, height, pixels, dest, key);
}

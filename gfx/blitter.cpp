#include "gfx/blitter.h"

namespace {

constexpr int64_t kDestWidth = 320;  // words per destination row
constexpr int64_t kDestHeight = 240; // rows of the destination frame

// Source rows [firstRow, endRow) and source columns [firstColumn, endColumn) of a rectangle
// that land on the frame. Computed in 64 bits, so no position or size can overflow; every
// caller's rectangle lies inside the frame, and then the whole source is taken.
struct Visible {
    int64_t firstRow;
    int64_t endRow;
    int64_t firstColumn;
    int64_t endColumn;
    bool Empty() const { return firstRow >= endRow || firstColumn >= endColumn; }
};

int64_t Max(int64_t a, int64_t b) {
    return a > b ? a : b;
}

int64_t Min(int64_t a, int64_t b) {
    return a < b ? a : b;
}

// Source column c lands on frame column x + c, or x + width - 1 - c when mirrored.
Visible VisiblePart(int32_t x, int32_t y, int32_t width, int32_t height, bool mirrored) {
    const int64_t left = x;
    const int64_t right = static_cast<int64_t>(x) + width; // one past the last column
    Visible part;
    part.firstRow = Max(0, -static_cast<int64_t>(y));
    part.endRow = Min(height, kDestHeight - y);
    part.firstColumn = mirrored ? Max(0, right - kDestWidth) : Max(0, -left);
    part.endColumn = mirrored ? Min(width, right) : Min(width, kDestWidth - left);
    return part;
}

} // namespace

void BlitSprite(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                uint32_t* dest, uint32_t key) {
    if (width < 1 || height < 1)
        return;
    const Visible part = VisiblePart(x, y, width, height, false);
    if (part.Empty())
        return;
    const int64_t count = part.endColumn - part.firstColumn;
    for (int64_t r = part.firstRow; r < part.endRow; ++r) {
        const uint32_t* source = pixels + r * width + part.firstColumn;
        uint32_t* out = dest + ((y + r) * kDestWidth + x + part.firstColumn);
        for (int64_t i = 0; i < count; ++i) {
            if (source[i] != key)
                out[i] = source[i];
        }
    }
}

void BlitSpriteMirrored(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                        uint32_t* dest, uint32_t key) {
    if (width < 1 || height < 1)
        return;
    const Visible part = VisiblePart(x, y, width, height, true);
    if (part.Empty())
        return;
    const int64_t count = part.endColumn - part.firstColumn;
    for (int64_t r = part.firstRow; r < part.endRow; ++r) {
        const uint32_t* source = pixels + r * width + part.firstColumn;
        // The frame column of the first visible source column; the rest go leftwards.
        uint32_t* out =
            dest + ((y + r) * kDestWidth + static_cast<int64_t>(x) + width - 1 - part.firstColumn);
        for (int64_t i = 0; i < count; ++i) {
            if (source[i] != key)
                *(out - i) = source[i];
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

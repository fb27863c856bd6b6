/*
 * Checks that DrawSprite, plain or mirrored, cuts any rectangle at the edges of a 320 × 240 frame
 * and writes nothing outside it. GuardedFrame surrounds the frame with guard rows, and Expected
 * builds the right result pixel by pixel. A case passes only if the guards survive and the frame
 * matches that model exactly.
 */
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/blitter.h"

namespace {

constexpr uint32_t kOld = 0x5A5A5A;
constexpr uint32_t kGuard = 0xDEADBEEF;
constexpr int kGuardWords = 320 * 4; // four rows before and after the frame

// A 320 × 240 frame with guard words on both sides.
struct GuardedFrame {
    std::vector<uint32_t> words = std::vector<uint32_t>(320 * 240 + 2 * kGuardWords, kOld);
    GuardedFrame() {
        for (int i = 0; i < kGuardWords; ++i)
            words[i] = words[words.size() - 1 - i] = kGuard;
    }
    uint32_t* frame() { return words.data() + kGuardWords; }
    bool guardsIntact() const {
        for (int i = 0; i < kGuardWords; ++i)
            if (words[i] != kGuard || words[words.size() - 1 - i] != kGuard)
                return false;
        return true;
    }
};

// What a copy must leave: every source pixel that is not the key, at its place when that place
// lies on the frame; the rest of the frame as it was.
std::vector<uint32_t> Expected(int32_t x, int32_t y, int32_t width, int32_t height,
                               const std::vector<uint32_t>& pixels, uint32_t key, bool mirrored) {
    std::vector<uint32_t> frame(320 * 240, kOld);
    for (int64_t r = 0; r < height; ++r) {
        for (int64_t c = 0; c < width; ++c) {
            // Positions are computed in 64 bits, so cases near INT32_MAX or INT32_MIN cannot
            // overflow the model. Mirroring sends source column c to x + width − 1 − c, so column
            // 0 of a 16-wide sprite lands at x + 15.
            const int64_t fx = static_cast<int64_t>(x) + (mirrored ? width - 1 - c : c);
            const int64_t fy = static_cast<int64_t>(y) + r;
            const uint32_t p = pixels[static_cast<size_t>(r * width + c)];
            if (fx >= 0 && fx < 320 && fy >= 0 && fy < 240 && p != key)
                frame[static_cast<size_t>(fy * 320 + fx)] = p;
        }
    }
    return frame;
}

// The cases reach past each edge and corner, are wider or taller than the whole frame, sit just
// outside it, or put x or y near the int32 limits, where adding the size to the position would
// overflow 32 bits.
TEST(BlitterClipping, RectanglesPastAnyEdgeAreCutThereAndNothingElseIsWritten) {
    const struct {
        int32_t x, y, width, height;
    } cases[] = {
        {-3, 10, 16, 16},
        {310, 10, 16, 16},
        {100, -5, 16, 16},
        {100, 230, 16, 16},
        {-7, -9, 16, 16},
        {315, 235, 16, 16},
        {-40, 100, 400, 3},
        {10, -20, 3, 300},
        {-100, 50, 16, 16},
        {320, 50, 16, 16},
        {50, 240, 16, 16},
        {50, -16, 16, 16},
        {INT32_MIN, 0, 5, 5},
        {INT32_MAX - 2, 0, 5, 5},
        {0, INT32_MIN, 5, 5},
        {0, INT32_MAX - 1, 5, 5},
        {INT32_MAX, INT32_MAX, 3, 3},
    };
    const uint32_t key = 0xFF0000;
    for (const auto& c : cases) {
        // Every seventh word, starting at index 3, is the key, and the rest hold distinct values
        // 0x100000 + i. A pixel at the wrong place, or a key word written anyway, therefore shows
        // up as a mismatch.
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = i % 7 == 3 ? key : 0x100000u + static_cast<uint32_t>(i);
        for (bool mirrored : {false, true}) {
            GuardedFrame frame;
            // The last argument is 1 to draw as stored and 0 to draw mirrored.
            DrawSprite(c.x, c.y, c.width, c.height, pixels.data(), frame.frame(), key,
                       mirrored ? 0 : 1);
            EXPECT_TRUE(frame.guardsIntact()) << c.x << ", " << c.y << " mirrored " << mirrored;
            const std::vector<uint32_t> drawn(frame.frame(), frame.frame() + 320 * 240);
            EXPECT_TRUE(drawn == Expected(c.x, c.y, c.width, c.height, pixels, key, mirrored))
                << c.x << ", " << c.y << " " << c.width << " x " << c.height << " mirrored "
                << mirrored;
        }
    }
}

// Key 0 never matches, because the values start at 1. Mirrored, frame word 0 holds the first row's
// last pixel, 320, and the last word holds the last row's first pixel, 239 × 320 + 1.
TEST(BlitterClipping, ASpriteTouchingEveryEdgeFromInsideIsDrawnWhole) {
    // The whole frame as one sprite: nothing is cut from a rectangle that fits exactly.
    std::vector<uint32_t> pixels(320 * 240);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i) + 1;
    GuardedFrame plain, mirrored;
    BlitSprite(0, 0, 320, 240, pixels.data(), plain.frame(), 0);
    BlitSpriteMirrored(0, 0, 320, 240, pixels.data(), mirrored.frame(), 0);
    EXPECT_TRUE(plain.guardsIntact() && mirrored.guardsIntact());
    EXPECT_EQ(plain.frame()[0], 1u);
    EXPECT_EQ(plain.frame()[320 * 240 - 1], 320u * 240u);
    EXPECT_EQ(mirrored.frame()[0], 320u);
    EXPECT_EQ(mirrored.frame()[320 * 240 - 1], 320u * 239u + 1);
}

} // namespace

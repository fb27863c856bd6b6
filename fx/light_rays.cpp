#include "fx/light_rays.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kFrameWidth = 320; // words per row of source and destination
constexpr int32_t kFrameHeight = 240;
// Light gathered along a ray from which a channel shows 255 and stops gathering.
constexpr int32_t kSaturated = 16384;
// Below saturation a lit channel is capped here, so 255 marks a saturated ray.
constexpr int32_t kBrightest = 254;

// The integer line walk of one ray, in words of the frame: `straight` moves along the major
// axis, `diagonal` along both; the error term picks one or the other at every pixel.
struct RayWalk {
    int64_t pixels;
    int64_t error;
    int64_t straightIncrement; // added to the error when it is negative
    int64_t diagonalIncrement; // added when it is 0 or more
    int32_t straight;
    int32_t diagonal;
};

// Lights `walk.pixels` pixels starting at word `offset`. Each channel keeps its running sum of
// source values: below kSaturated the destination gets v + (sum >> 6), capped at 254; from
// kSaturated on, 255 and the sum stays. The fourth byte of the destination keeps its value.
void LightAlong(const uint32_t* source, uint32_t* dest, int32_t offset, const RayWalk& walk) {
    int64_t error = walk.error;
#if defined(__SSE2__)
    // The three channels (and the unused fourth) side by side as 16-bit lanes; the sums stay
    // below 2^15 because a lane stops gathering once it reaches kSaturated.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastGathering = _mm_set1_epi16(kSaturated - 1);
    const __m128i brightest = _mm_set1_epi16(kBrightest);
    __m128i sums = zero;
    for (int64_t i = 0; i < walk.pixels; ++i) {
        __m128i value =
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(source[offset])), zero);
        const __m128i saturated = _mm_cmpgt_epi16(sums, lastGathering);
        value = _mm_andnot_si128(saturated, value);
        sums = _mm_add_epi16(sums, value);
        __m128i lit = _mm_min_epi16(_mm_add_epi16(value, _mm_srli_epi16(sums, 6)), brightest);
        // A saturated lane has sum >> 6 >= 256, so it was capped to 254: one more makes 255.
        lit = _mm_or_si128(lit, _mm_srli_epi16(saturated, 15));
        const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lit, lit)));
        dest[offset] = (dest[offset] & 0xFF000000u) | (bytes & 0x00FFFFFFu);
        const bool diagonal = error >= 0;
        offset += diagonal ? walk.diagonal : walk.straight;
        error += diagonal ? walk.diagonalIncrement : walk.straightIncrement;
    }
#else
    int32_t sums[3] = {0, 0, 0};
    for (int64_t i = 0; i < walk.pixels; ++i) {
        const uint32_t pixel = source[offset];
        uint32_t bytes = dest[offset] & 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            int32_t channel = 255;
            if (sums[k] < kSaturated) {
                const int32_t value = static_cast<int32_t>((pixel >> (8 * k)) & 0xFF);
                sums[k] += value;
                channel = std::min(value + (sums[k] >> 6), kBrightest);
            }
            bytes |= static_cast<uint32_t>(channel) << (8 * k);
        }
        dest[offset] = bytes;
        const bool diagonal = error >= 0;
        offset += diagonal ? walk.diagonal : walk.straight;
        error += diagonal ? walk.diagonalIncrement : walk.straightIncrement;
    }
#endif
}

} // namespace

TLightRays::TLightRays() : maxSteps(1000), left(0), top(0), right(320), bottom(240) {}

void TLightRays::CastRay(const uint32_t* source, uint32_t* dest, int32_t lightX, int32_t lightY,
                         int32_t endX, int32_t endY) {
    // The pixels a ray may touch: the rectangle, clipped to the frame.
    const int32_t clipLeft = std::max(left, 0);
    const int32_t clipTop = std::max(top, 0);
    const int32_t clipRight = std::min(right, kFrameWidth);
    const int32_t clipBottom = std::min(bottom, kFrameHeight);
    auto inside = [&](int64_t x, int64_t y) {
        return x >= clipLeft && x < clipRight && y >= clipTop && y < clipBottom;
    };
    if (!inside(lightX, lightY))
        return;

    // 64 bits: the distances to an arbitrary end point need 33.
    const int64_t dx = std::llabs(static_cast<int64_t>(endX) - lightX);
    const int64_t dy = std::llabs(static_cast<int64_t>(endY) - lightY);
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    const int32_t stepX = lightX > endX ? -1 : 1;
    const int32_t stepY = lightY > endY ? -kFrameWidth : kFrameWidth;

    RayWalk walk;
    walk.error = 2 * minor - major;
    walk.straightIncrement = 2 * minor;
    walk.diagonalIncrement = 2 * (minor - major);
    walk.straight = xMajor ? stepX : stepY;
    walk.diagonal = stepX + stepY;
    walk.pixels = std::min<int64_t>(major + 1, maxSteps);
    if (walk.pixels < 1)
        return;

    // A line between two points inside the rectangle stays inside it. Otherwise count the
    // pixels before the walk first leaves it, and light only those.
    if (!inside(endX, endY)) {
        int64_t x = lightX;
        int64_t y = lightY;
        int64_t error = walk.error;
        int64_t count = 0;
        while (count < walk.pixels && inside(x, y)) {
            ++count;
            if (error >= 0) {
                error += walk.diagonalIncrement;
                x += stepX;
                y += stepY / kFrameWidth;
            } else {
                error += walk.straightIncrement;
                if (xMajor)
                    x += stepX;
                else
                    y += stepY / kFrameWidth;
            }
        }
        walk.pixels = count;
    }
    LightAlong(source, dest, lightY * kFrameWidth + lightX, walk);
}

void TLightRays::CastAllRays(const uint32_t* source, uint32_t* dest, int32_t lightX,
                             int32_t lightY) {
    for (int32_t x = left; x < right; ++x) {
        CastRay(source, dest, lightX, lightY, x, top);
        CastRay(source, dest, lightX, lightY, x, bottom - 1);
    }
    for (int32_t y = top; y < bottom; ++y) {
        CastRay(source, dest, lightX, lightY, left, y);
        CastRay(source, dest, lightX, lightY, right - 1, y);
    }
}

#include "fx/light_rays.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kFrameWidth = 320; // words per row of source and destination
constexpr int32_t kFrameHeight = 240;
constexpr int32_t kFramePixels = kFrameWidth * kFrameHeight;
// Light gathered along a ray from which a channel shows 255 and stops gathering.
constexpr int32_t kSaturated = 16384;
// Below saturation a lit channel is capped here, so 255 marks a saturated ray.
constexpr int32_t kBrightest = 254;
constexpr uint32_t kFourthByte = 0xFF000000u;

// The integer line walk of one ray, in words of the frame: `straight` moves along the major
// axis, `diagonal` along both; the error term picks one or the other at every pixel.
struct RayWalk {
    int64_t pixels;
    int64_t error;
    int64_t straightIncrement; // added to the error when it is negative
    int64_t diagonalIncrement; // added when it is 0 or more
    int32_t straight;
    int32_t diagonal;
    int32_t offset; // the word lit first: the light point's
};

// The walk from the light point towards the end point, at most maxSteps pixels (none when that
// is below 1), before any clipping. 64 bits: the distances to an arbitrary end point need 33.
RayWalk PlanWalk(int32_t lightX, int32_t lightY, int32_t endX, int32_t endY, int32_t maxSteps) {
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
    walk.pixels = std::max<int64_t>(0, std::min<int64_t>(major + 1, maxSteps));
    walk.offset = lightY * kFrameWidth + lightX;
    return walk;
}

// One pixel of a ray: each channel keeps its running sum of source values; below kSaturated
// the channel gets v + (sum >> 6), capped at 254; from kSaturated on, 255 and the sum stays.
// Gives the blue, green and red bytes with a fourth byte of 0.
uint32_t LightPixel(int32_t (&sums)[3], uint32_t pixel) {
    uint32_t bytes = 0;
    for (int k = 0; k < 3; ++k) {
        int32_t channel = 255;
        if (sums[k] < kSaturated) {
            const int32_t value = static_cast<int32_t>((pixel >> (8 * k)) & 0xFF);
            sums[k] += value;
            channel = std::min(value + (sums[k] >> 6), kBrightest);
        }
        bytes |= static_cast<uint32_t>(channel) << (8 * k);
    }
    return bytes;
}

// --- All rays at once -------------------------------------------------------------------------
//
// The title casts 1120 rays a frame, some 160,000 to 230,000 pixels, each pixel a few integer
// steps that depend on the one before. The fast path keeps those steps few: four neighbouring
// rays are walked in lockstep, two to a vector register, the walk takes no branch, and the
// saturation test is left out wherever no sum can reach it.

// A walk within the frame with its error term and word offset in one 64-bit value: the error
// in the high half, the offset (0 .. 76,799) in the low half. Adding a step's error increment
// and offset change (which may be negative) moves both at once, because the offset reached
// stays within the frame and so never borrows from the error. Only the step after a ray's last
// pixel may leave the frame, and it is never used.
struct PackedWalk {
    int64_t pixels;
    int64_t state;
    int64_t diagonal;   // added when the error is 0 or more
    int64_t toStraight; // added as well when it is negative: the straight step instead
};

PackedWalk Pack(const RayWalk& walk) {
    constexpr int64_t kHigh = int64_t{1} << 32;
    PackedWalk packed;
    packed.pixels = walk.pixels;
    packed.state = walk.error * kHigh + walk.offset;
    packed.diagonal = walk.diagonalIncrement * kHigh + walk.diagonal;
    packed.toStraight =
        (walk.straightIncrement - walk.diagonalIncrement) * kHigh + (walk.straight - walk.diagonal);
    return packed;
}

inline int32_t Offset(const PackedWalk& walk) {
    return static_cast<int32_t>(static_cast<uint32_t>(walk.state));
}

// Branch-free: the order of straight and diagonal steps along a ray is irregular, and
// mispredicted branches would cost more than the arithmetic.
inline void Advance(PackedWalk& walk) {
    const int64_t straight = walk.state >> 63; // all ones while the error is negative
    walk.state += walk.diagonal + (straight & walk.toStraight);
}

// Steps are lit in blocks: a block that starts with every sum at or below kFarFromSaturation
// cannot reach kSaturated before its last pixel (each pixel adds at most 255), so it needs no
// saturation test. The title picture is dark enough that its rays rarely come close.
constexpr int32_t kBlock = 16;
constexpr int32_t kFarFromSaturation = kSaturated - 1 - 255 * (kBlock - 1);

#if defined(__SSE2__)
// The running sums of two rays as 16-bit lanes: blue, green, red and the fourth byte of the
// first ray in lanes 0..3, of the second in lanes 4..7. The fourth-byte lanes gather the
// source's fourth bytes unused: their cap is 0 and their saturation limit out of reach, so
// their lit byte is always 0, whatever their sum (which may wrap round). The channel sums stay
// below 2^15 because a lane stops gathering once it reaches kSaturated.
class PairLight {
  public:
    PairLight() : sums(_mm_setzero_si128()) {}

    // Lights one source word of each ray (as LightPixel does); the first ray's lit word in the
    // low 32 bits of the result.
    template <bool kMaySaturate> uint64_t Light(uint32_t first, uint32_t second) {
        const __m128i brightest = _mm_set_epi16(0, kBrightest, kBrightest, kBrightest, 0,
                                                kBrightest, kBrightest, kBrightest);
        const __m128i words = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)),
                                                 _mm_cvtsi32_si128(static_cast<int>(second)));
        __m128i value = _mm_unpacklo_epi8(words, _mm_setzero_si128());
        __m128i lit;
        if constexpr (kMaySaturate) {
            const __m128i saturated = _mm_cmpgt_epi16(sums, Limits(kSaturated - 1));
            value = _mm_andnot_si128(saturated, value);
            sums = _mm_add_epi16(sums, value);
            lit = _mm_min_epi16(_mm_add_epi16(value, _mm_srli_epi16(sums, 6)), brightest);
            // A saturated lane has sum >> 6 >= 256, so it was capped to 254: one more is 255.
            lit = _mm_or_si128(lit, _mm_srli_epi16(saturated, 15));
        } else {
            sums = _mm_add_epi16(sums, value);
            lit = _mm_min_epi16(_mm_add_epi16(value, _mm_srli_epi16(sums, 6)), brightest);
        }
        return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(lit, lit)));
    }

    // Whether a channel sum may reach kSaturated within the next kBlock pixels.
    bool NearSaturation() const {
        return _mm_movemask_epi8(_mm_cmpgt_epi16(sums, Limits(kFarFromSaturation))) != 0;
    }

  private:
    // `limit` in the channel lanes; in the fourth-byte lanes a value no sum exceeds.
    static __m128i Limits(int16_t limit) {
        return _mm_set_epi16(0x7FFF, limit, limit, limit, 0x7FFF, limit, limit, limit);
    }

    __m128i sums;
};
#else
class PairLight {
  public:
    template <bool kMaySaturate> uint64_t Light(uint32_t first, uint32_t second) {
        return LightPixel(sums[0], first) | static_cast<uint64_t>(LightPixel(sums[1], second))
                                                << 32;
    }
    bool NearSaturation() const { return true; }

  private:
    int32_t sums[2][3] = {};
};
#endif

// Writes a lit word. Where the destination may hold fourth bytes the one there is kept;
// otherwise the whole word is stored without reading the destination.
template <bool kKeepFourthByte> inline void Put(uint32_t* dest, int32_t offset, uint32_t lit) {
    if constexpr (kKeepFourthByte)
        dest[offset] = (dest[offset] & kFourthByte) | lit;
    else
        dest[offset] = lit;
}

// One step of two walks lit side by side: the first one's pixel is written before the
// second one's.
template <bool kKeepFourthByte, bool kMaySaturate>
inline void StepPair(const uint32_t* source, uint32_t* dest, PairLight& light, PackedWalk& first,
                     PackedWalk& second) {
    const uint64_t lit = light.Light<kMaySaturate>(source[Offset(first)], source[Offset(second)]);
    Put<kKeepFourthByte>(dest, Offset(first), static_cast<uint32_t>(lit));
    Put<kKeepFourthByte>(dest, Offset(second), static_cast<uint32_t>(lit >> 32));
    Advance(first);
    Advance(second);
}

// Four walks in lockstep for `steps` pixels, written in their order at every step.
template <bool kKeepFourthByte>
void LightFour(const uint32_t* source, uint32_t* dest, PairLight (&light)[2],
               PackedWalk (&walks)[4], int64_t steps) {
    while (steps > 0) {
        const int64_t block = std::min<int64_t>(kBlock, steps);
        if (light[0].NearSaturation() || light[1].NearSaturation()) {
            for (int64_t i = 0; i < block; ++i) {
                StepPair<kKeepFourthByte, true>(source, dest, light[0], walks[0], walks[1]);
                StepPair<kKeepFourthByte, true>(source, dest, light[1], walks[2], walks[3]);
            }
        } else {
            for (int64_t i = 0; i < block; ++i) {
                StepPair<kKeepFourthByte, false>(source, dest, light[0], walks[0], walks[1]);
                StepPair<kKeepFourthByte, false>(source, dest, light[1], walks[2], walks[3]);
            }
        }
        steps -= block;
    }
}

// The rest of one walk alone, its sums in the first (low) or second (high) lanes of `light`.
template <bool kKeepFourthByte>
void LightRest(const uint32_t* source, uint32_t* dest, PairLight& light, PackedWalk& walk,
               bool secondLanes, int64_t steps) {
    for (int64_t i = 0; i < steps; ++i) {
        const uint32_t word = source[Offset(walk)];
        const uint64_t lit =
            secondLanes ? light.Light<true>(0, word) >> 32 : light.Light<true>(word, 0);
        Put<kKeepFourthByte>(dest, Offset(walk), static_cast<uint32_t>(lit));
        Advance(walk);
    }
}

// Lights up to four walks from the same light point (a walk without pixels does nothing):
// in lockstep while all have pixels left, writing them in their order at every step, then
// the rest of each in turn. This leaves the same frame as lighting them one after the other:
// every step moves one pixel along the major axis, so a walk reaches a pixel only at the step
// equal to the pixel's distance from the light point (the larger of its column and row
// distances). Walks that meet meet at the same step, and the later walk's write comes last
// either way. Neighbouring rays also run through the same cache lines at the same time.
template <bool kKeepFourthByte>
void LightGroup(const uint32_t* source, uint32_t* dest, PackedWalk (&walks)[4]) {
    PairLight light[2];
    int64_t together = walks[0].pixels;
    for (const PackedWalk& walk : walks)
        together = std::min(together, walk.pixels);
    LightFour<kKeepFourthByte>(source, dest, light, walks, together);
    for (int k = 0; k < 4; ++k)
        LightRest<kKeepFourthByte>(source, dest, light[k / 2], walks[k], k % 2 == 1,
                                   walks[k].pixels - together);
}

// Casts `count` rays from the light point: to (endX, endY), then to the point one further by
// (stepX, stepY), and so on, in that order, four at a time.
template <bool kKeepFourthByte>
void CastFamily(const uint32_t* source, uint32_t* dest, int32_t lightX, int32_t lightY,
                int32_t endX, int32_t endY, int32_t stepX, int32_t stepY, int32_t count,
                int32_t maxSteps) {
    for (int32_t i = 0; i < count; i += 4) {
        PackedWalk walks[4] = {};
        for (int32_t k = 0; k < 4 && i + k < count; ++k)
            walks[k] = Pack(PlanWalk(lightX, lightY, endX + k * stepX, endY + k * stepY, maxSteps));
        LightGroup<kKeepFourthByte>(source, dest, walks);
        endX += 4 * stepX;
        endY += 4 * stepY;
    }
}

// Whether any pixel of the frame has a non-zero fourth byte. Lit words carry 0 there, so when
// none has one, whole words can be stored without reading the destination first.
bool AnyFourthByte(const uint32_t* frame) {
    uint32_t bits = 0;
    for (int32_t i = 0; i < kFramePixels; ++i)
        bits |= frame[i];
    return (bits & kFourthByte) != 0;
}

// The rays of a rectangle inside the frame from a light point inside it: no ray leaves the
// rectangle, so none needs clipping.
//
// First all rays to the top row are cast, then all to the bottom row, then those to the left
// and to the right column, where the plain order alternates top and bottom (and left and
// right) ray by ray. The frame is the same: a ray to the top row never goes below the light
// point's row and one to the bottom row never above it, so the two can only meet on that row,
// at pixels reached by straight steps along it from the light point. Every ray that reaches
// such a pixel has gathered the same pixels on the way and writes the same value there. The
// same holds for the left and right columns on the light point's column.
template <bool kKeepFourthByte>
void CastFamilies(const TLightRays& rays, const uint32_t* source, uint32_t* dest, int32_t lightX,
                  int32_t lightY) {
    const int32_t width = rays.right - rays.left;
    const int32_t height = rays.bottom - rays.top;
    CastFamily<kKeepFourthByte>(source, dest, lightX, lightY, rays.left, rays.top, 1, 0, width,
                                rays.maxSteps);
    CastFamily<kKeepFourthByte>(source, dest, lightX, lightY, rays.left, rays.bottom - 1, 1, 0,
                                width, rays.maxSteps);
    CastFamily<kKeepFourthByte>(source, dest, lightX, lightY, rays.left, rays.top, 0, 1, height,
                                rays.maxSteps);
    CastFamily<kKeepFourthByte>(source, dest, lightX, lightY, rays.right - 1, rays.top, 0, 1,
                                height, rays.maxSteps);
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
    const RayWalk walk = PlanWalk(lightX, lightY, endX, endY, maxSteps);

    // A line between two points inside the rectangle stays inside it; otherwise the ray stops
    // where it would first leave.
    const bool clipped = !inside(endX, endY);
    const bool xMajor = walk.straight == 1 || walk.straight == -1;
    const int64_t stepX = lightX > endX ? -1 : 1;
    const int64_t stepY = lightY > endY ? -1 : 1;
    int64_t x = lightX;
    int64_t y = lightY;
    int64_t error = walk.error;
    int32_t offset = walk.offset;
    int32_t sums[3] = {0, 0, 0};
    for (int64_t i = 0; i < walk.pixels; ++i) {
        if (clipped && !inside(x, y))
            return;
        dest[offset] = (dest[offset] & kFourthByte) | LightPixel(sums, source[offset]);
        if (error >= 0) {
            error += walk.diagonalIncrement;
            offset += walk.diagonal;
            x += stepX;
            y += stepY;
        } else {
            error += walk.straightIncrement;
            offset += walk.straight;
            if (xMajor)
                x += stepX;
            else
                y += stepY;
        }
    }
}

void TLightRays::CastAllRays(const uint32_t* source, uint32_t* dest, int32_t lightX,
                             int32_t lightY) {
    if (left < 0 || top < 0 || right > kFrameWidth || bottom > kFrameHeight) {
        // A rectangle reaching past the frame: the rays one by one, each clipped to the frame.
        for (int32_t x = left; x < right; ++x) {
            CastRay(source, dest, lightX, lightY, x, top);
            CastRay(source, dest, lightX, lightY, x, bottom - 1);
        }
        for (int32_t y = top; y < bottom; ++y) {
            CastRay(source, dest, lightX, lightY, left, y);
            CastRay(source, dest, lightX, lightY, right - 1, y);
        }
        return;
    }
    // A light point outside the rectangle lights nothing.
    if (lightX < left || lightX >= right || lightY < top || lightY >= bottom)
        return;
    if (AnyFourthByte(dest))
        CastFamilies<true>(*this, source, dest, lightX, lightY);
    else
        CastFamilies<false>(*this, source, dest, lightX, lightY);
}

#include "fx/light_rays.h"

#include <algorithm>
#include <cstdlib>

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

#if defined(__SSE2__)
constexpr int32_t kFarFromSaturation = kSaturated - 1 - 255 * (kBlock - 1);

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

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
// --- Eight rays at once, on processors with AVX2 ----------------------------------------------
//
// Eight neighbouring rays take their steps side by side, one to a 32-bit vector lane: one
// instruction advances all eight walks, one gathers their eight source words, and their sums
// are lit together. The writes go one by one, and they are what limits the speed: near the
// light point neighbouring rays run through the same pixels, so a lane whose next lane writes
// the same word at the same step is left out (the next lane's write would replace it at
// once). The rest are queued in the rays' order, step by step, and stored at the end of a
// block of steps. Every function here is compiled for AVX2 and runs only where the processor
// has it.
#define VROK_AVX2 __attribute__((target("avx2")))

// A walk in one 32-bit lane: the error term times 2^17 plus the word offset. The offset
// (0 .. 76,799) needs 17 bits and the error (within ±640 for rays inside the frame) fits in
// the 15 above, its sign in the lane's top bit; a step's change moves both at once, as in
// PackedWalk.
constexpr int kOffsetBits = 17;
constexpr int32_t kOffsetMask = (1 << kOffsetBits) - 1;
static_assert(kFramePixels <= kOffsetMask + 1);

int32_t PackLane(int64_t error, int64_t offset) {
    return static_cast<int32_t>(error * (int64_t{1} << kOffsetBits) + offset);
}

// The sums are kept 64 higher than LightPixel's, so that sum >> 6 is one more than there:
// with 1 added, the cap of 254 becomes the 255 at which narrowing to bytes saturates.
constexpr int16_t kSumBias = 64;
// Below this biased sum a channel is not saturated.
constexpr int16_t kWideSaturated = kSaturated + kSumBias;
// Steps taken between the tests for saturation and between the stores.
constexpr int32_t kWideBlock = 16;
// A block that starts with every biased sum at or below this cannot saturate within it.
constexpr int16_t kWideFarFromSaturation = kWideSaturated - 1 - 255 * (kWideBlock - 1);

// For each set of lanes (a bit per lane), the set's lanes in order and then zeros: the
// permutation that moves them to the front of a vector.
struct LanePacking {
    alignas(32) int32_t lanes[256][8];
};

constexpr LanePacking MakeLanePacking() {
    LanePacking packing{};
    for (int set = 0; set < 256; ++set) {
        int count = 0;
        for (int lane = 0; lane < 8; ++lane)
            if ((set >> lane) & 1)
                packing.lanes[set][count++] = lane;
    }
    return packing;
}

constexpr LanePacking kLanePacking = MakeLanePacking();

// The running sums of eight rays as 16-bit lanes, in the order the source words' bytes take
// when widened: `sums[0]` holds rays 0, 1, 4 and 5 (blue, green, red and fourth byte each),
// `sums[1]` rays 2, 3, 6 and 7. The fourth bytes are widened as 0, so their lanes stay at
// kSumBias and light 0. Lights one source word of each ray as LightPixel does, the lit words
// in the rays' order. Without kMaySaturate no sum may reach kWideSaturated within the step.
template <bool kMaySaturate>
VROK_AVX2 inline __m256i LightEight(__m256i (&sums)[2], __m256i words) {
    // Byte picks for the widening: the first two words of each 128-bit half, then the last two;
    // -1 gives 0 (the high bytes and the fourth bytes).
    const __m256i firstPair =
        _mm256_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 4, -1, 5, -1, 6, -1, -1, -1, 0, -1, 1, -1, 2,
                         -1, -1, -1, 4, -1, 5, -1, 6, -1, -1, -1);
    const __m256i secondPair =
        _mm256_setr_epi8(8, -1, 9, -1, 10, -1, -1, -1, 12, -1, 13, -1, 14, -1, -1, -1, 8, -1, 9, -1,
                         10, -1, -1, -1, 12, -1, 13, -1, 14, -1, -1, -1);
    const __m256i values[2] = {_mm256_shuffle_epi8(words, firstPair),
                               _mm256_shuffle_epi8(words, secondPair)};
    __m256i lit[2];
    __m256i saturated[2];
    for (int k = 0; k < 2; ++k) {
        if constexpr (kMaySaturate) {
            saturated[k] = _mm256_cmpgt_epi16(sums[k], _mm256_set1_epi16(kWideSaturated - 1));
            // A saturated sum only has to stay saturated: it may grow up to 32767.
            sums[k] = _mm256_adds_epi16(sums[k], values[k]);
        } else {
            sums[k] = _mm256_add_epi16(sums[k], values[k]);
        }
        lit[k] = _mm256_add_epi16(values[k], _mm256_srli_epi16(sums[k], 6));
    }
    // Narrowing caps at 255, one more than 254; a saturated channel had its sum past
    // kWideSaturated, so it was capped too, and gets its 255 back. The narrowing undoes the
    // widening: the words come out in the rays' order.
    __m256i bytes = _mm256_sub_epi8(_mm256_packus_epi16(lit[0], lit[1]), _mm256_set1_epi8(1));
    if constexpr (kMaySaturate)
        bytes = _mm256_sub_epi8(bytes, _mm256_packs_epi16(saturated[0], saturated[1]));
    return bytes;
}

// The words at eight offsets of a frame. A gather merges into the register it writes, and a
// compiler that knows every lane is read may give it any register, such as one the step before
// is still computing: each step would wait for the one before. Zeroing the register first
// (which waits on nothing) keeps the steps apart.
VROK_AVX2 inline __m256i Gather(const uint32_t* frame, __m256i offsets) {
    __m256i words;
    __m256i lanes = _mm256_set1_epi32(-1); // all of them; the gather clears it
    asm("vpxor %x[words], %x[words], %x[words]\n\t"
        "vpgatherdd %[lanes], (%[frame], %[offsets], 4), %[words]"
        : [words] "=&x"(words), [lanes] "+x"(lanes)
        : [frame] "r"(frame), [offsets] "x"(offsets),
          "m"(*reinterpret_cast<const uint32_t(*)[kFramePixels]>(frame)));
    return words;
}

// Eight walks side by side; `first` is the number of steps taken so far.
struct WideWalks {
    __m256i state;
    __m256i diagonal;
    __m256i toStraight;
    __m256i pixels;
    __m256i sums[2];
    int32_t first;
};

// Up to kWideBlock steps of the walks: lights each live lane's pixel (every lane's where
// kAllLive), queues the words to write in `at` (offsets) and `lit` (words) in the order the
// plain walk would write them, and gives their number. The queues hold kWideBlock * 8 + 8.
template <bool kKeepFourthByte, bool kMaySaturate, bool kAllLive>
VROK_AVX2 int32_t StepBlock(const uint32_t* source, const uint32_t* dest, WideWalks& walks,
                            int32_t steps, uint32_t* at, uint32_t* lit) {
    const __m256i offsetMask = _mm256_set1_epi32(kOffsetMask);
    const __m256i nextLane = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 0);
    __m256i step = _mm256_set1_epi32(walks.first + 1); // the steps taken after this one
    int32_t queued = 0;
    for (int32_t i = 0; i < steps; ++i) {
        __m256i offsets = _mm256_and_si256(walks.state, offsetMask);
        // A finished walk's lane reads word 0 and is never written: its offset leads anywhere.
        __m256i finished = _mm256_setzero_si256();
        if constexpr (!kAllLive) {
            finished = _mm256_cmpgt_epi32(step, walks.pixels);
            offsets = _mm256_andnot_si256(finished, offsets);
            step = _mm256_add_epi32(step, _mm256_set1_epi32(1));
        }
        const __m256i words = Gather(source, offsets);
        __m256i lighted = LightEight<kMaySaturate>(walks.sums, words);
        if constexpr (kKeepFourthByte) {
            // No write changes a fourth byte, so the destination read now holds the right ones
            // even where the queued writes are still to come.
            const __m256i kept = Gather(dest, offsets);
            lighted = _mm256_or_si256(
                lighted, _mm256_and_si256(kept, _mm256_set1_epi32(static_cast<int>(kFourthByte))));
        }
        // Lanes left out: those whose next lane writes the same word (never the last lane:
        // its next is given -1, which no offset equals) and the finished ones.
        const __m256i next = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(offsets, nextLane),
                                                _mm256_set1_epi32(-1), 0x80);
        __m256i skipped = _mm256_cmpeq_epi32(offsets, next);
        if constexpr (!kAllLive)
            skipped = _mm256_or_si256(skipped, finished);
        const int written = ~_mm256_movemask_ps(_mm256_castsi256_ps(skipped)) & 0xFF;
        const __m256i order =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(kLanePacking.lanes[written]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + queued),
                            _mm256_permutevar8x32_epi32(offsets, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lit + queued),
                            _mm256_permutevar8x32_epi32(lighted, order));
        queued += __builtin_popcount(static_cast<unsigned>(written));

        const __m256i straight = _mm256_srai_epi32(walks.state, 31); // while the error is < 0
        walks.state = _mm256_add_epi32(
            walks.state,
            _mm256_add_epi32(walks.diagonal, _mm256_and_si256(straight, walks.toStraight)));
    }
    walks.first += steps;
    return queued;
}

// Writes `count` queued words.
inline void Store(uint32_t* dest, const uint32_t* at, const uint32_t* lit, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        dest[at[i]] = lit[i];
}

// Lights up to eight walks from the same light point (a walk without pixels does nothing),
// step by step, writing the walks in their order at every step: the same frame as lighting
// them one after the other, for the reason given at LightGroup. Leaving out a write that the
// next lane repeats at once changes nothing either.
template <bool kKeepFourthByte>
VROK_AVX2 void LightGroupWide(const uint32_t* source, uint32_t* dest, const RayWalk (&group)[8]) {
    alignas(32) int32_t lanes[4][8];
    int32_t together = INT32_MAX;
    int32_t longest = 0;
    for (int k = 0; k < 8; ++k) {
        const RayWalk& walk = group[k];
        lanes[0][k] = PackLane(walk.error, walk.offset);
        lanes[1][k] = PackLane(walk.diagonalIncrement, walk.diagonal);
        lanes[2][k] = PackLane(walk.straightIncrement - walk.diagonalIncrement,
                               walk.straight - walk.diagonal);
        lanes[3][k] = static_cast<int32_t>(walk.pixels);
        together = std::min(together, lanes[3][k]);
        longest = std::max(longest, lanes[3][k]);
    }
    WideWalks walks;
    walks.state = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[0]));
    walks.diagonal = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[1]));
    walks.toStraight = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[2]));
    walks.pixels = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes[3]));
    walks.sums[0] = walks.sums[1] = _mm256_set1_epi16(kSumBias);
    walks.first = 0;

    // Two queues: one block's writes are stored while the next block fills the other. Read
    // at once, a queue's last entries would still be on their way from the vector stores.
    alignas(32) uint32_t at[2][kWideBlock * 8 + 8];
    alignas(32) uint32_t lit[2][kWideBlock * 8 + 8];
    int32_t queued[2] = {0, 0};
    for (int q = 0; walks.first < longest; q ^= 1) {
        const int32_t steps = std::min(kWideBlock, longest - walks.first);
        const bool allLive = walks.first + steps <= together;
        const __m256i far = _mm256_set1_epi16(kWideFarFromSaturation);
        const bool maySaturate =
            _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpgt_epi16(walks.sums[0], far),
                                                 _mm256_cmpgt_epi16(walks.sums[1], far))) != 0;
        if (allLive && !maySaturate)
            queued[q] =
                StepBlock<kKeepFourthByte, false, true>(source, dest, walks, steps, at[q], lit[q]);
        else if (allLive)
            queued[q] =
                StepBlock<kKeepFourthByte, true, true>(source, dest, walks, steps, at[q], lit[q]);
        else if (!maySaturate)
            queued[q] =
                StepBlock<kKeepFourthByte, false, false>(source, dest, walks, steps, at[q], lit[q]);
        else
            queued[q] =
                StepBlock<kKeepFourthByte, true, false>(source, dest, walks, steps, at[q], lit[q]);
        Store(dest, at[q ^ 1], lit[q ^ 1], queued[q ^ 1]);
        queued[q ^ 1] = 0;
    }
    Store(dest, at[0], lit[0], queued[0]);
    Store(dest, at[1], lit[1], queued[1]);
}

// CastFamily eight rays at a time.
template <bool kKeepFourthByte>
VROK_AVX2 void CastFamilyWide(const uint32_t* source, uint32_t* dest, int32_t lightX,
                              int32_t lightY, int32_t endX, int32_t endY, int32_t stepX,
                              int32_t stepY, int32_t count, int32_t maxSteps) {
    for (int32_t i = 0; i < count; i += 8) {
        RayWalk walks[8] = {};
        for (int32_t k = 0; k < 8 && i + k < count; ++k)
            walks[k] = PlanWalk(lightX, lightY, endX + k * stepX, endY + k * stepY, maxSteps);
        LightGroupWide<kKeepFourthByte>(source, dest, walks);
        endX += 8 * stepX;
        endY += 8 * stepY;
    }
}

// Whether the processor runs the eight-lane walk (and the system saves its registers).
bool HaveWideWalk() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

// --- Sixteen rays at once, on processors with AVX-512 -----------------------------------------
//
// The same walk as above, sixteen lanes wide: a 512-bit register holds sixteen walks or the
// sums of eight rays, and masks say which lanes are live and which write.
#define VROK_AVX512 __attribute__((target("avx512f,avx512bw")))

// A 128-bit pattern in every quarter of a 512-bit register.
VROK_AVX512 inline __m512i Quarters(__m128i pattern) {
    return _mm512_mask_broadcast_i32x4(_mm512_setzero_si512(), 0xFFFF, pattern);
}

// LightEight for sixteen rays: `sums[0]` holds rays 0, 1, 4, 5, 8, 9, 12 and 13, `sums[1]`
// the others.
template <bool kMaySaturate>
VROK_AVX512 inline __m512i LightSixteen(__m512i (&sums)[2], __m512i words) {
    const __m512i firstPair =
        Quarters(_mm_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 4, -1, 5, -1, 6, -1, -1, -1));
    const __m512i secondPair =
        Quarters(_mm_setr_epi8(8, -1, 9, -1, 10, -1, -1, -1, 12, -1, 13, -1, 14, -1, -1, -1));
    const __m512i values[2] = {_mm512_shuffle_epi8(words, firstPair),
                               _mm512_shuffle_epi8(words, secondPair)};
    __m512i lit[2];
    __m512i saturated[2];
    for (int k = 0; k < 2; ++k) {
        if constexpr (kMaySaturate) {
            saturated[k] = _mm512_movm_epi16(
                _mm512_cmpgt_epi16_mask(sums[k], _mm512_set1_epi16(kWideSaturated - 1)));
            sums[k] = _mm512_adds_epi16(sums[k], values[k]);
        } else {
            sums[k] = _mm512_add_epi16(sums[k], values[k]);
        }
        lit[k] = _mm512_add_epi16(values[k], _mm512_srli_epi16(sums[k], 6));
    }
    __m512i bytes = _mm512_sub_epi8(_mm512_packus_epi16(lit[0], lit[1]), _mm512_set1_epi8(1));
    if constexpr (kMaySaturate)
        bytes = _mm512_sub_epi8(bytes, _mm512_packs_epi16(saturated[0], saturated[1]));
    return bytes;
}

// Sixteen walks side by side; `first` is the number of steps taken so far.
struct WideWalks16 {
    __m512i state;
    __m512i diagonal;
    __m512i toStraight;
    __m512i pixels;
    __m512i sums[2];
    int32_t first;
};

// StepBlock for sixteen walks; the queues hold kWideBlock * 16 + 16.
template <bool kKeepFourthByte, bool kMaySaturate>
VROK_AVX512 int32_t StepBlock16(const uint32_t* source, const uint32_t* dest, WideWalks16& walks,
                                int32_t steps, uint32_t* at, uint32_t* lit) {
    const __m512i offsetMask = _mm512_set1_epi32(kOffsetMask);
    const __m512i none = _mm512_set1_epi32(-1); // no offset
    __m512i step = _mm512_set1_epi32(walks.first);
    int32_t queued = 0;
    for (int32_t i = 0; i < steps; ++i) {
        const __mmask16 live = _mm512_cmpgt_epi32_mask(walks.pixels, step);
        step = _mm512_add_epi32(step, _mm512_set1_epi32(1));
        // A finished walk's lane reads nothing and has no offset: its walk leads anywhere.
        const __m512i offsets = _mm512_mask_and_epi32(none, live, walks.state, offsetMask);
        const __m512i words =
            _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live, offsets, source, 4);
        __m512i lighted = LightSixteen<kMaySaturate>(walks.sums, words);
        if constexpr (kKeepFourthByte) {
            const __m512i kept =
                _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live, offsets, dest, 4);
            lighted = _mm512_or_si512(
                lighted, _mm512_and_si512(kept, _mm512_set1_epi32(static_cast<int>(kFourthByte))));
        }
        // Written: the live lanes whose next lane (none for the last) has another offset.
        const __mmask16 written = _mm512_mask_cmpneq_epi32_mask(
            live, offsets, _mm512_mask_alignr_epi32(none, 0xFFFF, none, offsets, 1));
        _mm512_storeu_si512(at + queued, _mm512_maskz_compress_epi32(written, offsets));
        _mm512_storeu_si512(lit + queued, _mm512_maskz_compress_epi32(written, lighted));
        queued += __builtin_popcount(static_cast<unsigned>(written));

        const __mmask16 straight = _mm512_cmplt_epi32_mask(walks.state, _mm512_setzero_si512());
        walks.state = _mm512_add_epi32(walks.state, walks.diagonal);
        walks.state = _mm512_mask_add_epi32(walks.state, straight, walks.state, walks.toStraight);
    }
    walks.first += steps;
    return queued;
}

// LightGroupWide for sixteen walks.
template <bool kKeepFourthByte>
VROK_AVX512 void LightGroup16(const uint32_t* source, uint32_t* dest, const RayWalk (&group)[16]) {
    alignas(64) int32_t lanes[4][16];
    int32_t longest = 0;
    for (int k = 0; k < 16; ++k) {
        const RayWalk& walk = group[k];
        lanes[0][k] = PackLane(walk.error, walk.offset);
        lanes[1][k] = PackLane(walk.diagonalIncrement, walk.diagonal);
        lanes[2][k] = PackLane(walk.straightIncrement - walk.diagonalIncrement,
                               walk.straight - walk.diagonal);
        lanes[3][k] = static_cast<int32_t>(walk.pixels);
        longest = std::max(longest, lanes[3][k]);
    }
    WideWalks16 walks;
    walks.state = _mm512_load_si512(lanes[0]);
    walks.diagonal = _mm512_load_si512(lanes[1]);
    walks.toStraight = _mm512_load_si512(lanes[2]);
    walks.pixels = _mm512_load_si512(lanes[3]);
    walks.sums[0] = walks.sums[1] = _mm512_set1_epi16(kSumBias);
    walks.first = 0;

    alignas(64) uint32_t at[2][kWideBlock * 16 + 16];
    alignas(64) uint32_t lit[2][kWideBlock * 16 + 16];
    int32_t queued[2] = {0, 0};
    for (int q = 0; walks.first < longest; q ^= 1) {
        const int32_t steps = std::min(kWideBlock, longest - walks.first);
        const __m512i far = _mm512_set1_epi16(kWideFarFromSaturation);
        const bool maySaturate = (_mm512_cmpgt_epi16_mask(walks.sums[0], far) |
                                  _mm512_cmpgt_epi16_mask(walks.sums[1], far)) != 0;
        if (maySaturate)
            queued[q] =
                StepBlock16<kKeepFourthByte, true>(source, dest, walks, steps, at[q], lit[q]);
        else
            queued[q] =
                StepBlock16<kKeepFourthByte, false>(source, dest, walks, steps, at[q], lit[q]);
        Store(dest, at[q ^ 1], lit[q ^ 1], queued[q ^ 1]);
        queued[q ^ 1] = 0;
    }
    Store(dest, at[0], lit[0], queued[0]);
    Store(dest, at[1], lit[1], queued[1]);
}

// CastFamily sixteen rays at a time.
template <bool kKeepFourthByte>
VROK_AVX512 void CastFamily16(const uint32_t* source, uint32_t* dest, int32_t lightX,
                              int32_t lightY, int32_t endX, int32_t endY, int32_t stepX,
                              int32_t stepY, int32_t count, int32_t maxSteps) {
    for (int32_t i = 0; i < count; i += 16) {
        RayWalk walks[16] = {};
        for (int32_t k = 0; k < 16 && i + k < count; ++k)
            walks[k] = PlanWalk(lightX, lightY, endX + k * stepX, endY + k * stepY, maxSteps);
        LightGroup16<kKeepFourthByte>(source, dest, walks);
        endX += 16 * stepX;
        endY += 16 * stepY;
    }
}

// Whether the processor runs the sixteen-lane walk.
bool HaveWide16Walk() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return have;
}
#endif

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
// Casts one family of rays, as CastFamily does.
using FamilyCaster = void (*)(const uint32_t* source, uint32_t* dest, int32_t lightX,
                              int32_t lightY, int32_t endX, int32_t endY, int32_t stepX,
                              int32_t stepY, int32_t count, int32_t maxSteps);

void CastFamilies(const TLightRays& rays, FamilyCaster castFamily, const uint32_t* source,
                  uint32_t* dest, int32_t lightX, int32_t lightY) {
    const int32_t width = rays.right - rays.left;
    const int32_t height = rays.bottom - rays.top;
    castFamily(source, dest, lightX, lightY, rays.left, rays.top, 1, 0, width, rays.maxSteps);
    castFamily(source, dest, lightX, lightY, rays.left, rays.bottom - 1, 1, 0, width,
               rays.maxSteps);
    castFamily(source, dest, lightX, lightY, rays.left, rays.top, 0, 1, height, rays.maxSteps);
    castFamily(source, dest, lightX, lightY, rays.right - 1, rays.top, 0, 1, height, rays.maxSteps);
}

// The family caster for the walker and the destination's fourth bytes.
FamilyCaster ChooseCaster(TRayWalker walker, bool keepFourthByte) {
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
    const bool sixteen = walker == TRayWalker::Fastest || walker == TRayWalker::SixteenLanes;
    if (sixteen && HaveWide16Walk())
        return keepFourthByte ? CastFamily16<true> : CastFamily16<false>;
    if ((sixteen || walker == TRayWalker::EightLanes) && HaveWideWalk())
        return keepFourthByte ? CastFamilyWide<true> : CastFamilyWide<false>;
#else
    static_cast<void>(walker);
#endif
    return keepFourthByte ? CastFamily<true> : CastFamily<false>;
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

void TLightRays::CastAllRays(const uint32_t* source, uint32_t* dest, int32_t lightX, int32_t lightY,
                             TRayWalker walker) {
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
    CastFamilies(*this, ChooseCaster(walker, AnyFourthByte(dest)), source, dest, lightX, lightY);
}

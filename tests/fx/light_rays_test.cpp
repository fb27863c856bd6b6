#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fx/light_rays.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kOld = 0x5A3C2D1Eu;

// A 320 × 240 frame with guard words before and after it, so that a stray write shows.
struct GuardedFrame {
    static constexpr size_t kGuard = 2 * kWidth * kHeight;
    std::vector<uint32_t> words;
    explicit GuardedFrame(uint32_t fill) : words(2 * kGuard + kWidth * kHeight, fill) {}
    uint32_t* frame() { return words.data() + kGuard; }
    uint32_t at(int x, int y) const { return words[kGuard + static_cast<size_t>(y * kWidth + x)]; }
    bool guardsHold(uint32_t fill) const {
        auto keeps = [fill](uint32_t w) { return w == fill; };
        return std::all_of(words.begin(), words.begin() + kGuard, keeps) &&
               std::all_of(words.end() - kGuard, words.end(), keeps);
    }
    std::vector<std::pair<int, int>> changed(uint32_t fill) const {
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y) != fill)
                    points.emplace_back(x, y);
        return points;
    }
};

std::vector<uint32_t> Uniform(uint32_t pixel) {
    return std::vector<uint32_t>(kWidth * kHeight, pixel);
}

std::vector<uint32_t> Noise(unsigned seed) {
    std::vector<uint32_t> pixels(kWidth * kHeight);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = state;
    }
    return pixels;
}

// The walk as plainly as it can be written: byte addresses, one channel at a time.
void PlainRay(const uint32_t* source, uint32_t* dest, int lx, int ly, int ex, int ey,
              int maxSteps) {
    const auto* src = reinterpret_cast<const unsigned char*>(source);
    auto* dst = reinterpret_cast<unsigned char*>(dest);
    const int dx = std::abs(ex - lx), dy = std::abs(ey - ly);
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int e = 2 * minor - major;
    const int stepX = lx > ex ? -4 : 4, stepY = ly > ey ? -1280 : 1280;
    const int straight = xMajor ? stepX : stepY, diagonal = stepX + stepY;
    int n = std::min(major + 1, maxSteps);
    int at = (ly * kWidth + lx) * 4;
    int sums[3] = {0, 0, 0};
    for (; n > 0; --n) {
        for (int k = 0; k < 3; ++k) {
            if (sums[k] >= 16384) {
                dst[at + k] = 255;
            } else {
                const int v = src[at + k];
                sums[k] += v;
                dst[at + k] = static_cast<unsigned char>(std::min(v + (sums[k] >> 6), 254));
            }
        }
        if (e >= 0) {
            e += 2 * (minor - major);
            at += diagonal;
        } else {
            e += 2 * minor;
            at += straight;
        }
    }
}

void PlainAllRays(const uint32_t* source, uint32_t* dest, int lx, int ly,
                  const TLightRays& rays = TLightRays()) {
    for (int x = rays.left; x < rays.right; ++x) {
        PlainRay(source, dest, lx, ly, x, rays.top, rays.maxSteps);
        PlainRay(source, dest, lx, ly, x, rays.bottom - 1, rays.maxSteps);
    }
    for (int y = rays.top; y < rays.bottom; ++y) {
        PlainRay(source, dest, lx, ly, rays.left, y, rays.maxSteps);
        PlainRay(source, dest, lx, ly, rays.right - 1, y, rays.maxSteps);
    }
}

// The pixels one ray visits, in order: with 100 in every blue byte the blue results rise
// strictly along a ray of fewer than 98 pixels (101, 103, 104, ...).
std::vector<std::pair<int, int>> Visited(int lx, int ly, int ex, int ey) {
    const std::vector<uint32_t> source = Uniform(100);
    GuardedFrame dest(kOld);
    TLightRays rays;
    rays.CastRay(source.data(), dest.frame(), lx, ly, ex, ey);
    std::vector<std::pair<int, int>> points = dest.changed(kOld);
    std::sort(points.begin(), points.end(), [&](auto a, auto b) {
        return (dest.at(a.first, a.second) & 0xFF) < (dest.at(b.first, b.second) & 0xFF);
    });
    return points;
}

using Points = std::vector<std::pair<int, int>>;

TEST(LightRays, DefaultsCoverTheFrame) {
    TLightRays rays;
    EXPECT_EQ(rays.maxSteps, 1000);
    EXPECT_EQ(rays.left, 0);
    EXPECT_EQ(rays.top, 0);
    EXPECT_EQ(rays.right, 320);
    EXPECT_EQ(rays.bottom, 240);
}

TEST(LightRays, WalkVisitsTheLinePixelsFromTheLightPoint) {
    const Points forward = {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
    EXPECT_EQ(Visited(2, 1, 7, 3), forward);
    EXPECT_EQ(Visited(7, 3, 2, 1), Points(forward.rbegin(), forward.rend()));

    struct Case {
        int lx, ly, ex, ey;
        Points expected;
    };
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},                                   // one pixel
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},           // dx = dy: diagonal
        {9, 4, 9, 0, {{9, 4}, {9, 3}, {9, 2}, {9, 1}, {9, 0}}},   // dx = 0: x never moves
        {10, 7, 6, 7, {{10, 7}, {9, 7}, {8, 7}, {7, 7}, {6, 7}}}, // dy = 0
        {4, 0, 5, 4, {{4, 0}, {4, 1}, {5, 2}, {5, 3}, {5, 4}}},   // y major
        {319, 239, 316, 236, {{319, 239}, {318, 238}, {317, 237}, {316, 236}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visited(c.lx, c.ly, c.ex, c.ey), c.expected)
            << c.lx << "," << c.ly << " -> " << c.ex << "," << c.ey;
}

TEST(LightRays, ChannelsGatherLightUntil254Then255) {
    // Blue 100 everywhere, green 0, red 255; the fourth byte 0xEE is no light.
    const std::vector<uint32_t> source = Uniform(0xEEFF0064u);
    GuardedFrame dest(kOld);
    TLightRays rays;
    rays.CastRay(source.data(), dest.frame(), 0, 0, 319, 0);
    auto channel = [&](int x, int k) { return (dest.at(x, 0) >> (8 * k)) & 0xFF; };

    const uint32_t firstBlue[] = {101, 103, 104, 106, 107};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(channel(x, 0), firstBlue[x]) << "pixel " << x + 1;
    EXPECT_EQ(channel(97, 0), 253u);  // 98th pixel: 100 + (9800 >> 6)
    EXPECT_EQ(channel(98, 0), 254u);  // 99th: 100 + 154
    EXPECT_EQ(channel(163, 0), 254u); // 164th: the sum reaches 16400 only here
    EXPECT_EQ(channel(164, 0), 255u); // 165th: the sum was past 16384 before it
    EXPECT_EQ(channel(319, 0), 255u);

    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(channel(x, 1), 0u);
    // 255 + anything is capped at 254 until the gathered sum (255 per pixel) passes 16384
    // before the 66th pixel.
    EXPECT_EQ(channel(0, 2), 254u);
    EXPECT_EQ(channel(64, 2), 254u);
    EXPECT_EQ(channel(65, 2), 255u);
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(dest.at(x, 0) >> 24, kOld >> 24) << "fourth byte of pixel " << x;
    EXPECT_EQ(dest.changed(kOld).size(), 320u);
}

// Each walker there is (on a processor without the vector lanes, the lane walkers run the
// portable one).
constexpr TRayWalker kWalkers[] = {TRayWalker::SixteenLanes, TRayWalker::EightLanes,
                                   TRayWalker::Portable};

const char* Name(TRayWalker walker) {
    switch (walker) {
    case TRayWalker::Fastest:
        return "fastest";
    case TRayWalker::SixteenLanes:
        return "sixteen-lane";
    case TRayWalker::EightLanes:
        return "eight-lane";
    case TRayWalker::Portable:
        return "portable";
    }
    return "?";
}

// Every walker leaves the plain walk's frame, every pixel of it, and nothing outside it.
void ExpectThePlainFrame(const TLightRays& rays, const std::vector<uint32_t>& source, uint32_t fill,
                         int lx, int ly) {
    std::vector<uint32_t> expected(kWidth * kHeight, fill);
    PlainAllRays(source.data(), expected.data(), lx, ly, rays);
    for (const TRayWalker walker : kWalkers) {
        GuardedFrame dest(fill);
        TLightRays copy = rays;
        copy.CastAllRays(source.data(), dest.frame(), lx, ly, walker);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dest.frame()))
            << Name(walker) << " walker, light " << lx << "," << ly << ", fill 0x" << std::hex
            << fill;
        EXPECT_TRUE(dest.guardsHold(fill)) << Name(walker) << " walker";
    }
}

std::vector<uint32_t> Dark(unsigned seed) {
    std::vector<uint32_t> pixels = Noise(seed);
    for (uint32_t& p : pixels)
        p &= 0xFF1F1F1Fu;
    return pixels;
}

TEST(LightRays, AllRaysMatchThePlainWalkInTheirOrder) {
    // Later rays overwrite earlier ones and each corner is reached twice: the plain walk in
    // the same order must give the same frame, byte for byte. Bright noise saturates within
    // about a hundred pixels, dark noise never; destinations with and without fourth bytes.
    const std::vector<uint32_t> sources[] = {Noise(7), Dark(11)};
    const std::pair<int, int> lights[] = {{160, 120}, {0, 0},   {319, 239}, {0, 239},
                                          {319, 0},   {160, 0}, {160, 239}, {37, 201}};
    for (const uint32_t fill : {kOld, kOld & 0x00FFFFFFu})
        for (const std::vector<uint32_t>& source : sources)
            for (const auto& [lx, ly] : lights)
                ExpectThePlainFrame(TLightRays(), source, fill, lx, ly);

    // A smaller rectangle (its sides no multiple of four or eight rays) and rays cut short by
    // maxSteps, or long enough for the whole frame.
    TLightRays rays;
    rays.left = 13;
    rays.top = 7;
    rays.right = 301;
    rays.bottom = 190;
    for (const int maxSteps : {45, 1000})
        for (const auto& [lx, ly] :
             {std::pair{13, 7}, std::pair{150, 100}, std::pair{300, 189}, std::pair{14, 189}}) {
            rays.maxSteps = maxSteps;
            ExpectThePlainFrame(rays, sources[0], 0, lx, ly);
        }
}

TEST(LightRays, EveryLightPointLeavesThePlainFrame) {
    // Light points all over the frame: on every edge (where rays run along it), next to the
    // corners and edges, and inside, each on a dark picture with a few bright pixels, so that
    // some rays saturate late and most never do.
    std::vector<uint32_t> source = Dark(21);
    for (size_t i = 0; i < source.size(); i += 97)
        source[i] |= 0x00F0F0F0u;
    std::vector<std::pair<int, int>> lights;
    for (const int x : {0, 1, 2, 7, 8, 9, 61, 159, 160, 161, 250, 311, 312, 317, 318, 319})
        for (const int y : {0, 1, 7, 8, 9, 119, 120, 121, 231, 238, 239})
            lights.emplace_back(x, y);
    for (const auto& [lx, ly] : lights)
        ExpectThePlainFrame(TLightRays(), source, (lx + ly) % 2 == 0 ? 0 : kOld, lx, ly);
}

TEST(LightRays, ChannelsSaturateAtTheSamePixelAsThePlainWalk) {
    // Near the light point one value, further out 255: the sums cross 16384 at many different
    // distances along the rays, in every channel at once or in one alone.
    for (const int radius : {16, 40, 64, 65, 80, 120}) {
        for (const uint32_t inner : {0x00C6C6C6u, 0x00FFC600u, 0xEE8040F0u}) {
            std::vector<uint32_t> source(kWidth * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    source[y * kWidth + x] = std::max(std::abs(x - 100), std::abs(y - 90)) < radius
                                                 ? inner
                                                 : 0x00FFFFFFu;
            SCOPED_TRACE(testing::Message()
                         << "radius " << radius << ", inner 0x" << std::hex << inner);
            ExpectThePlainFrame(TLightRays(), source, 0, 100, 90);
        }
    }
}

TEST(LightRays, TheFourthByteIsNeverWritten) {
    const std::vector<uint32_t> source = Noise(3);
    for (const TRayWalker walker : kWalkers) {
        GuardedFrame dest(0);
        for (size_t i = 0; i < kWidth * kHeight; ++i)
            dest.frame()[i] = static_cast<uint32_t>(i % 251) << 24;
        TLightRays rays;
        rays.CastAllRays(source.data(), dest.frame(), 100, 50, walker);
        for (size_t i = 0; i < kWidth * kHeight; ++i)
            ASSERT_EQ(dest.frame()[i] >> 24, i % 251) << Name(walker) << ", pixel " << i;
    }
}

TEST(LightRays, PixelsOffTheRectangleKeepTheirContents) {
    const std::vector<uint32_t> source = Noise(5);
    GuardedFrame dest(kOld);
    TLightRays rays;
    rays.left = 40;
    rays.top = 30;
    rays.right = 90;
    rays.bottom = 70;
    rays.CastAllRays(source.data(), dest.frame(), 60, 45);
    for (const auto& [x, y] : dest.changed(kOld)) {
        EXPECT_TRUE(x >= 40 && x < 90 && y >= 30 && y < 70) << x << "," << y;
    }
    EXPECT_NE(dest.at(40, 30), kOld);
    EXPECT_NE(dest.at(89, 69), kOld);
    EXPECT_TRUE(dest.guardsHold(kOld));
}

TEST(LightRays, OneStepLightsOnlyTheLightPoint) {
    const std::vector<uint32_t> source = Uniform(0x00C8640Au);
    GuardedFrame dest(kOld);
    TLightRays rays;
    rays.maxSteps = 1;
    rays.CastAllRays(source.data(), dest.frame(), 200, 100);
    EXPECT_EQ(dest.changed(kOld), (Points{{200, 100}}));
    // v + (v >> 6) per channel: 10 -> 10, 100 -> 101, 200 -> 203.
    EXPECT_EQ(dest.at(200, 100), 0x5ACB650Au);

    rays.maxSteps = 0;
    GuardedFrame untouched(kOld);
    rays.CastAllRays(source.data(), untouched.frame(), 200, 100);
    EXPECT_TRUE(untouched.changed(kOld).empty());
}

TEST(LightRays, LightPointsOffTheFrameDrawNothing) {
    // The title's light reaches row 240 for one reading; neither that nor any other point
    // outside the rectangle may touch memory.
    const std::vector<uint32_t> source = Noise(9);
    const std::pair<int, int> lights[] = {{160, 240},   {-1, 0},           {320, 0},
                                          {0, -1},      {319, 240},        {INT_MIN, 5},
                                          {5, INT_MAX}, {INT_MAX, INT_MIN}};
    TLightRays rays;
    for (const auto& [lx, ly] : lights) {
        GuardedFrame dest(kOld);
        rays.CastAllRays(source.data(), dest.frame(), lx, ly);
        EXPECT_TRUE(dest.changed(kOld).empty()) << lx << "," << ly;
        EXPECT_TRUE(dest.guardsHold(kOld)) << lx << "," << ly;
    }
    TLightRays inner;
    inner.left = 10;
    inner.right = 20;
    GuardedFrame dest(kOld);
    inner.CastAllRays(source.data(), dest.frame(), 5, 5);
    EXPECT_TRUE(dest.changed(kOld).empty());
}

TEST(LightRays, RaysStopAtTheFrameEdge) {
    // End points and rectangles beyond the frame: rays are drawn as far as the edge and no
    // further, never wrapping into the next row.
    const std::vector<uint32_t> source = Uniform(100);
    {
        GuardedFrame dest(kOld);
        TLightRays rays;
        rays.CastRay(source.data(), dest.frame(), 300, 0, 1000, 0);
        EXPECT_EQ(dest.changed(kOld).size(), 20u);
        EXPECT_EQ(dest.at(319, 0) & 0xFF, 131u); // 20th pixel: 100 + (2000 >> 6)
        EXPECT_TRUE(dest.guardsHold(kOld));
    }
    {
        GuardedFrame dest(kOld);
        TLightRays rays;
        rays.CastRay(source.data(), dest.frame(), 10, 10, INT_MIN, INT_MAX);
        EXPECT_FALSE(dest.changed(kOld).empty());
        EXPECT_TRUE(dest.guardsHold(kOld));
    }
    {
        GuardedFrame dest(kOld);
        TLightRays rays;
        rays.left = -50;
        rays.top = -20;
        rays.right = 400;
        rays.bottom = 300;
        rays.CastAllRays(source.data(), dest.frame(), 100, 100);
        EXPECT_TRUE(dest.guardsHold(kOld));
        EXPECT_EQ(dest.at(100, 100) & 0xFF, 101u);
    }
}

} // namespace

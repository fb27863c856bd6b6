// MulDiv, which every timer reading goes through: a 64-bit product, rounded to nearest with
// halves away from zero, and -1 for a zero divisor or a result that does not fit.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/clock.h"

namespace {

struct MulDivCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndAnswersMinusOneWhenItCannot) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const MulDivCase cases[] = {
        {1500, 1000, 1000000, 2}, // 1.5 rounds up
        {1499, 1000, 1000000, 1}, // 1.499 rounds down
        {-3, 1, 2, -2},           // -1.5 rounds away from zero
        {3, 1, -2, -2},
        {-3, -1, -2, -2},
        {-1, 1, 3, 0},
        {8, 96, 72, 11}, // 10.67: a font of 8 points at 96 dots per inch
        {256, 2000, 4000, 128},
        {256, 6000, 4000, 384},
        {kMax, 2, 2, kMax}, // the product needs 64 bits
        {kMin, 1, 1, kMin},
        {kMin, 1, -1, -1}, // +2^31 does not fit
        {kMax, kMax, 1, -1},
        {5, 7, 0, -1}, // no divisor
        {0, 0, 0, -1},
        {0, 123, 7, 0},
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

} // namespace

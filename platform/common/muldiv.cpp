/*
 * Computes a*b/c in 64 bits, rounded to the nearest value with halves away from zero, and answers
 * -1 when c is zero or the result does not fit in int32.
 */
#include <cstdint>
#include <limits>

#include "platform/clock.h"

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Round to nearest, halves away from zero: work on magnitudes, then restore the sign.
    const bool negative = (product < 0) != (c < 0);
    // Negating through unsigned avoids overflow at INT64_MIN.
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor =
        c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : static_cast<std::uint64_t>(c);
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (negative) {
        // A negative result may reach -2^31, one past INT32_MAX in magnitude. Example: MulDiv(7,
        // -1, 2) gives magnitude 7, then (7+1)/2 = 4, so the result is -4.
        if (quotient > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return -1;
        return static_cast<std::int32_t>(0 - static_cast<std::int64_t>(quotient));
    }
    if (quotient > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return -1;
    return static_cast<std::int32_t>(quotient);
}

#include "fx/wobble.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Above 255 the level brightens and only the top can be passed; below it darkens and only the
// bottom: one clamp covers both. Computed in 64 bits so that no level can overflow.
std::uint32_t AdjustLevel(std::uint32_t channel, std::int64_t delta) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(channel) + delta, 0, 255));
}

// A shift of a whole row or more leaves nothing of the channel in the row, as a shift of
// exactly one row does.
std::int32_t ClampShift(std::int32_t shift) {
    return std::clamp(shift, -kWidth, kWidth);
}

} // namespace

TWobble::TWobble() : redShift(nullptr), greenShift(nullptr), blueShift(nullptr), level(0) {
    AllocateTables();
    level = 255;
}

TWobble::~TWobble() {
    std::free(redShift);
    std::free(greenShift);
    std::free(blueShift);
}

void TWobble::AllocateTables() {
    std::free(redShift);
    std::free(greenShift);
    std::free(blueShift);
    // Zero-filled so that an Apply before the first fill reads defined shifts.
    redShift = static_cast<std::int32_t*>(std::calloc(kHeight, sizeof(std::int32_t)));
    greenShift = static_cast<std::int32_t*>(std::calloc(kHeight, sizeof(std::int32_t)));
    blueShift = static_cast<std::int32_t*>(std::calloc(kHeight, sizeof(std::int32_t)));
    if (redShift == nullptr || greenShift == nullptr || blueShift == nullptr) {
        // All or nothing: callers test one pointer.
        std::free(redShift);
        std::free(greenShift);
        std::free(blueShift);
        redShift = greenShift = blueShift = nullptr;
    }
    level = 255;
}

void TWobble::ReleaseTables() {
    std::free(redShift);
    std::free(greenShift);
    std::free(blueShift);
    redShift = greenShift = blueShift = nullptr;
    level = 0;
}

void TWobble::Apply(const std::uint32_t* source, std::uint32_t* dest) {
    // A channel at column c comes from source column c + shift when that lies in 1..319 and is
    // 0 otherwise: source column 0 never contributes, so column 0 of an unshifted channel stays
    // black, a quirk the effect has always shown. Rather than test every column, each row is
    // copied into the middle of a black strip three rows wide, with its column 0 left black:
    // read at c + shift (shifts clamped to a row either way) the strip gives exactly that.
    std::uint32_t strip[3 * kWidth] = {};
    std::uint32_t* const middle = strip + kWidth;

    // The level's change of every channel value, looked up per pixel when there is one.
    const std::int64_t delta = static_cast<std::int64_t>(level) - 255;
    std::uint8_t adjusted[256];
    for (std::uint32_t v = 0; v < 256; ++v)
        adjusted[v] = static_cast<std::uint8_t>(AdjustLevel(v, delta));

    const bool tables = redShift != nullptr && greenShift != nullptr && blueShift != nullptr;
    for (int row = 0; row < kHeight; ++row) {
        std::memcpy(middle + 1, source + row * kWidth + 1, (kWidth - 1) * sizeof(std::uint32_t));
        const std::uint32_t* red = middle + (tables ? ClampShift(redShift[row]) : 0);
        const std::uint32_t* green = middle + (tables ? ClampShift(greenShift[row]) : 0);
        const std::uint32_t* blue = middle + (tables ? ClampShift(blueShift[row]) : 0);
        std::uint32_t* destRow = dest + row * kWidth;
        if (delta == 0) {
            // Level 255, as throughout the game: the channels as they are (a loop the compiler
            // turns into vector code).
            for (int column = 0; column < kWidth; ++column)
                destRow[column] = (red[column] & 0xFF0000u) | (green[column] & 0x00FF00u) |
                                  (blue[column] & 0x0000FFu);
        } else {
            for (int column = 0; column < kWidth; ++column)
                destRow[column] =
                    static_cast<std::uint32_t>(adjusted[(red[column] >> 16) & 0xFF]) << 16 |
                    static_cast<std::uint32_t>(adjusted[(green[column] >> 8) & 0xFF]) << 8 |
                    adjusted[blue[column] & 0xFF];
        }
    }
}

#include "fx/wobble.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The columns c of a row whose shifted column c + shift lies in 1..319, as [first, last].
// Source column 0 never contributes: column 0 of an unshifted channel stays black, a quirk
// the effect has always shown. Computed in 64 bits so that no shift can overflow.
struct ColumnRange {
    std::int64_t first;
    std::int64_t last;
};

ColumnRange ValidColumns(std::int32_t shift) {
    return {std::max<std::int64_t>(0, 1 - static_cast<std::int64_t>(shift)),
            std::min<std::int64_t>(kWidth - 1, kWidth - 1 - static_cast<std::int64_t>(shift))};
}

std::uint32_t AdjustLevel(std::uint32_t channel, std::int64_t delta) {
    // Above 255 the level brightens and only the top can be passed; below it darkens and
    // only the bottom: one clamp covers both.
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(channel) + delta, 0, 255));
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
    const std::int64_t delta = static_cast<std::int64_t>(level) - 255;
    const bool tables = redShift != nullptr && greenShift != nullptr && blueShift != nullptr;
    for (int row = 0; row < kHeight; ++row) {
        const std::int32_t redOffset = tables ? redShift[row] : 0;
        const std::int32_t greenOffset = tables ? greenShift[row] : 0;
        const std::int32_t blueOffset = tables ? blueShift[row] : 0;
        const ColumnRange redColumns = ValidColumns(redOffset);
        const ColumnRange greenColumns = ValidColumns(greenOffset);
        const ColumnRange blueColumns = ValidColumns(blueOffset);
        const std::uint32_t* sourceRow = source + row * kWidth;
        std::uint32_t* destRow = dest + row * kWidth;
        for (int column = 0; column < kWidth; ++column) {
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            if (column >= redColumns.first && column <= redColumns.last)
                red = (sourceRow[column + redOffset] >> 16) & 0xFF;
            if (column >= greenColumns.first && column <= greenColumns.last)
                green = (sourceRow[column + greenOffset] >> 8) & 0xFF;
            if (column >= blueColumns.first && column <= blueColumns.last)
                blue = sourceRow[column + blueOffset] & 0xFF;
            destRow[column] = (AdjustLevel(red, delta) << 16) | (AdjustLevel(green, delta) << 8) |
                              AdjustLevel(blue, delta);
        }
    }
}

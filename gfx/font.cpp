#include "gfx/font.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace {

constexpr int kBoldWeight = 700;
constexpr int kPointsPerInch = 72;

// The character count of a terminated string, as the text service takes it.
int TextLength(const char* text) {
    return static_cast<int>(std::min<std::size_t>(std::strlen(text), INT_MAX));
}

} // namespace

TFont::TFont(TDisplay* display, const char* faceName, std::int32_t pointSize, std::int32_t bold,
             std::int32_t italic, std::int32_t underline)
    : display(display), scratch(nullptr), faceName{}, pointSize(pointSize), bold(bold),
      italic(italic), underline(underline), font(nullptr) {
    // A longer name is cut at 255 characters; the terminator always fits.
    if (faceName != nullptr)
        std::strncpy(this->faceName, faceName, sizeof this->faceName - 1);
    // A negative height asks for the character (em) height: points to pixels on the screen.
    const int height = -MulDiv(pointSize, ScreenDotsPerInch(), kPointsPerInch);
    font =
        CreatePlatformFont(this->faceName, height, bold != 0 ? kBoldWeight : 0, italic, underline);
}

TFont::~TFont() {
    if (font != nullptr)
        DeletePlatformFont(font);
    std::free(scratch);
}

std::int32_t TFont::TextWidth(const char* text) {
    int width = 0;
    int height = 0;
    if (text == nullptr || !MeasurePlatformText(font, text, TextLength(text), &width, &height))
        return -1;
    return width;
}

std::int32_t TFont::TextHeight(const char* text) {
    int width = 0;
    int height = 0;
    if (text == nullptr || !MeasurePlatformText(font, text, TextLength(text), &width, &height))
        return -1;
    return height;
}

void TFont::DrawString(std::uint32_t* dest, std::int32_t destPitch, std::int32_t destHeight,
                       const char* text, std::int32_t x, std::int32_t y) {
    const std::int32_t textWidth = TextWidth(text);
    const std::int32_t textHeight = TextHeight(text);
    if (textWidth < 0 || textHeight < 0)
        return;

    // The smallest even width above the text's, and two rows more than its height: the text
    // service draws from (1, 2), so the top two rows stay black, and so does the left column
    // unless a first glyph leans left of its cell.
    const std::int64_t width = (static_cast<std::int64_t>(textWidth) | 1) + 1;
    const std::int64_t height = static_cast<std::int64_t>(textHeight) + 2;
    if (width > INT_MAX || height > INT_MAX ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
            SIZE_MAX / sizeof(std::uint32_t))
        return;

    // Zero-filled: black, the transparent colour.
    scratch = static_cast<std::uint32_t*>(std::calloc(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), sizeof(std::uint32_t)));
    if (scratch == nullptr)
        return;

    if (RenderPlatformText(font, text, TextLength(text), scratch, static_cast<int>(width),
                           static_cast<int>(height))) {
        // Only the part of the scratch rectangle that lies inside the destination is copied.
        const std::int64_t firstRow = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
        const std::int64_t endRow =
            std::min<std::int64_t>(height, static_cast<std::int64_t>(destHeight) - y);
        const std::int64_t firstColumn = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
        const std::int64_t endColumn =
            std::min<std::int64_t>(width, static_cast<std::int64_t>(destPitch) - x);
        if (dest != nullptr) {
            for (std::int64_t row = firstRow; row < endRow; ++row) {
                const std::uint32_t* from = scratch + row * width;
                const std::int64_t destRow = (y + row) * static_cast<std::int64_t>(destPitch) + x;
                for (std::int64_t column = firstColumn; column < endColumn; ++column) {
                    if (from[column] != 0)
                        dest[destRow + column] = from[column];
                }
            }
        }
    }
    // A failed render leaves the destination as it was.
    std::free(scratch);
    scratch = nullptr;
}

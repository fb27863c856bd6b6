// The text service's drawing, from baked tables: the same steps as the FreeType service
// (advances summed, each glyph plotted at the pen with the brighter value kept where glyphs
// overlap, the underline last), so that both give the same pixels.

#include "platform/common/text_baked.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/windows.h"

// A created font: a pointer into the static kBakedFaces table, which the font does not own, and
// the underline flag. Underline plays no part in matching a request, so any baked face can be
// drawn underlined.
struct BakedFont {
    const BakedFace* face;
    bool underline;
};

namespace {

// The same origin as text_freetype.cpp uses, which keeps the two services' pixels in the same
// place.
constexpr int kOriginX = 1; // the text cell's top-left corner in the caller's buffer
constexpr int kOriginY = 2;

// Built on first use. It owns every live font, and the handle handed out is the raw pointer held
// here.
std::vector<std::unique_ptr<BakedFont>>& Fonts() {
    static std::vector<std::unique_ptr<BakedFont>> fonts;
    return fonts;
}

// Only fonts made here and not deleted are used; anything else is refused.
const BakedFont* LiveFont(BakedFontHandle font) {
    // A linear search of the live list. A deleted handle is no longer in the list, so measuring or
    // rendering with it returns false instead of reading the freed font.
    if (font == nullptr)
        return nullptr;
    for (const std::unique_ptr<BakedFont>& live : Fonts())
        if (live.get() == font)
            return live.get();
    return nullptr;
}

// Compares byte by byte. The cast to unsigned char keeps negative chars out of tolower. The
// strings are equal only if both end together, so "arial" against "Arial Black" is false.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Skips zero coverage and pixels outside the buffer. Every pixel written is grey, with all three
// channels equal, so the low byte alone tells its level. Where glyphs overlap, the brighter level
// is kept.
void Plot(std::uint32_t* buffer, int bufferWidth, int bufferHeight, int x, int y,
          std::uint8_t coverage) {
    if (coverage == 0 || x < 0 || y < 0 || x >= bufferWidth || y >= bufferHeight)
        return;
    std::uint32_t& pixel = buffer[static_cast<std::size_t>(y) * bufferWidth + x];
    const std::uint32_t level = coverage;
    if ((pixel & 0xFF) < level)
        pixel = level << 16 | level << 8 | level;
}

} // namespace

// Takes the first baked request that matches the height, the weight, italic (reduced to 0 or 1)
// and the face name. Each call pushes a new BakedFont, so two identical requests get two distinct
// handles, and each must be deleted on its own.
BakedFontHandle BakedCreateFont(const char* face, int height, int weight, int italic,
                                int underline) {
    const char* requested = face != nullptr ? face : "";
    for (int i = 0; i < kBakedRequestCount; ++i) {
        const BakedRequest& request = kBakedRequests[i];
        if (request.height != height || request.weight != weight ||
            request.italic != (italic != 0 ? 1 : 0) || !EqualsIgnoringCase(request.face, requested))
            continue;
        if (request.faceIndex < 0 || request.faceIndex >= kBakedFaceCount)
            return nullptr;
        Fonts().push_back(std::make_unique<BakedFont>(
            BakedFont{&kBakedFaces[request.faceIndex], underline != 0}));
        return Fonts().back().get();
    }
    return nullptr;
}

// Destroys the matching entry. A null or unknown handle matches nothing and changes nothing.
void BakedDeleteFont(BakedFontHandle font) {
    std::erase_if(Fonts(),
                  [font](const std::unique_ptr<BakedFont>& live) { return live.get() == font; });
}

// The width sums the advances, indexed by the raw byte. The height is ascent plus descent whatever
// the text. A length of 0 gives a width of 0, even with null text.
bool BakedMeasureText(BakedFontHandle handle, const char* text, int length, int* width,
                      int* height) {
    const BakedFont* font = LiveFont(handle);
    if (font == nullptr || length < 0 || (text == nullptr && length > 0))
        return false;
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += font->face->advances[static_cast<unsigned char>(text[i])];
    if (width != nullptr)
        *width = sum;
    if (height != nullptr)
        *height = font->face->ascent + font->face->descent;
    return true;
}

bool BakedRenderText(BakedFontHandle handle, const char* text, int length, std::uint32_t* buffer,
                     int bufferWidth, int bufferHeight) {
    const BakedFont* font = LiveFont(handle);
    if (font == nullptr || buffer == nullptr || bufferWidth <= 0 || bufferHeight <= 0 ||
        length < 0 || (text == nullptr && length > 0))
        return false;
    // Smoothing is read on every call, so it chooses between the bi-level and grey pictures at
    // draw time.
    std::uint32_t smoothing = 0;
    const bool grey = GetFontSmoothing(&smoothing) && smoothing != 0;
    const BakedFace& face = *font->face;

    // Clears the buffer to black first, so Plot's brighter-wins test starts from 0.
    std::fill_n(buffer, static_cast<std::size_t>(bufferWidth) * bufferHeight, 0u);
    // With an ascent of 10, the baseline is row 12.
    const int baseline = kOriginY + face.ascent;
    int pen = kOriginX;
    for (int i = 0; i < length; ++i) {
        const unsigned char character = static_cast<unsigned char>(text[i]);
        const BakedGlyph& glyph = face.pictures[grey ? 1 : 0][character];
        // The glyph holds an offset into the shared coverage table, not a pointer of its own.
        const std::uint8_t* coverage = kBakedCoverage + glyph.coverage;
        const int left = pen + glyph.left;
        const int top = baseline - glyph.top;
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                Plot(buffer, bufferWidth, bufferHeight, left + x, top + y,
                     coverage[static_cast<std::size_t>(y) * glyph.width + x]);
        // The pen moves by the advance, not the picture's width, so a glyph that overhangs can
        // overlap its neighbour.
        pen += face.advances[character];
    }
    // Only drawn when the pen moved. It spans the measured width: with a width of 121, x runs from
    // 1 to 121, over underlineThickness rows starting underlineOffset below the baseline.
    if (font->underline && pen > kOriginX) {
        const int first = baseline + face.underlineOffset;
        for (int y = first; y < first + face.underlineThickness; ++y)
            for (int x = kOriginX; x < pen; ++x)
                Plot(buffer, bufferWidth, bufferHeight, x, y, 255);
    }
    return true;
}

const char* BakedFontFamily(BakedFontHandle handle) {
    const BakedFont* font = LiveFont(handle);
    // Never null, so a caller can print the result directly.
    return font != nullptr ? font->face->family : "";
}

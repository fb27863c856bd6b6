// The text service of both backends: fontconfig finds the face, FreeType measures and renders.
//
// Metrics are those of bi-level text, which the game's layout was made with:
// - Advances are those of the glyph fully hinted for monochrome output (FT_LOAD_TARGET_MONO
//   runs the face's bytecode in both directions, as bi-level rasterisers do), each a whole
//   number of pixels; kerning is not applied. The lighter hinting modes keep fractional
//   outline widths and make "Loading, Please wait..." in Liberation Sans Bold at an 11-pixel
//   em 118 pixels wide instead of the 121 the loading screen is laid out for.
// - The height is the size's ascent plus descent, which FreeType rounds outward to whole
//   pixels: 10 + 3 = 13 for that font.
// Smoothing changes only how the hinted outlines are filled (bi-level, or grey levels at the
// edges); outlines and advances are the same, so a string measures and lays out alike with
// smoothing on or off.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "platform/common/text_freetype.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace {

constexpr int kOriginX = 1; // the text cell's top-left corner in the caller's buffer
constexpr int kOriginY = 2;
constexpr int kDefaultEmPixels = 16; // a height of 0 asks for the default size
constexpr long kMaxEmPixels = 1024;
constexpr int kBoldWeight = 700;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// One glyph's picture: coverage 0..255 per pixel, placed relative to the pen on the baseline.
struct GlyphImage {
    int left;
    int top;
    int width;
    int rows;
    std::vector<std::uint8_t> coverage;
};

struct CachedGlyph {
    std::optional<int> advance;          // whole pixels
    std::optional<GlyphImage> images[2]; // [0] bi-level, [1] grey levels
};

} // namespace

struct PlatformFont {
    FacePtr face;
    std::string family;
    int ascent;
    int descent;
    bool underline;
    bool emboldened; // bold asked for from a face that has none: made heavier by FreeType
    bool slanted;    // italic asked for from an upright face: sheared by FreeType
    std::array<CachedGlyph, 256> glyphs;
};

namespace {

// Everything the service holds for the process. Fonts are declared after the library so that
// they are closed before it.
struct TextService {
    LibraryPtr library;
    ConfigPtr config;
    bool started = false;
    bool warnedAboutArial = false;
    std::vector<std::unique_ptr<PlatformFont>> fonts;
};

TextService& Service() {
    static TextService service;
    if (!service.started) {
        service.started = true;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0)
            service.library.reset(library);
        service.config.reset(FcInitLoadConfigAndFonts());
    }
    return service;
}

// Only fonts this service made and has not deleted are used; anything else is refused.
PlatformFont* LiveFont(FontHandle font) {
    if (font == nullptr)
        return nullptr;
    for (const std::unique_ptr<PlatformFont>& live : Service().fonts)
        if (live.get() == font)
            return live.get();
    return nullptr;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The faces that share Arial's advance widths, so that text lays out as the game expects.
bool MetricCompatibleWithArial(const std::string& family) {
    for (const char* name : {"Arial", "Liberation Sans", "Arimo"})
        if (EqualsIgnoringCase(family.c_str(), name))
            return true;
    return false;
}

// The em size in pixels asked for by a font height: negative is the em itself, positive the
// whole cell (ascent + descent), 0 the default.
// Kept to a sane range so that an absurd height cannot ask for giant glyph pictures.
int EmPixels(FT_Face face, int height) {
    double em = kDefaultEmPixels;
    if (height < 0) {
        em = -static_cast<double>(height);
    } else if (height > 0) {
        const int cellUnits = face->ascender - face->descender;
        em = FT_IS_SCALABLE(face) && cellUnits > 0
                 ? static_cast<double>(height) * face->units_per_EM / cellUnits
                 : height;
    }
    return static_cast<int>(std::clamp(std::lround(em), 1L, kMaxEmPixels));
}

// Loads the hinted glyph of one character (the bytes are Latin-1 characters), with the
// synthetic bold or slant the font needs.
bool LoadGlyph(const PlatformFont& font, unsigned char character) {
    FT_Face face = font.face.get();
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_TARGET_MONO) != 0)
        return false;
    if (font.slanted)
        FT_GlyphSlot_Oblique(face->glyph);
    if (font.emboldened)
        FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

int GlyphAdvance(PlatformFont& font, unsigned char character) {
    CachedGlyph& cached = font.glyphs[character];
    if (!cached.advance) {
        int advance = 0;
        if (LoadGlyph(font, character))
            advance = static_cast<int>((font.face->glyph->advance.x + 32) >> 6);
        cached.advance = advance;
    }
    return *cached.advance;
}

const GlyphImage& GlyphPicture(PlatformFont& font, unsigned char character, bool grey) {
    std::optional<GlyphImage>& cached = font.glyphs[character].images[grey ? 1 : 0];
    if (cached)
        return *cached;
    GlyphImage image{0, 0, 0, 0, {}};
    FT_Face face = font.face.get();
    if (LoadGlyph(font, character) &&
        FT_Render_Glyph(face->glyph, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if (mono || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            image.left = face->glyph->bitmap_left;
            image.top = face->glyph->bitmap_top;
            image.width = static_cast<int>(bitmap.width);
            image.rows = static_cast<int>(bitmap.rows);
            image.coverage.assign(static_cast<std::size_t>(image.width) * image.rows, 0);
            const int levels = std::max(2, static_cast<int>(bitmap.num_grays));
            for (int y = 0; y < image.rows; ++y) {
                const unsigned char* row =
                    bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                for (int x = 0; x < image.width; ++x) {
                    std::uint8_t value;
                    if (mono)
                        value = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
                    else
                        value = static_cast<std::uint8_t>(row[x] * 255 / (levels - 1));
                    image.coverage[static_cast<std::size_t>(y) * image.width + x] = value;
                }
            }
        }
    }
    cached = std::move(image);
    return *cached;
}

// Plots one pixel of coverage as a grey level (full coverage is white, 0xFFFFFF) into the
// black buffer; where glyphs overlap the brighter value stays.
void Plot(std::uint32_t* buffer, int bufferWidth, int bufferHeight, int x, int y,
          std::uint8_t coverage) {
    if (coverage == 0 || x < 0 || y < 0 || x >= bufferWidth || y >= bufferHeight)
        return;
    std::uint32_t& pixel = buffer[static_cast<std::size_t>(y) * bufferWidth + x];
    const std::uint32_t level = coverage;
    if ((pixel & 0xFF) < level)
        pixel = level << 16 | level << 8 | level;
}

// Where an underline goes: its top row below the baseline and its thickness, pixels.
void UnderlineMetrics(const PlatformFont& font, int* offset, int* thickness) {
    FT_Face face = font.face.get();
    const double scale = face->size->metrics.y_scale / 65536.0 / 64.0;
    *offset = static_cast<int>(std::lround(-face->underline_position * scale));
    *thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
}

} // namespace

int ScreenDotsPerInch() {
    return 96;
}

FontHandle CreatePlatformFont(const char* face, int height, int weight, int italic, int underline) {
    TextService& service = Service();
    if (service.library == nullptr || service.config == nullptr)
        return nullptr;
    const char* requested = face != nullptr ? face : "";

    // The name is added as a family, not parsed as a pattern: ':' or '-' in a face name are
    // part of the name.
    PatternPtr pattern(FcPatternCreate());
    if (pattern == nullptr)
        return nullptr;
    if (requested[0] != '\0')
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(requested));
    if (weight == kBoldWeight)
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    else if (weight > 0)
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    if (italic != 0)
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(service.config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(service.config.get(), pattern.get(), &result));
    if (match == nullptr)
        return nullptr;

    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    FcPatternGetString(match.get(), FC_FAMILY, 0, &family);

    FT_Face rawFace = nullptr;
    if (FT_New_Face(service.library.get(), reinterpret_cast<const char*>(file), index, &rawFace) !=
        0)
        return nullptr;
    auto font = std::make_unique<PlatformFont>();
    font->face.reset(rawFace);
    font->family = family != nullptr ? reinterpret_cast<const char*>(family) : "";
    font->underline = underline != 0;
    FcBool embolden = FcFalse;
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
    font->emboldened = embolden != FcFalse;
    font->slanted = italic != 0 && (rawFace->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    if (FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(EmPixels(rawFace, height))) != 0)
        return nullptr;
    const FT_Size_Metrics& metrics = rawFace->size->metrics;
    font->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    font->descent = static_cast<int>((-metrics.descender + 63) >> 6);

    if (EqualsIgnoringCase(requested, "Arial") && !MetricCompatibleWithArial(font->family) &&
        !service.warnedAboutArial) {
        service.warnedAboutArial = true;
        std::fprintf(stderr,
                     "vrok: font \"Arial\" resolved to \"%s\", which is not metric-compatible: "
                     "text will not lay out as intended (install Liberation Sans, package "
                     "fonts-liberation)\n",
                     font->family.c_str());
    }
    service.fonts.push_back(std::move(font));
    return service.fonts.back().get();
}

void DeletePlatformFont(FontHandle font) {
    std::erase_if(Service().fonts,
                  [font](const std::unique_ptr<PlatformFont>& live) { return live.get() == font; });
}

bool MeasurePlatformText(FontHandle handle, const char* text, int length, int* width, int* height) {
    PlatformFont* font = LiveFont(handle);
    if (font == nullptr || length < 0 || (text == nullptr && length > 0))
        return false;
    int sum = 0;
    for (int i = 0; i < length; ++i)
        sum += GlyphAdvance(*font, static_cast<unsigned char>(text[i]));
    if (width != nullptr)
        *width = sum;
    if (height != nullptr)
        *height = font->ascent + font->descent;
    return true;
}

bool RenderPlatformText(FontHandle handle, const char* text, int length, std::uint32_t* buffer,
                        int bufferWidth, int bufferHeight) {
    PlatformFont* font = LiveFont(handle);
    if (font == nullptr || buffer == nullptr || bufferWidth <= 0 || bufferHeight <= 0 ||
        length < 0 || (text == nullptr && length > 0))
        return false;
    std::uint32_t smoothing = 0;
    const bool grey = GetFontSmoothing(&smoothing) && smoothing != 0;

    std::fill_n(buffer, static_cast<std::size_t>(bufferWidth) * bufferHeight, 0u);
    const int baseline = kOriginY + font->ascent;
    int pen = kOriginX;
    for (int i = 0; i < length; ++i) {
        const unsigned char character = static_cast<unsigned char>(text[i]);
        const GlyphImage& image = GlyphPicture(*font, character, grey);
        const int left = pen + image.left;
        const int top = baseline - image.top;
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.width; ++x)
                Plot(buffer, bufferWidth, bufferHeight, left + x, top + y,
                     image.coverage[static_cast<std::size_t>(y) * image.width + x]);
        pen += GlyphAdvance(*font, character);
    }
    if (font->underline && pen > kOriginX) {
        int offset = 0;
        int thickness = 0;
        UnderlineMetrics(*font, &offset, &thickness);
        for (int y = baseline + offset; y < baseline + offset + thickness; ++y)
            for (int x = kOriginX; x < pen; ++x)
                Plot(buffer, bufferWidth, bufferHeight, x, y, 255);
    }
    return true;
}

const char* PlatformFontFamily(FontHandle handle) {
    const PlatformFont* font = LiveFont(handle);
    return font != nullptr ? font->family.c_str() : "";
}

bool FreeTypeMetrics(FontHandle handle, FreeTypeFontMetrics* metrics) {
    const PlatformFont* font = LiveFont(handle);
    if (font == nullptr || metrics == nullptr)
        return false;
    metrics->ascent = font->ascent;
    metrics->descent = font->descent;
    UnderlineMetrics(*font, &metrics->underlineOffset, &metrics->underlineThickness);
    return true;
}

int FreeTypeAdvance(FontHandle handle, unsigned char character) {
    PlatformFont* font = LiveFont(handle);
    return font != nullptr ? GlyphAdvance(*font, character) : 0;
}

bool FreeTypeGlyphPicture(FontHandle handle, unsigned char character, bool grey,
                          FreeTypeGlyph* glyph) {
    PlatformFont* font = LiveFont(handle);
    if (font == nullptr || glyph == nullptr)
        return false;
    const GlyphImage& image = GlyphPicture(*font, character, grey);
    *glyph = {image.left, image.top, image.width, image.rows, image.coverage};
    return true;
}

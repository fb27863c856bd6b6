#pragma once
// Text drawn from tables baked at build time: for every font the program asks for, the face
// the FreeType service resolved it to, its metrics, and the picture of each of the 256
// characters, bi-level and in grey levels. Strings measure and render exactly as the FreeType
// service draws them (glyph by glyph, no kerning, origin (1, 2)), without FreeType or
// fontconfig. A text service that has neither forwards platform/text.h to these functions.
// The tables are written by vrok-bake-fonts.

#include <cstdint>

constexpr int kBakedCharacters = 256; // the text is Latin-1 bytes

// One character's picture: `width` × `rows` coverage bytes (0..255) at `coverage` in
// kBakedCoverage, placed `left` pixels right of the pen and `top` rows above the baseline.
struct BakedGlyph {
    std::int16_t left;
    std::int16_t top;
    std::uint16_t width;
    std::uint16_t rows;
    std::uint32_t coverage;
};

// One face at one size, as the FreeType service had it.
struct BakedFace {
    const char* family;
    int ascent; // whole pixels
    int descent;
    int underlineOffset; // top row of an underline below the baseline, pixels
    int underlineThickness;
    const std::int16_t* advances;  // kBakedCharacters whole-pixel advances
    const BakedGlyph* pictures[2]; // kBakedCharacters each: [0] bi-level, [1] grey levels
};

// A font as the program asks for it (see platform/text.h), and the face it got.
struct BakedRequest {
    const char* face;
    int height;
    int weight;
    int italic; // 0 or 1
    int faceIndex;
};

extern const BakedFace kBakedFaces[];
extern const int kBakedFaceCount;
extern const BakedRequest kBakedRequests[];
extern const int kBakedRequestCount;
extern const std::uint8_t kBakedCoverage[];

struct BakedFont;
using BakedFontHandle = BakedFont*;

// The font baked for this request (the face name compared without regard to case); null
// when it was not baked, as when no face can be had.
BakedFontHandle BakedCreateFont(const char* face, int height, int weight, int italic,
                                int underline);
void BakedDeleteFont(BakedFontHandle font);
// The sum of the advances of `length` characters, and ascent plus descent. False when the
// font is null or not one of ours.
bool BakedMeasureText(BakedFontHandle font, const char* text, int length, int* width, int* height);
// White on black into `buffer` (bufferWidth × bufferHeight words, 0x00RRGGBB), the first
// character cell's top-left corner at (1, 2); pure white while font smoothing is off, grey
// levels while it is on.
bool BakedRenderText(BakedFontHandle font, const char* text, int length, std::uint32_t* buffer,
                     int bufferWidth, int bufferHeight);
// The family the face name resolved to; "" for a font that is not ours.
const char* BakedFontFamily(BakedFontHandle font);

#pragma once
// What the FreeType text service holds for a font, for a tool that records it: the font baker
// writes these into tables that a service without FreeType draws from. Only the files of
// platform/ and tools/ see this header.

#include <cstdint>
#include <vector>

#include "platform/text.h"

struct FreeTypeFontMetrics {
    int ascent; // whole pixels above the baseline
    int descent;
    int underlineOffset; // top row of an underline, pixels below the baseline
    int underlineThickness;
};

// One glyph's picture as the service draws it: coverage 0..255 per pixel, row by row,
// `left` pixels right of the pen and `top` rows above the baseline.
struct FreeTypeGlyph {
    int left;
    int top;
    int width;
    int rows;
    std::vector<std::uint8_t> coverage;
};

// False when the font is null or not one the service made.
bool FreeTypeMetrics(FontHandle font, FreeTypeFontMetrics* metrics);
// The whole-pixel advance of one character (a Latin-1 byte); 0 for a font it does not know.
int FreeTypeAdvance(FontHandle font, unsigned char character);
// The picture of one character, bi-level or in grey levels.
bool FreeTypeGlyphPicture(FontHandle font, unsigned char character, bool grey,
                          FreeTypeGlyph* glyph);

#pragma once
// Text: fonts found by face name, strings measured and rendered white on black.

#include <cstdint>

struct PlatformFont;
using FontHandle = PlatformFont*;

// Vertical dots per inch of the screen the text is measured for (96).
int ScreenDotsPerInch();

// A font of the named face. `height` < 0 asks for a character height of −height pixels
// (the em size); `weight` 700 is bold, 0 normal. Null when no face can be had at all.
FontHandle CreatePlatformFont(const char* face, int height, int weight, int italic, int underline);
void DeletePlatformFont(FontHandle font);

// The extent of `length` characters of `text`: the sum of the advances, and ascent plus
// descent. False when the font is null.
bool MeasurePlatformText(FontHandle font, const char* text, int length, int* width, int* height);

// Renders `length` characters of `text` in white on black with its origin (the top-left
// corner of the first character cell) at pixel (1, 2) of `buffer`, a top-down block of
// `bufferWidth` × `bufferHeight` 32-bit 0x00RRGGBB words. Pixels are pure white while font
// smoothing is off and grey levels while it is on; the rest is black. Nothing is drawn
// outside the buffer. False when nothing could be rendered (buffer untouched).
bool RenderPlatformText(FontHandle font, const char* text, int length, std::uint32_t* buffer,
                        int bufferWidth, int bufferHeight);

// The family the face name resolved to (for example "Liberation Sans" for "Arial").
const char* PlatformFontFamily(FontHandle font);

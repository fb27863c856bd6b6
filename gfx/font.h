#pragma once
// Text drawn into a software frame: the string is rendered white on black into a scratch
// buffer, and every non-black pixel of it is copied into the destination. Black is the
// transparent colour; nothing is blended.

#include <cstdint>

#include "platform/text.h"

class TDisplay;

class TFont {
  public:
    TDisplay* display;      // the display the text is drawn for; only held
    std::uint32_t* scratch; // the pixel buffer of the draw in progress; null outside a draw
    char faceName[256];     // typeface name, at most 255 characters
    std::int32_t pointSize;
    std::int32_t bold;
    std::int32_t italic;
    std::int32_t underline;
    FontHandle font; // null when no face could be had

    TFont(TDisplay* display, const char* faceName, std::int32_t pointSize, std::int32_t bold,
          std::int32_t italic, std::int32_t underline);
    ~TFont();

    // Width in pixels of `text` in this font; -1 when it cannot be measured.
    std::int32_t TextWidth(const char* text);
    // Height in pixels of `text` in this font; -1 when it cannot be measured.
    std::int32_t TextHeight(const char* text);
    // Draws `text` into `dest` (destPitch words per row, destHeight rows) with the scratch
    // buffer's top-left pixel at (x, y): the visible text starts one pixel right of x and two
    // below y. Whatever falls outside the destination is clipped.
    void DrawString(std::uint32_t* dest, std::int32_t destPitch, std::int32_t destHeight,
                    const char* text, std::int32_t x, std::int32_t y);
};

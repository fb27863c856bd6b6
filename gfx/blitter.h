#pragma once
// Colour-keyed copies of a rectangle of 32-bit pixels into a 320 × 240 frame (320 words per
// row). The game keeps every rectangle inside the frame; one that reaches past an edge is
// clipped there, so nothing is ever written outside the frame, and a rectangle inside gives
// exactly the pixels it always did.

#include <cstdint>

// Copies the width × height source block (rows top-down, width words each) with its top-left
// pixel at (x, y) of dest, skipping every source word equal to key (all 32 bits compared).
// Nothing is drawn when width or height is below 1.
void BlitSprite(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                uint32_t* dest, uint32_t key);

// The same, mirrored left to right: source column 0 lands at x + width - 1.
void BlitSpriteMirrored(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                        uint32_t* dest, uint32_t key);

// BlitSprite when asStored is non-zero, BlitSpriteMirrored when it is 0.
void DrawSprite(int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                uint32_t* dest, uint32_t key, int32_t asStored);

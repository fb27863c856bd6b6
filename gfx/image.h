#pragma once
// Pictures: TGA files (uncompressed true colour, 32 bits per pixel, bottom-left origin) decoded
// into top-down blocks of 0x00RRGGBB words, the frame buffer's own pixel format.

#include <cstddef>
#include <cstdint>

// A decoded picture. The record and its pixel block come from the C allocator; the record owns
// the block.
struct TImage {
    int32_t width;    // pixels per row
    int32_t height;   // rows
    int32_t bits;     // bits per pixel: always 32
    int32_t pitch;    // bytes per row of `pixels`: 4 × width
    uint32_t* pixels; // height rows of width words, top row first
};

// Decodes the TGA file in data[0, size). Null when the file is not of the one kind the game
// carries (see image.cpp), when it is shorter than its header promises, or when memory runs
// out; nothing is then left allocated. Bytes behind the pixel data are ignored.
TImage* DecodeImage(const unsigned char* data, size_t size);

// Decodes the RCDATA resource `id` of the program; null when there is no such resource or it
// cannot be decoded.
TImage* LoadImageResource(int id);

// Frees the pixel block (when there is one) and the record. Null is allowed.
void ReleaseImage(TImage* image);

// Loads like LoadImageResource and hands over only the pixel block, which the caller frees
// with free(). The caller must know the picture's size.
uint32_t* LoadImagePixels(int id);

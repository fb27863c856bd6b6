#include "gfx/image.h"

#include <cstdlib>
#include <cstring>

#include "platform/resources.h"

namespace {

constexpr size_t kHeaderSize = 18;
constexpr unsigned char kTrueColourUncompressed = 2;
constexpr unsigned char kOriginBits = 0x30; // descriptor: right-to-left (4), top-down (5)

// Only one kind of file is understood: no identification field, no colour map, uncompressed
// true colour, 32 bits per pixel, rows stored bottom-up and left to right. Anything else is
// refused rather than guessed at.
bool IsSupportedHeader(const unsigned char* header) {
    return header[0] == 0 && header[1] == 0 && header[2] == kTrueColourUncompressed &&
           header[16] == 32 && (header[17] & kOriginBits) == 0;
}

// The file stores rows bottom-up; the blitter wants them top-down. For an odd height the
// centre row stays where it is.
void FlipRows(uint32_t* pixels, int32_t width, int32_t height) {
    for (int32_t r = 0; r < height / 2; ++r) {
        uint32_t* top = pixels + static_cast<size_t>(r) * width;
        uint32_t* bottom = pixels + static_cast<size_t>(height - 1 - r) * width;
        for (int32_t c = 0; c < width; ++c) {
            const uint32_t word = top[c];
            top[c] = bottom[c];
            bottom[c] = word;
        }
    }
}

} // namespace

TImage* DecodeImage(const unsigned char* data, size_t size) {
    if (data == nullptr || size < kHeaderSize || !IsSupportedHeader(data))
        return nullptr;
    const int32_t width = data[12] + 256 * data[13];
    const int32_t height = data[14] + 256 * data[15];
    // An empty picture has nothing to draw and no sensible pixel block: refuse it.
    if (width == 0 || height == 0)
        return nullptr;
    // At most 65535 × 65535 × 4 bytes: fits in size_t on every 64-bit target, and the
    // comparison is against what the caller really handed over.
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (size - kHeaderSize < pixelBytes)
        return nullptr;

    TImage* image = static_cast<TImage*>(std::malloc(sizeof(TImage)));
    if (image == nullptr)
        return nullptr;
    image->width = width;
    image->height = height;
    image->bits = 32;
    image->pitch = 4 * width;
    image->pixels = static_cast<uint32_t*>(std::malloc(pixelBytes));
    if (image->pixels == nullptr) {
        std::free(image);
        return nullptr;
    }
    // Pixels are little-endian BGRA words, which on this machine read as 0xAARRGGBB.
    std::memcpy(image->pixels, data + kHeaderSize, pixelBytes);
    FlipRows(image->pixels, width, height);
    return image;
}

TImage* LoadImageResource(int id) {
    const ResourceBytes bytes = FindResourceBytes(id, RT_RCDATA);
    if (bytes.data == nullptr)
        return nullptr;
    return DecodeImage(bytes.data, bytes.size);
}

void ReleaseImage(TImage* image) {
    if (image == nullptr)
        return;
    std::free(image->pixels);
    std::free(image);
}

uint32_t* LoadImagePixels(int id) {
    TImage* image = LoadImageResource(id);
    if (image == nullptr)
        return nullptr;
    uint32_t* pixels = image->pixels;
    image->pixels = nullptr;
    ReleaseImage(image);
    return pixels;
}

// Feeds arbitrary bytes to the TGA decoder: it decodes exactly the files it understands,
// refuses the rest, never reads past the input, and a decoded picture is the file's rows
// turned top-down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The one kind of file the game carries: no identification field, no colour map,
    // uncompressed true colour, 32 bits, bottom-up rows, a non-empty size the data covers.
    // Exactly those decode; everything else is refused.
    bool understood = false;
    if (size >= 18) {
        const size_t width = data[12] + 256u * data[13];
        const size_t height = data[14] + 256u * data[15];
        understood = data[0] == 0 && data[1] == 0 && data[2] == 2 && data[16] == 32 &&
                     (data[17] & 0x30) == 0 && width > 0 && height > 0 &&
                     18 + 4 * width * height <= size;
    }
    TImage* image = DecodeImage(data, size);
    if ((image != nullptr) != understood)
        std::abort();
    if (image != nullptr) {
        const size_t width = static_cast<size_t>(image->width);
        const size_t height = static_cast<size_t>(image->height);
        if (image->width <= 0 || image->height <= 0 || image->bits != 32 ||
            image->pitch != 4 * image->width || 18 + 4 * width * height > size)
            std::abort();
        // Every word of the block is compared, so a block shorter than promised is caught.
        for (size_t r = 0; r < height; ++r) {
            if (std::memcmp(image->pixels + r * width, data + 18 + (height - 1 - r) * width * 4,
                            width * 4) != 0)
                std::abort();
        }
    }
    ReleaseImage(image);
    return 0;
}

// Feeds arbitrary bytes to the TGA decoder: it must refuse or decode without reading past the
// input, and a decoded picture must be the file's rows turned top-down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TImage* image = DecodeImage(data, size);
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

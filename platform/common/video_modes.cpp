/*
 * Turns a width, height, depth and pitch into the SurfaceDesc the game reads, both when modes are
 * listed and when a surface is locked. PixelFormatForDepth chooses the channel masks, DescribeMode
 * wraps them with the size fields, and DescribeLockedSurface rebuilds that description in the
 * caller's struct. A backend collects its modes with AddModeOnce and hands them to the game
 * through OfferModes.
 */
#include "platform/common/video_modes.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kPixelFormatRgb = 0x40;
}

// Every depth but 16, 8 included, gets the 8-bits-a-channel masks.
PixelFormat PixelFormatForDepth(int bitsPerPixel) {
    // Zero-initialised, so each field not set below reads as 0.
    PixelFormat format{};
    format.size = sizeof(PixelFormat);
    format.flags = kPixelFormatRgb;
    format.rgbBitCount = static_cast<std::uint32_t>(bitsPerPixel);
    if (bitsPerPixel == 16) {
        format.redMask = 0xF800;
        format.greenMask = 0x07E0;
        format.blueMask = 0x001F;
    } else {
        format.redMask = 0xFF0000;
        format.greenMask = 0x00FF00;
        format.blueMask = 0x0000FF;
    }
    return format;
}

SurfaceDesc DescribeMode(int width, int height, int bitsPerPixel, int pitch) {
    SurfaceDesc desc{};
    desc.size = sizeof(SurfaceDesc);
    // These flags mark which fields the game may read.
    desc.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.width = static_cast<std::uint32_t>(width);
    desc.height = static_cast<std::uint32_t>(height);
    desc.pitch = pitch;
    desc.pixelFormat = PixelFormatForDepth(bitsPerPixel);
    return desc;
}

void DescribeLockedSurface(SurfaceDesc* desc, int width, int height, int bitsPerPixel, int pitch,
                           void* pixels) {
    // Saved because the assignment below overwrites size with sizeof(SurfaceDesc).
    const std::uint32_t size = desc->size;
    *desc = DescribeMode(width, height, bitsPerPixel, pitch);
    desc->size = size;
    desc->flags |= DDSD_LPSURFACE;
    desc->surface = pixels;
}

bool IsModeSet(const VideoMode& mode) {
    // 640×480 at 8 bits counts as set; the all-zero default does not.
    return mode.width > 0 && mode.height > 0 && mode.bitsPerPixel >= 8;
}

void AddModeOnce(std::vector<VideoMode>& modes, const VideoMode& mode) {
    // A linear search using the defaulted ==. First-seen order is kept.
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        modes.push_back(mode);
}

HRESULT OfferModes(const std::vector<VideoMode>& modes, int (*pitchFor)(int, int),
                   DisplayModeCallback callback, void* context) {
    // Stops at the first answer other than DDENUMRET_OK. The result is DD_OK even when it stops
    // early or the list is empty.
    for (const VideoMode& mode : modes)
        if (callback(DescribeMode(mode.width, mode.height, mode.bitsPerPixel,
                                  pitchFor(mode.width, mode.bitsPerPixel)),
                     context) != DDENUMRET_OK)
            break;
    return DD_OK;
}

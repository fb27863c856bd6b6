#pragma once
// How both backends describe a display mode and its pixels (internal to platform/).

#include <vector>

#include "platform/video.h"

// The RGB layout of a depth: 5-6-5 at 16 bits, 8 bits a channel (blue lowest) at 24 and 32.
PixelFormat PixelFormatForDepth(int bitsPerPixel);

// A mode or a locked surface: its size, pitch and pixel format.
SurfaceDesc DescribeMode(int width, int height, int bitsPerPixel, int pitch);

// What a lock hands back: the mode's description with the surface's own pitch and pixels,
// keeping the size field the caller filled in.
void DescribeLockedSurface(SurfaceDesc* desc, int width, int height, int bitsPerPixel, int pitch,
                           void* pixels);

// A display mode. All zero: none set, the desktop keeps its own.
struct VideoMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const VideoMode&) const = default;
};

// A mode a surface can be made for: a positive size at a whole number of bytes a pixel.
bool IsModeSet(const VideoMode& mode);

// Adds `mode` to `modes` unless it is listed already.
void AddModeOnce(std::vector<VideoMode>& modes, const VideoMode& mode);

// Hands the modes, in order, to the game's callback until it asks to stop; `pitchFor` gives
// the backend's bytes a row for a width and depth.
HRESULT OfferModes(const std::vector<VideoMode>& modes, int (*pitchFor)(int, int),
                   DisplayModeCallback callback, void* context);

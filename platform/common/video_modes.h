#pragma once
// How both backends describe a display mode and its pixels (internal to platform/).

#include "platform/video.h"

// The RGB layout of a depth: 5-6-5 at 16 bits, 8 bits a channel (blue lowest) at 24 and 32.
PixelFormat PixelFormatForDepth(int bitsPerPixel);

// A mode or a locked surface: its size, pitch and pixel format.
SurfaceDesc DescribeMode(int width, int height, int bitsPerPixel, int pitch);

// What a lock hands back: the mode's description with the surface's own pitch and pixels,
// keeping the size field the caller filled in.
void DescribeLockedSurface(SurfaceDesc* desc, int width, int height, int bitsPerPixel, int pitch,
                           void* pixels);

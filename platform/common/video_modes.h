#pragma once
// How both backends describe a display mode and its pixels (internal to platform/).

#include "platform/video.h"

// The RGB layout of a depth: 5-6-5 at 16 bits, 8 bits a channel (blue lowest) at 24 and 32.
PixelFormat PixelFormatForDepth(int bitsPerPixel);

// A mode or a locked surface: its size, pitch and pixel format.
SurfaceDesc DescribeMode(int width, int height, int bitsPerPixel, int pitch);

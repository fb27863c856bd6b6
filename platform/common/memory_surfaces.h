#pragma once
// The flipping pair of surfaces kept as memory blocks in the display mode's own layout, for the
// backends that show a frame by copying the front block out (internal to platform/):
//   32 bits  the frame word as it is (blue in the lowest byte),
//   24 bits  bytes blue, green, red,
//   16 bits  5-6-5, as the game packs it.
// These files define the surface records and the surface calls of video.h; a backend keeps its
// own devices, gives each a MemoryScreen, and shows the front block when a flip is made.
//
// Surfaces are lost only when the mode they were made for is gone (the mode was changed or
// given back); Restore then makes them anew for the current mode. Misuse (unknown handles, a
// lock of a locked surface, a flip during a lock) answers a failure code and changes nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/owned_records.h"
#include "platform/common/video_modes.h"

// What a device holds for its surfaces.
struct MemoryScreen {
    VideoMode mode;                  // the display mode set; none: the desktop's own
    VideoSurface* primary = nullptr; // the device's one primary surface; null when none
};

// A primary surface holds the pair of memory blocks of its chain; its back buffer refers to
// it. The blocks swap roles on every flip; the handles keep theirs.
struct VideoSurface {
    VideoDevice* device = nullptr;   // the device that made it
    MemoryScreen* screen = nullptr;  // that device's screen
    VideoSurface* primary = nullptr; // the back buffer's primary; null on the primary itself
    VideoSurface* back = nullptr;    // the primary's back buffer; null when it has none
    VideoMode mode;                  // the mode the chain's memory was made for
    int pitch = 0;
    std::unique_ptr<std::uint8_t[]> memory[2];
    int frontIndex = 0;
    bool locked = false;
};

// The game's own size at every depth a memory surface can take: what such a backend offers
// first (it scales the picture to what it shows).
std::vector<VideoMode> GameSizeModes();
bool IsGameDepth(int bitsPerPixel);

// Bytes a row of a memory surface: whole pixels, padded to four bytes.
int MemorySurfacePitch(int width, int bitsPerPixel);

// Makes the primary surface, with its back buffer where asked, for the device that owns
// `screen` (null: an unknown device), cleared to black. The request is checked as
// CheckPrimarySurfaceRequest does; `exclusive`: the device holds the screen.
HRESULT CreateMemorySurfaces(VideoDevice* device, MemoryScreen* screen, bool exclusive,
                             const SurfaceDesc& desc, VideoSurface** surface);

// The flip's checks on the pair itself: DDERR_INVALIDPARAMS unless `primary` is a live
// primary with a back buffer, DDERR_GENERIC while either surface is locked. On DD_OK `*pair`
// is the primary; the backend then checks its device and whether the pair is lost.
HRESULT CheckMemoryFlip(VideoSurface* primary, VideoSurface** pair);

// The mode a primary's memory was made for is no longer its device's.
bool MemorySurfaceLost(const VideoSurface& primary);

// Swaps the pair's roles; answers the new front block.
const std::uint8_t* FlipMemoryPair(VideoSurface& primary);

// Releases the primary `primary` (null: nothing) together with its back buffer.
void ReleaseMemorySurfaces(VideoSurface* primary);
void ReleaseAllMemorySurfaces();

// True while any surface is locked (a frame is being written).
bool AnyMemorySurfaceLocked();

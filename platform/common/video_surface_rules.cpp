/*
 * Decides, for every backend, whether a screen request succeeds and with which code. Each check
 * returns at the first test that fails, so the order of the checks decides which code the game
 * sees when several conditions fail.
 */
#include "platform/common/video_surface_rules.h"

ScreenUseRequest ReadScreenUseRequest(std::uint32_t flags, bool windowUsable) {
    // The flags must match exactly: DDSCL_NORMAL with any other bit set is Invalid, and so is
    // exclusive full screen without a usable window.
    if (flags == DDSCL_NORMAL)
        return ScreenUseRequest::GiveBack;
    if (flags == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) && windowUsable)
        return ScreenUseRequest::Take;
    return ScreenUseRequest::Invalid;
}

HRESULT CheckPrimarySurfaceRequest(const SurfaceDesc& desc, const ScreenUse& screen,
                                   VideoSurface** surface) {
    if (surface == nullptr)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // Checked before the description, because the rest of the screen state means nothing for an
    // unknown device.
    if (!screen.deviceKnown)
        return DDERR_INVALIDPARAMS;
    if ((desc.flags & DDSD_CAPS) == 0 || (desc.caps & DDSCAPS_PRIMARYSURFACE) == 0)
        return DDERR_INVALIDPARAMS;
    // A flip request also needs COMPLEX, the back-buffer count flag and a count of exactly 1; a
    // count of 2 is DDERR_INVALIDPARAMS.
    if (WantsBackBuffer(desc) &&
        ((desc.caps & DDSCAPS_COMPLEX) == 0 || (desc.flags & DDSD_BACKBUFFERCOUNT) == 0 ||
         desc.backBufferCount != 1))
        return DDERR_INVALIDPARAMS;
    if (!screen.exclusive)
        return DDERR_NOEXCLUSIVEMODE;
    if (!IsModeSet(screen.mode))
        return DDERR_INVALIDMODE; // the desktop's mode, or a nonsense one
    if (screen.primaryExists)
        return DDERR_GENERIC; // the screen has one primary surface
    return DD_OK;
}

bool WantsBackBuffer(const SurfaceDesc& desc) {
    // Only the FLIP cap is consulted.
    return (desc.caps & DDSCAPS_FLIP) != 0;
}

HRESULT FindAttachedSurface(std::uint32_t caps, bool isPrimary, VideoSurface* back,
                            VideoSurface** attached) {
    if (attached == nullptr)
        return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    // Checked before caps, so asking a non-primary for its back buffer is DDERR_INVALIDPARAMS, not
    // DDERR_NOTFOUND.
    if (!isPrimary)
        return DDERR_INVALIDPARAMS;
    // Caps without BACKBUFFER, or a primary with no back buffer, answer DDERR_NOTFOUND and leave
    // *attached null.
    if ((caps & DDSCAPS_BACKBUFFER) == 0 || back == nullptr)
        return DDERR_NOTFOUND;
    *attached = back;
    return DD_OK;
}

#pragma once
// What every video backend answers alike about the screen's surfaces (internal to platform/).
// A backend keeps its own records and memory; these decide which request succeeds and with
// which failure code, so that the game sees the same answers on every backend.

#include "platform/common/video_modes.h"

// What a device asks of the screen with SetVideoCooperativeLevel.
enum class ScreenUseRequest { Invalid, GiveBack, Take };

// DDSCL_NORMAL gives the screen back; DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN takes it for a window
// the backend can show (`windowUsable`); anything else answers DDERR_INVALIDPARAMS. Taking
// the screen while another device holds it answers DDERR_NOEXCLUSIVEMODE.
ScreenUseRequest ReadScreenUseRequest(std::uint32_t flags, bool windowUsable);

// How the screen stands, for the device that asks for a surface.
struct ScreenUse {
    bool deviceKnown;   // the backend knows the device (none of the rest counts otherwise)
    bool exclusive;     // the device holds the screen in exclusive use
    VideoMode mode;     // the display mode it set (IsModeSet false: the desktop's own)
    bool primaryExists; // the screen's one primary surface is already made
};

// Checks a request for the screen's primary surface, alone or with one back buffer, after
// clearing `*surface`. In this order: no `surface`, an unknown device or a description that
// asks for anything else is DDERR_INVALIDPARAMS, a device without the screen
// DDERR_NOEXCLUSIVEMODE, no display mode DDERR_INVALIDMODE, a second primary DDERR_GENERIC.
// DD_OK: the backend makes the surface, with a back buffer where WantsBackBuffer says so.
HRESULT CheckPrimarySurfaceRequest(const SurfaceDesc& desc, const ScreenUse& screen,
                                   VideoSurface** surface);

// A checked request asks for a flipping pair: the primary and one back buffer.
bool WantsBackBuffer(const SurfaceDesc& desc);

// Answers a request for the surface attached to a primary, after clearing `*attached`: no
// `attached`, or a surface that is not a primary (`isPrimary` false), is DDERR_INVALIDPARAMS;
// anything but the primary's back buffer (`back`, null when it has none) DDERR_NOTFOUND.
HRESULT FindAttachedSurface(std::uint32_t caps, bool isPrimary, VideoSurface* back,
                            VideoSurface** attached);

#pragma once
// The video device: exclusive full-screen display modes and a flipping pair of surfaces
// (front and back buffer) that frames are locked, written and flipped on.

#include "platform/types.h"

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);

// Cooperative levels.
constexpr std::uint32_t DDSCL_FULLSCREEN = 0x0001;
constexpr std::uint32_t DDSCL_NORMAL = 0x0008;
constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x0010;

// Surface description flags and capabilities.
constexpr std::uint32_t DDSD_CAPS = 0x0001;
constexpr std::uint32_t DDSD_HEIGHT = 0x0002;
constexpr std::uint32_t DDSD_WIDTH = 0x0004;
constexpr std::uint32_t DDSD_PITCH = 0x0008;
constexpr std::uint32_t DDSD_BACKBUFFERCOUNT = 0x0020;
constexpr std::uint32_t DDSD_LPSURFACE = 0x0800;
constexpr std::uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr std::uint32_t DDSCAPS_BACKBUFFER = 0x0004;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x0008;
constexpr std::uint32_t DDSCAPS_FLIP = 0x0010;
constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 0x0040;
constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x0200;
constexpr std::uint32_t DDSCAPS_SYSTEMMEMORY = 0x0800;
constexpr std::uint32_t DDLOCK_WAIT = 0x0001;
constexpr std::int32_t DDENUMRET_OK = 1;

struct PixelFormat {
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t rgbBitCount;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
};

// Describes a surface to create, a locked surface, or a display mode.
struct SurfaceDesc {
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t height;
    std::uint32_t width;
    std::int32_t pitch;              // bytes per row
    std::uint32_t backBufferCount;
    void* surface;                   // the pixels, while locked
    PixelFormat pixelFormat;
    std::uint32_t caps;
};

struct VideoDevice; // the display driver object
struct VideoSurface;

// Opens the default display driver.
HRESULT CreateVideoDevice(VideoDevice** device);
// Gives `window` exclusive full-screen use of the display (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)
// or hands it back (DDSCL_NORMAL).
HRESULT SetVideoCooperativeLevel(VideoDevice* device, WindowHandle window, std::uint32_t flags);
// Switches to a display mode of the given size and depth (16, 24 or 32 bits per pixel).
HRESULT SetVideoDisplayMode(VideoDevice* device, int width, int height, int bitsPerPixel);
// Returns the display to the desktop's own mode.
HRESULT RestoreVideoDisplayMode(VideoDevice* device);
// Creates the primary surface described by `desc` (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
// DDSCAPS_COMPLEX with one back buffer).
HRESULT CreateVideoSurface(VideoDevice* device, const SurfaceDesc& desc, VideoSurface** surface);
// Finds the surface attached to `surface` that has the capabilities `caps` (the back buffer).
HRESULT GetAttachedVideoSurface(VideoSurface* surface, std::uint32_t caps, VideoSurface** attached);
// Locks the whole surface; on success desc->surface and desc->pitch tell where to write.
HRESULT LockVideoSurface(VideoSurface* surface, SurfaceDesc* desc, std::uint32_t flags);
HRESULT UnlockVideoSurface(VideoSurface* surface);
// Shows the back buffer: the two surfaces of the chain swap roles.
HRESULT FlipVideoSurface(VideoSurface* primary);
// Gets back a lost surface's memory.
HRESULT RestoreVideoSurface(VideoSurface* surface);
// Releases the primary surface together with its back buffer.
void ReleaseVideoSurface(VideoSurface* surface);
void ReleaseVideoDevice(VideoDevice* device);

// Visits every display mode the driver offers; the callback answers DDENUMRET_OK to go on.
using DisplayModeCallback = std::int32_t (*)(const SurfaceDesc& mode, void* context);
HRESULT EnumerateVideoModes(VideoDevice* device, DisplayModeCallback callback, void* context);

// The video device in the browser. "Exclusive full-screen use" makes the game window what
// the page shows; "a display mode" is the picture's size and depth. The flipping pair of
// surfaces are memory surfaces in the depth's own layout, and a flip swaps them and shows the
// new front block on the page's canvas. What the player
// sees is each depth read back as a desktop would show it: at 16 bits the channels keep only
// their top bits (0xF8 stays 0xF8), the truncated 5-6-5 picture. The page then holds the
// program until the next present is due, 60 a second.

#include <memory>
#include <vector>

#include "platform/common/memory_surfaces.h"
#include "platform/common/video_surface_rules.h"
#include "platform/video.h"
#include "platform/web/web_backend.h"
#include "platform/windows.h"

struct VideoDevice {
    WindowHandle window = nullptr; // the window held in exclusive use; null when none
    MemoryScreen screen;           // the display mode set and the primary surface made for it
};

namespace {

struct VideoState {
    std::vector<std::unique_ptr<VideoDevice>> devices;
    VideoDevice* exclusiveOwner = nullptr;
    std::vector<std::uint8_t> shown; // the latest picture as the page's RGBA bytes
    int presents = 0;                // frames presented so far
};

VideoState& State() {
    static VideoState* state = new VideoState;
    return *state;
}

bool DeviceExists(VideoDevice* device) {
    return IsListed(State().devices, device);
}

// Gives the display back: no mode, the window free for others.
void DropDisplay(VideoDevice& device) {
    device.screen.mode = {};
    device.window = nullptr;
    VideoState& state = State();
    if (state.exclusiveOwner == &device)
        state.exclusiveOwner = nullptr;
}

// The front block as the page's RGBA bytes, each depth expanded as the player sees it.
void ShowFront(const VideoSurface& chain, const std::uint8_t* block) {
    const VideoMode& mode = chain.mode;
    std::vector<std::uint8_t>& rgba = State().shown;
    rgba.resize(static_cast<std::size_t>(mode.width) * mode.height * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < mode.height; ++y) {
        const std::uint8_t* row = block + static_cast<std::size_t>(y) * chain.pitch;
        for (int x = 0; x < mode.width; ++x, out += 4) {
            switch (mode.bitsPerPixel) {
            case 16: {
                // The low bits stay zero: what 5-6-5 kept of each channel.
                const std::uint32_t word = row[2 * x] | row[2 * x + 1] << 8;
                out[0] = static_cast<std::uint8_t>((word >> 11 & 0x1F) << 3);
                out[1] = static_cast<std::uint8_t>((word >> 5 & 0x3F) << 2);
                out[2] = static_cast<std::uint8_t>((word & 0x1F) << 3);
                break;
            }
            case 24:
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
                break;
            default:
                out[0] = row[4 * x + 2];
                out[1] = row[4 * x + 1];
                out[2] = row[4 * x];
                break;
            }
            out[3] = 0xFF;
        }
    }
    vrok_page_show_frame(rgba.data(), mode.width, mode.height);
}

} // namespace

// --- video.h ---

HRESULT CreateVideoDevice(VideoDevice** device) {
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    auto made = std::make_unique<VideoDevice>();
    *device = made.get();
    State().devices.push_back(std::move(made));
    return DD_OK;
}

HRESULT SetVideoCooperativeLevel(VideoDevice* device, WindowHandle window, std::uint32_t flags) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    VideoState& state = State();
    const ScreenUseRequest request = ReadScreenUseRequest(flags, IsPlatformWindow(window));
    if (request == ScreenUseRequest::Invalid)
        return DDERR_INVALIDPARAMS;
    if (request == ScreenUseRequest::GiveBack) {
        if (state.exclusiveOwner == device)
            DropDisplay(*device);
        return DD_OK;
    }
    if (state.exclusiveOwner != nullptr && state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (device->window == window)
        return DD_OK;
    DropDisplay(*device);
    device->window = window;
    state.exclusiveOwner = device;
    return DD_OK;
}

HRESULT SetVideoDisplayMode(VideoDevice* device, int width, int height, int bitsPerPixel) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    if (State().exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (!IsGameDepth(bitsPerPixel) || width <= 0 || height <= 0)
        return DDERR_INVALIDMODE;
    device->screen.mode = {width, height, bitsPerPixel};
    return DD_OK;
}

HRESULT RestoreVideoDisplayMode(VideoDevice* device) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    device->screen.mode = {};
    return DD_OK;
}

HRESULT CreateVideoSurface(VideoDevice* device, const SurfaceDesc& desc, VideoSurface** surface) {
    const bool known = DeviceExists(device);
    return CreateMemorySurfaces(device, known ? &device->screen : nullptr,
                                known && State().exclusiveOwner == device, desc, surface);
}

HRESULT FlipVideoSurface(VideoSurface* primary) {
    VideoSurface* chain = nullptr;
    if (const HRESULT checked = CheckMemoryFlip(primary, &chain); checked != DD_OK)
        return checked;
    VideoDevice* device = chain->device;
    VideoState& state = State();
    if (device == nullptr || state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (MemorySurfaceLost(*chain))
        return DDERR_SURFACELOST;

    ShowFront(*chain, FlipMemoryPair(*chain));
    const int index = state.presents++;
    WebClockPresented();
    vrok_page_frame_presented(index, WebClockIsVirtual() ? 0 : 1);
    WebMarkPresented();
    return DD_OK;
}

void ReleaseVideoDevice(VideoDevice* device) {
    if (!DeviceExists(device))
        return;
    ReleaseMemorySurfaces(device->screen.primary);
    // A device let go while it holds the display gives the display back.
    DropDisplay(*device);
    EraseListed(State().devices, device);
}

HRESULT EnumerateVideoModes(VideoDevice* device, DisplayModeCallback callback, void* context) {
    if (!DeviceExists(device) || callback == nullptr)
        return DDERR_INVALIDPARAMS;
    // The canvas takes the game's own size at every depth; it is scaled to the page.
    return OfferModes(GameSizeModes(), MemorySurfacePitch, callback, context);
}

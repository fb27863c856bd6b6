// The video device in the browser. "Exclusive full-screen use" makes the game window what
// the page shows; "a display mode" is the picture's size and depth. The flipping pair of
// surfaces are two memory blocks in the depth's own layout:
//   32 bits  the frame word as it is (blue in the lowest byte),
//   24 bits  bytes blue, green, red,
//   16 bits  5-6-5, as the game packs it,
// and a flip swaps them and shows the new front block on the page's canvas. What the player
// sees is each depth read back as a desktop would show it: at 16 bits the channels keep only
// their top bits (0xF8 stays 0xF8), the truncated 5-6-5 picture. The page then holds the
// program until the next present is due, 60 a second.
//
// Surfaces are lost only when the mode they were made for is gone (the mode was changed or
// given back); Restore then makes them anew for the current mode. Misuse (unknown handles, a
// lock of a locked surface, a flip during a lock) answers a failure code and changes nothing.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/common/video_modes.h"
#include "platform/common/video_surface_rules.h"
#include "platform/video.h"
#include "platform/web/web_backend.h"
#include "platform/windows.h"

struct VideoSurface;

struct VideoDevice {
    WindowHandle window = nullptr; // the window held in exclusive use; null when none
    VideoMode mode;                // none set: the desktop's own
    VideoSurface* primary = nullptr;
};

// A primary surface holds the pair of memory blocks of its chain; its back buffer refers to
// it. The blocks swap roles on every flip; the handles keep theirs.
struct VideoSurface {
    VideoDevice* device = nullptr;   // null once the device was released
    VideoSurface* primary = nullptr; // the back buffer's primary; null on the primary itself
    VideoSurface* back = nullptr;    // the primary's back buffer; null when it has none
    VideoMode mode;                  // the mode the chain's memory was made for
    int pitch = 0;
    std::unique_ptr<std::uint8_t[]> memory[2];
    int frontIndex = 0;
    bool locked = false;
};

namespace {

constexpr int kGameModeWidth = 320;
constexpr int kGameModeHeight = 240;
constexpr int kGameDepths[] = {16, 24, 32};

struct VideoState {
    std::vector<std::unique_ptr<VideoDevice>> devices;
    std::vector<std::unique_ptr<VideoSurface>> surfaces;
    VideoDevice* exclusiveOwner = nullptr;
    std::vector<std::uint8_t> shown; // the latest picture as the page's RGBA bytes
    int presents = 0;                // frames presented so far
};

VideoState& State() {
    static VideoState* state = new VideoState;
    return *state;
}

bool DeviceExists(VideoDevice* device) {
    if (device == nullptr)
        return false;
    const auto& devices = State().devices;
    return std::any_of(devices.begin(), devices.end(),
                       [device](const auto& d) { return d.get() == device; });
}

VideoSurface* FindSurface(VideoSurface* surface) {
    if (surface == nullptr)
        return nullptr;
    for (const auto& s : State().surfaces)
        if (s.get() == surface)
            return s.get();
    return nullptr;
}

bool KnownDepth(int bitsPerPixel) {
    return std::find(std::begin(kGameDepths), std::end(kGameDepths), bitsPerPixel) !=
           std::end(kGameDepths);
}

int PitchFor(int width, int bitsPerPixel) {
    const int rowBytes = width * (bitsPerPixel / 8);
    return (rowBytes + 3) / 4 * 4;
}

// Gives the display back: no mode, the window free for others.
void DropDisplay(VideoDevice& device) {
    device.mode = {};
    device.window = nullptr;
    VideoState& state = State();
    if (state.exclusiveOwner == &device)
        state.exclusiveOwner = nullptr;
}

// A surface is lost when the mode it was made for is no longer the device's.
bool Lost(const VideoSurface& primary) {
    const VideoDevice* device = primary.device;
    return device == nullptr || device->mode != primary.mode;
}

VideoSurface& ChainOf(VideoSurface& surface) {
    return surface.primary != nullptr ? *surface.primary : surface;
}

// (Re)makes the chain's memory for the device's current mode, cleared to black.
HRESULT AllocateChain(VideoSurface& primary) {
    const VideoDevice& device = *primary.device;
    const int pitch = PitchFor(device.mode.width, device.mode.bitsPerPixel);
    const std::size_t bytes = static_cast<std::size_t>(pitch) * device.mode.height;
    const int blocks = primary.back != nullptr ? 2 : 1;
    std::unique_ptr<std::uint8_t[]> memory[2];
    for (int i = 0; i < blocks; ++i) {
        memory[i].reset(new (std::nothrow) std::uint8_t[bytes]());
        if (!memory[i])
            return DDERR_OUTOFMEMORY;
    }
    for (int i = 0; i < 2; ++i)
        primary.memory[i] = std::move(memory[i]);
    primary.frontIndex = 0;
    primary.mode = device.mode;
    primary.pitch = pitch;
    return DD_OK;
}

void ReleaseChain(VideoSurface* primary) {
    VideoState& state = State();
    if (primary->device != nullptr && primary->device->primary == primary)
        primary->device->primary = nullptr;
    VideoSurface* back = primary->back;
    std::erase_if(state.surfaces,
                  [&](const auto& s) { return s.get() == primary || s.get() == back; });
}

// The front block as the page's RGBA bytes, each depth expanded as the player sees it.
void ShowFront(const VideoSurface& chain) {
    const VideoMode& mode = chain.mode;
    std::vector<std::uint8_t>& rgba = State().shown;
    rgba.resize(static_cast<std::size_t>(mode.width) * mode.height * 4);
    const std::uint8_t* block = chain.memory[chain.frontIndex].get();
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

bool WebAnySurfaceLocked() {
    for (const auto& surface : State().surfaces)
        if (surface->locked)
            return true;
    return false;
}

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
    if (!KnownDepth(bitsPerPixel) || width <= 0 || height <= 0)
        return DDERR_INVALIDMODE;
    device->mode = {width, height, bitsPerPixel};
    return DD_OK;
}

HRESULT RestoreVideoDisplayMode(VideoDevice* device) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    device->mode = {};
    return DD_OK;
}

HRESULT CreateVideoSurface(VideoDevice* device, const SurfaceDesc& desc, VideoSurface** surface) {
    ScreenUse screen{};
    if (DeviceExists(device))
        screen = {true, State().exclusiveOwner == device, device->mode, device->primary != nullptr};
    const HRESULT allowed = CheckPrimarySurfaceRequest(desc, screen, surface);
    if (allowed != DD_OK)
        return allowed;

    const bool flipping = WantsBackBuffer(desc);
    auto primary = std::make_unique<VideoSurface>();
    primary->device = device;
    std::unique_ptr<VideoSurface> back;
    if (flipping) {
        back = std::make_unique<VideoSurface>();
        back->device = device;
        back->primary = primary.get();
        primary->back = back.get();
    }
    const HRESULT allocated = AllocateChain(*primary);
    if (allocated != DD_OK)
        return allocated;
    VideoState& state = State();
    device->primary = primary.get();
    *surface = primary.get();
    state.surfaces.push_back(std::move(primary));
    if (back)
        state.surfaces.push_back(std::move(back));
    return DD_OK;
}

HRESULT GetAttachedVideoSurface(VideoSurface* surface, std::uint32_t caps,
                                VideoSurface** attached) {
    const VideoSurface* found = FindSurface(surface);
    const bool isPrimary = found != nullptr && found->primary == nullptr;
    return FindAttachedSurface(caps, isPrimary, isPrimary ? found->back : nullptr, attached);
}

HRESULT LockVideoSurface(VideoSurface* surface, SurfaceDesc* desc, std::uint32_t) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr || desc == nullptr)
        return DDERR_INVALIDPARAMS;
    VideoSurface& chain = ChainOf(*found);
    if (Lost(chain))
        return DDERR_SURFACELOST;
    if (found->locked)
        return DDERR_GENERIC;
    found->locked = true;
    const int block = found->primary != nullptr ? 1 - chain.frontIndex : chain.frontIndex;
    DescribeLockedSurface(desc, chain.mode.width, chain.mode.height, chain.mode.bitsPerPixel,
                          chain.pitch, chain.memory[block].get());
    return DD_OK;
}

HRESULT UnlockVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr)
        return DDERR_INVALIDPARAMS;
    if (!found->locked)
        return DDERR_GENERIC;
    found->locked = false;
    return DD_OK;
}

HRESULT FlipVideoSurface(VideoSurface* primary) {
    VideoSurface* chain = FindSurface(primary);
    if (chain == nullptr || chain->primary != nullptr || chain->back == nullptr)
        return DDERR_INVALIDPARAMS;
    if (chain->locked || chain->back->locked)
        return DDERR_GENERIC; // a surface of the pair is being written
    VideoDevice* device = chain->device;
    VideoState& state = State();
    if (device == nullptr || state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (Lost(*chain))
        return DDERR_SURFACELOST;

    chain->frontIndex = 1 - chain->frontIndex;
    ShowFront(*chain);
    const int index = state.presents++;
    WebClockPresented();
    vrok_page_frame_presented(index, WebClockIsVirtual() ? 0 : 1);
    WebMarkPresented();
    return DD_OK;
}

HRESULT RestoreVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    if (found == nullptr)
        return DDERR_INVALIDPARAMS;
    VideoSurface& chain = ChainOf(*found);
    if (!Lost(chain))
        return DD_OK;
    if (chain.device == nullptr)
        return DDERR_GENERIC;
    if (!IsModeSet(chain.device->mode))
        return DDERR_INVALIDMODE; // there is no mode to make it for
    if (chain.locked || (chain.back != nullptr && chain.back->locked))
        return DDERR_GENERIC;
    return AllocateChain(chain);
}

void ReleaseVideoSurface(VideoSurface* surface) {
    VideoSurface* found = FindSurface(surface);
    // The back buffer belongs to its primary and goes only with it.
    if (found != nullptr && found->primary == nullptr)
        ReleaseChain(found);
}

void ReleaseVideoDevice(VideoDevice* device) {
    if (!DeviceExists(device))
        return;
    if (device->primary != nullptr)
        ReleaseChain(device->primary);
    // A device let go while it holds the display gives the display back.
    DropDisplay(*device);
    std::erase_if(State().devices, [device](const auto& d) { return d.get() == device; });
}

HRESULT EnumerateVideoModes(VideoDevice* device, DisplayModeCallback callback, void* context) {
    if (!DeviceExists(device) || callback == nullptr)
        return DDERR_INVALIDPARAMS;
    // The canvas takes the game's own size at every depth; it is scaled to the page.
    std::vector<VideoMode> modes;
    for (const int depth : kGameDepths)
        modes.push_back({kGameModeWidth, kGameModeHeight, depth});
    return OfferModes(modes, PitchFor, callback, context);
}

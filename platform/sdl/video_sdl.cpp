// The video device on SDL. The monitor's mode is never changed: "exclusive full-screen use"
// makes the window a desktop-sized full-screen window with a renderer, and "a display mode"
// is a streaming texture of the mode's size in the depth's own pixel layout, scaled to the
// screen by whole multiples with crisp pixels and black borders:
//   32 bits  XRGB8888, the frame word as it is (blue in the lowest byte),
//   24 bits  BGR24, bytes blue, green, red,
//   16 bits  RGB565, as the game packs it (so the player sees the truncated 5-6-5 picture).
// The flipping pair of surfaces are two memory blocks in that layout; a flip swaps them and
// uploads the new front block to the texture, then presents, paced at 60 a second.
//
// Surfaces are lost only when the mode they were made for is gone (the mode was changed or
// given back); Restore then makes them anew for the current mode. Misuse (unknown handles, a
// lock of a locked surface, a flip during a lock) answers a failure code and changes nothing.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/common/video_surface_rules.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_backend.h"

struct VideoSurface;

struct VideoDevice {
    WindowHandle window = nullptr; // the window held in exclusive use; null when none
    SdlRendererPtr renderer;
    SdlTexturePtr texture;
    VideoMode mode; // none set: the desktop's own
    FramePacer pacer;
    bool frameShown = false; // the texture holds a flipped frame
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
};

// Never destroyed: SDL's shutdown at exit still walks it.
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

Uint32 TextureFormat(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 32:
        return SDL_PIXELFORMAT_XRGB8888;
    case 24:
        return SDL_PIXELFORMAT_BGR24;
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    default:
        return SDL_PIXELFORMAT_UNKNOWN;
    }
}

int PitchFor(int width, int bitsPerPixel) {
    const int rowBytes = width * (bitsPerPixel / 8);
    return (rowBytes + 3) / 4 * 4;
}

// The depth a display mode counts as: 24-bit colour padded to four bytes is a 32-bit mode,
// 15-bit colour in two bytes a 16-bit one.
int ModeDepth(Uint32 format) {
    const int bytes = SDL_BYTESPERPIXEL(format);
    if (bytes >= 2 && bytes <= 4)
        return bytes * 8;
    return SDL_BITSPERPIXEL(format);
}

double RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0.0;
    return mode.refresh_rate;
}

// Black over the whole window: borders, and the picture until the first flip.
void ShowBlack(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

void ShowTexture(VideoDevice& device) {
    SDL_Renderer* renderer = device.renderer.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, device.texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// Gives the display back: no texture, no renderer, the window free for others.
void DropDisplay(VideoDevice& device) {
    device.texture.reset();
    device.renderer.reset();
    device.mode = {};
    device.frameShown = false;
    if (PlatformWindow* record = SdlFindWindow(device.window); record && record->device == &device)
        record->device = nullptr;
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

} // namespace

// --- links with the windows ---

void SdlDetachVideo(VideoDevice* device) {
    if (DeviceExists(device))
        DropDisplay(*device);
}

void SdlRepaintVideo(VideoDevice* device) {
    if (DeviceExists(device) && device->renderer && device->texture && device->frameShown)
        ShowTexture(*device);
}

void SdlReleaseAllVideo() {
    VideoState& state = State();
    for (const auto& device : state.devices)
        DropDisplay(*device);
    state.surfaces.clear();
    state.devices.clear();
}

// --- video.h ---

HRESULT CreateVideoDevice(VideoDevice** device) {
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (!SdlVideoReady())
        return DDERR_GENERIC;
    auto made = std::make_unique<VideoDevice>();
    *device = made.get();
    State().devices.push_back(std::move(made));
    return DD_OK;
}

HRESULT SetVideoCooperativeLevel(VideoDevice* device, WindowHandle window, std::uint32_t flags) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    VideoState& state = State();
    PlatformWindow* record = SdlFindWindow(window);
    const ScreenUseRequest request =
        ReadScreenUseRequest(flags, record != nullptr && record->sdlWindow);
    if (request == ScreenUseRequest::Invalid)
        return DDERR_INVALIDPARAMS;
    if (request == ScreenUseRequest::GiveBack) {
        if (state.exclusiveOwner == device)
            DropDisplay(*device);
        return DD_OK;
    }
    if (state.exclusiveOwner != nullptr && state.exclusiveOwner != device)
        return DDERR_NOEXCLUSIVEMODE;
    if (device->window == window && device->renderer)
        return DD_OK;
    DropDisplay(*device);

    SDL_Window* sdlWindow = record->sdlWindow.get();
    // The player's window (switched to or asked for) stays one.
    if (!record->windowed &&
        (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) !=
            SDL_WINDOW_FULLSCREEN_DESKTOP &&
        SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return DDERR_GENERIC;
    // The blank is waited for only where it helps to present 60 times a second.
    const double refreshRate = RefreshRate(sdlWindow);
    SdlRendererPtr renderer = SdlCreateRenderer(sdlWindow, FramePacer::WantsVsync(refreshRate));
    if (!renderer)
        return DDERR_GENERIC;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    // The software renderer's presents do not wait for the display: it is paced by sleeping.
    bool vsync =
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // Vsync forced on from outside (SDL_RENDER_VSYNC) would tie the game to a slow display.
    if (vsync && !FramePacer::WantsVsync(refreshRate) && SDL_RenderSetVSync(renderer.get(), 0) == 0)
        vsync = false;

    SdlRestoreFocus(window);
    ShowBlack(renderer.get());
    device->renderer = std::move(renderer);
    device->pacer = FramePacer(refreshRate, vsync);
    device->window = window;
    record->device = device;
    state.exclusiveOwner = device;
    return DD_OK;
}

HRESULT SetVideoDisplayMode(VideoDevice* device, int width, int height, int bitsPerPixel) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    if (State().exclusiveOwner != device || !device->renderer)
        return DDERR_NOEXCLUSIVEMODE;
    const Uint32 format = TextureFormat(bitsPerPixel);
    if (format == SDL_PIXELFORMAT_UNKNOWN || width <= 0 || height <= 0)
        return DDERR_INVALIDMODE;
    SDL_Renderer* renderer = device->renderer.get();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if ((info.max_texture_width > 0 && width > info.max_texture_width) ||
        (info.max_texture_height > 0 && height > info.max_texture_height))
        return DDERR_INVALIDMODE;

    SdlTexturePtr texture(
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!texture)
        return DDERR_GENERIC;
    // Nearest-neighbour whatever the hint said when the texture was made.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    if (SDL_RenderSetLogicalSize(renderer, width, height) != 0 ||
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE) != 0)
        return DDERR_GENERIC;

    device->texture = std::move(texture);
    device->mode = {width, height, bitsPerPixel};
    device->frameShown = false;
    ShowBlack(renderer);
    return DD_OK;
}

HRESULT RestoreVideoDisplayMode(VideoDevice* device) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    device->texture.reset();
    device->mode = {};
    device->frameShown = false;
    if (device->renderer) {
        SDL_RenderSetLogicalSize(device->renderer.get(), 0, 0);
        ShowBlack(device->renderer.get());
    }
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
    if (device == nullptr || State().exclusiveOwner != device || !device->renderer)
        return DDERR_NOEXCLUSIVEMODE;
    if (Lost(*chain) || !device->texture)
        return DDERR_SURFACELOST;

    chain->frontIndex = 1 - chain->frontIndex;
    if (SDL_UpdateTexture(device->texture.get(), nullptr, chain->memory[chain->frontIndex].get(),
                          chain->pitch) != 0)
        return DDERR_GENERIC;
    device->pacer.Present([device] { ShowTexture(*device); });
    device->frameShown = true;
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
    // The game's own size at every depth (any of them is scaled to the screen), then the
    // display's modes.
    std::vector<VideoMode> modes;
    for (const int depth : kGameDepths)
        modes.push_back({kGameModeWidth, kGameModeHeight, depth});
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            AddModeOnce(modes, {mode.w, mode.h, ModeDepth(mode.format)});
    }
    return OfferModes(modes, PitchFor, callback, context);
}

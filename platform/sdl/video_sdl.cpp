// The video device on SDL. The monitor's mode is never changed: "exclusive full-screen use"
// makes the window a desktop-sized full-screen window with a renderer, and "a display mode"
// is a streaming texture of the mode's size in the depth's own pixel layout, scaled to the
// screen by whole multiples with crisp pixels and black borders:
//   32 bits  XRGB8888, the frame word as it is (blue in the lowest byte),
//   24 bits  BGR24, bytes blue, green, red,
//   16 bits  RGB565, as the game packs it (so the player sees the truncated 5-6-5 picture).
// The flipping pair of surfaces are memory surfaces in that layout; a flip swaps them and
// uploads the new front block to the texture, then presents, paced at 60 a second.

#include <memory>
#include <vector>

#include "platform/common/memory_surfaces.h"
#include "platform/common/video_surface_rules.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_backend.h"

struct VideoDevice {
    WindowHandle window = nullptr; // the window held in exclusive use; null when none
    SdlRendererPtr renderer;
    SdlTexturePtr texture;
    MemoryScreen screen; // the display mode set and the primary surface made for it
    FramePacer pacer;
    bool frameShown = false; // the texture holds a flipped frame
};

namespace {

struct VideoState {
    std::vector<std::unique_ptr<VideoDevice>> devices;
    VideoDevice* exclusiveOwner = nullptr;
};

// Never destroyed: SDL's shutdown at exit still walks it.
VideoState& State() {
    static VideoState* state = new VideoState;
    return *state;
}

bool DeviceExists(VideoDevice* device) {
    return IsListed(State().devices, device);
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
    device.screen.mode = {};
    device.frameShown = false;
    if (PlatformWindow* record = SdlFindWindow(device.window); record && record->device == &device)
        record->device = nullptr;
    device.window = nullptr;
    VideoState& state = State();
    if (state.exclusiveOwner == &device)
        state.exclusiveOwner = nullptr;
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
    ReleaseAllMemorySurfaces();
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
    device->screen.mode = {width, height, bitsPerPixel};
    device->frameShown = false;
    ShowBlack(renderer);
    return DD_OK;
}

HRESULT RestoreVideoDisplayMode(VideoDevice* device) {
    if (!DeviceExists(device))
        return DDERR_INVALIDPARAMS;
    device->texture.reset();
    device->screen.mode = {};
    device->frameShown = false;
    if (device->renderer) {
        SDL_RenderSetLogicalSize(device->renderer.get(), 0, 0);
        ShowBlack(device->renderer.get());
    }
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
    if (device == nullptr || State().exclusiveOwner != device || !device->renderer)
        return DDERR_NOEXCLUSIVEMODE;
    if (MemorySurfaceLost(*chain) || !device->texture)
        return DDERR_SURFACELOST;

    const std::uint8_t* front = FlipMemoryPair(*chain);
    if (SDL_UpdateTexture(device->texture.get(), nullptr, front, chain->pitch) != 0)
        return DDERR_GENERIC;
    device->pacer.Present([device] { ShowTexture(*device); });
    device->frameShown = true;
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
    // The game's own size at every depth (any of them is scaled to the screen), then the
    // display's modes.
    std::vector<VideoMode> modes = GameSizeModes();
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            AddModeOnce(modes, {mode.w, mode.h, ModeDepth(mode.format)});
    }
    return OfferModes(modes, MemorySurfacePitch, callback, context);
}

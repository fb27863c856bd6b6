// Smoke program of the SDL backend: opens the game's kind of window (a topmost full-screen
// pop-up), takes the display at 320 × 240 in the depth given on the command line, presents a
// known picture every frame through the flipping pair exactly as the game does (lock, pump the
// window's messages, write the rows at the lock's pitch in the depth's layout, unlock, flip)
// and prints what reaches the window procedure, one line each, on stdout:
//   ready <depth> <renderer> vsync <0|1>   after the first flip
//   keydown 0x25 / keyup 0x25 / syskeydown 0x41 / syskeyup 0x41 / char 0x61
//   destroyed                               when the window was destroyed (then it ends, 0)
//   timeout                                 after --seconds without being closed
// Without a display it says so in one line on stderr and ends with 0, as the game does.
//
// The picture: eight bars of 40 columns, in the upper half left to right
//   0x00FF8040 0x00070307 0x00FFFFFF 0x00FF0000 0x0000FF00 0x000000FF 0x00123456 0xFF0000FF
// and in the lower half in the opposite order; one white pixel at (3, 5).
//
// Usage: sdl_smoke [--depth 16|24|32] [--seconds N]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/video.h"
#include "platform/windows.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kBarWidth = 40;
constexpr std::uint32_t kBars[] = {0x00FF8040, 0x00070307, 0x00FFFFFF, 0x00FF0000,
                                   0x0000FF00, 0x000000FF, 0x00123456, 0xFF0000FF};
constexpr const char* kCaption = "sdl_smoke";

bool destroyed = false;

void Say(const char* word, WPARAM code) {
    std::printf("%s 0x%02X\n", word, static_cast<unsigned>(code));
    std::fflush(stdout);
}

LRESULT SmokeWindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        Say("keydown", wParam);
        return 0;
    case WM_KEYUP:
        Say("keyup", wParam);
        return 0;
    case WM_SYSKEYDOWN:
        Say("syskeydown", wParam);
        // Alt+F4 and the like keep their default meaning.
        return DefaultWindowProcedure(window, message, wParam, lParam);
    case WM_SYSKEYUP:
        Say("syskeyup", wParam);
        return 0;
    case WM_CHAR:
        Say("char", wParam);
        return 0;
    case WM_SETCURSOR:
        SetPlatformCursor(nullptr);
        return 1;
    case WM_DESTROY:
        destroyed = true;
        return 0;
    default:
        return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}

std::vector<std::uint32_t> MakePicture() {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int bar = x / kBarWidth;
            frame[static_cast<std::size_t>(y) * kWidth + x] =
                kBars[y < kHeight / 2 ? bar : 7 - bar];
        }
    }
    frame[5 * kWidth + 3] = 0x00FFFFFF;
    return frame;
}

// One row of 0x00RRGGBB words in the depth's layout, as the game converts its frame.
void ConvertRow(std::uint8_t* dest, const std::uint32_t* source, int depth) {
    for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t pixel = source[x];
        if (depth == 32) {
            std::memcpy(dest + x * 4, &pixel, 4);
        } else if (depth == 24) {
            dest[x * 3] = static_cast<std::uint8_t>(pixel);
            dest[x * 3 + 1] = static_cast<std::uint8_t>(pixel >> 8);
            dest[x * 3 + 2] = static_cast<std::uint8_t>(pixel >> 16);
        } else {
            const std::uint32_t packed = (((pixel >> 16) & 0xF8) << 8) |
                                         (((pixel >> 8) & 0xFC) << 3) | ((pixel & 0xFF) >> 3);
            dest[x * 2] = static_cast<std::uint8_t>(packed);
            dest[x * 2 + 1] = static_cast<std::uint8_t>(packed >> 8);
        }
    }
}

int Fail(WindowHandle window, const char* text) {
    ShowMessageBox(window, text, kCaption, MB_OK);
    DestroyPlatformWindow(window);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int depth = 32;
    double seconds = 30.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--depth") == 0)
            depth = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
    }
    if (depth != 16 && depth != 24 && depth != 32) {
        std::fprintf(stderr, "usage: sdl_smoke [--depth 16|24|32] [--seconds N]\n");
        return 2;
    }

    ModuleHandle module = GetProgramModule();
    WindowClass windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.procedure = SmokeWindowProc;
    windowClass.instance = module;
    windowClass.icon = LoadProgramIcon(module, 102);
    windowClass.cursor = LoadSystemCursor(IDC_ARROW);
    windowClass.background = GetStockBrush(BLACK_BRUSH);
    windowClass.className = "SDLSMOKE";
    RegisterWindowClassRecord(windowClass);

    WindowHandle window =
        CreatePlatformWindow(WS_EX_TOPMOST, "SDLSMOKE", "SDL smoke", WS_POPUP, 0, 0,
                             GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN), module);
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    UpdatePlatformWindow(window);
    FocusPlatformWindow(window);

    VideoDevice* device = nullptr;
    if (CreateVideoDevice(&device) != DD_OK)
        return Fail(window, "cannot open the video device");
    VideoSurface* primary = nullptr;
    VideoSurface* back = nullptr;
    SurfaceDesc desc{};
    desc.size = sizeof desc;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.backBufferCount = 1;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    const char* failure = nullptr;
    if (SetVideoCooperativeLevel(device, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK)
        failure = "SetVideoCooperativeLevel failed";
    else if (SetVideoDisplayMode(device, kWidth, kHeight, depth) != DD_OK)
        failure = "SetVideoDisplayMode failed";
    else if (CreateVideoSurface(device, desc, &primary) != DD_OK)
        failure = "CreateVideoSurface failed";
    else if (GetAttachedVideoSurface(primary, DDSCAPS_BACKBUFFER, &back) != DD_OK)
        failure = "GetAttachedVideoSurface failed";
    if (failure != nullptr) {
        ReleaseVideoSurface(primary);
        ReleaseVideoDevice(device);
        return Fail(window, failure);
    }

    const std::vector<std::uint32_t> picture = MakePicture();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    bool announced = false;
    int flips = 0;
    while (!destroyed && std::chrono::steady_clock::now() < end) {
        SurfaceDesc lock{};
        lock.size = sizeof lock;
        const HRESULT locked = LockVideoSurface(back, &lock, DDLOCK_WAIT);
        Message message;
        while (!destroyed && PeekPlatformMessage(&message, window)) {
            TranslatePlatformMessage(message);
            DispatchPlatformMessage(message);
        }
        if (destroyed)
            break;
        if (locked != DD_OK) {
            RestoreVideoSurface(primary);
            continue;
        }
        auto* row = static_cast<std::uint8_t*>(lock.surface);
        for (int y = 0; y < kHeight; ++y, row += lock.pitch)
            ConvertRow(row, picture.data() + static_cast<std::size_t>(y) * kWidth, depth);
        UnlockVideoSurface(back);
        if (FlipVideoSurface(primary) != DD_OK)
            continue;
        ++flips;
        if (!announced) {
            announced = true;
            SDL_RendererInfo info{};
            PlatformWindow* record = SdlFindWindow(window);
            SDL_Renderer* renderer = SDL_GetRenderer(record->sdlWindow.get());
            SDL_GetRendererInfo(renderer, &info);
            std::printf("ready %d %s vsync %d\n", depth, info.name,
                        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? 1 : 0);
            std::fflush(stdout);
        }
    }

    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The flip rate shows the pacing: about the display's refresh, never thousands a second.
    std::printf("flips %d in %.2f s\n", flips, elapsed);
    // After WM_DESTROY the device is let go as the game does in its Close.
    std::printf(destroyed ? "destroyed\n" : "timeout\n");
    std::fflush(stdout);
    RestoreVideoDisplayMode(device);
    SetVideoCooperativeLevel(device, window, DDSCL_NORMAL);
    ReleaseVideoSurface(primary);
    ReleaseVideoDevice(device);
    DestroyPlatformWindow(window);
    return 0;
}

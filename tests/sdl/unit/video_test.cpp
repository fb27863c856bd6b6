/*
 * Exercises the video device layer over an SDL window. A device takes exclusive full-screen
 * cooperation over a window, sets a 320 by 240 mode at 16, 24 or 32 bits, and creates a primary
 * surface with one attached back buffer. The back buffer is locked, written in the depth's pixel
 * layout and flipped. SetUpDisplay performs the required order of calls, and TearDown unwinds it:
 * mode, cooperation, surface, device, window. The tests check lock descriptions, the scaled
 * picture in the window's surface, buffer swapping, error codes for misordered calls, lost
 * surfaces and mode enumeration.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {

LRESULT QuietProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Describes a flipping primary with one back buffer; the flags mark which optional fields are set.
SurfaceDesc PrimaryDesc() {
    SurfaceDesc desc{};
    desc.size = 124;
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.backBufferCount = 1;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    return desc;
}

// The game's window and display set up as the game does it, torn down in the game's order.
class SdlVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
        // Registered once per process, since registering a class name again fails.
        static const bool registered = [] {
            WindowClass windowClass{};
            windowClass.procedure = QuietProc;
            windowClass.className = "TESTVIDEO";
            return RegisterWindowClassRecord(windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        window = CreatePlatformWindow(WS_EX_TOPMOST, "TESTVIDEO", "video", WS_POPUP, 0, 0,
                                      GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN),
                                      GetProgramModule());
        ASSERT_NE(window, nullptr);
        ShowPlatformWindow(window, SW_SHOWNORMAL);
        ASSERT_EQ(CreateVideoDevice(&device), DD_OK);
    }
    void TearDown() override {
        if (device != nullptr) {
            // Unwinds in reverse of SetUpDisplay; releasing the primary also ends its back buffer,
            // which is never released on its own here.
            RestoreVideoDisplayMode(device);
            SetVideoCooperativeLevel(device, window, DDSCL_NORMAL);
            ReleaseVideoSurface(primary);
            ReleaseVideoDevice(device);
        }
        // Also runs after a test destroyed the window itself; destroying a dead window only
        // answers false.
        DestroyPlatformWindow(window);
    }

    void SetUpDisplay(int depth) {
        ASSERT_EQ(SetVideoCooperativeLevel(device, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                  DD_OK);
        // The mode must come after exclusive cooperation and before the primary;
        // StepsOutOfOrderOrMisusedAnswerFailures checks that other orders fail.
        ASSERT_EQ(SetVideoDisplayMode(device, 320, 240, depth), DD_OK);
        ASSERT_EQ(CreateVideoSurface(device, PrimaryDesc(), &primary), DD_OK);
        // The back buffer is fetched from the primary, not created.
        ASSERT_EQ(GetAttachedVideoSurface(primary, DDSCAPS_BACKBUFFER, &back), DD_OK);
    }

    // Fills the back buffer with one pixel value (already in the depth's layout) and the
    // pixel (x, y) with another, then flips.
    void FlipPicture(int depth, std::uint32_t fill, int x, int y, std::uint32_t dot) {
        SurfaceDesc lock{};
        lock.size = 124;
        // lock.pitch gives the byte distance between rows, which may exceed 320 times the pixel
        // size, so rows are addressed by pitch.
        ASSERT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DD_OK);
        // 2, 3 or 4 bytes for depths 16, 24 and 32.
        const int bytes = depth / 8;
        auto* rows = static_cast<std::uint8_t*>(lock.surface);
        for (int row = 0; row < 240; ++row)
            for (int column = 0; column < 320; ++column)
                std::memcpy(rows + row * lock.pitch + column * bytes,
                            row == y && column == x ? &dot : &fill, bytes);
        ASSERT_EQ(UnlockVideoSurface(back), DD_OK);
        // The lock is released first, because a flip during a lock fails.
        ASSERT_EQ(FlipVideoSurface(primary), DD_OK);
    }

    // A pixel of the window as the software renderer left it, 0x00RRGGBB.
    std::uint32_t ScreenPixel(int x, int y) {
        // Reads the SDL window's surface directly, in whatever pixel format that surface has.
        SDL_Surface* screen = SDL_GetWindowSurface(SdlFindWindow(window)->sdlWindow.get());
        EXPECT_NE(screen, nullptr);
        // Returns a fixed value instead of reading through null; the expectation above has already
        // failed.
        if (screen == nullptr)
            return 0xDEADBEEF;
        std::uint32_t value = 0;
        const auto* row = static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch;
        // Copies only BytesPerPixel bytes into a zeroed word, then SDL_GetRGB decodes it with the
        // surface's own format, so the result is 0x00RRGGBB whatever that format is.
        std::memcpy(&value, row + x * screen->format->BytesPerPixel, screen->format->BytesPerPixel);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(value, screen->format, &r, &g, &b);
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }

    WindowHandle window = nullptr;
    VideoDevice* device = nullptr;
    VideoSurface* primary = nullptr;
    VideoSurface* back = nullptr;
};

// For each depth, the pitch must be at least 320 times the bytes per pixel (1280, 960, 640), with
// the requested bit count and red mask; 0xF800 is the 5-6-5 red mask.
TEST_F(SdlVideo, LockGivesTheDepthsLayoutAndPitch) {
    struct Case {
        int depth;
        std::uint32_t redMask;
        int minimumPitch;
    };
    for (const Case c :
         {Case{32, 0xFF0000, 1280}, Case{24, 0xFF0000, 960}, Case{16, 0xF800, 640}}) {
        // The same device goes through setup again; the last pass released its primary, because a
        // device refuses a second one.
        SetUpDisplay(c.depth);
        SurfaceDesc lock{};
        lock.size = 124;
        ASSERT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DD_OK);
        EXPECT_EQ(lock.size, 124u);
        EXPECT_EQ(lock.width, 320u);
        EXPECT_EQ(lock.height, 240u);
        EXPECT_GE(lock.pitch, c.minimumPitch);
        EXPECT_NE(lock.surface, nullptr);
        EXPECT_EQ(lock.pixelFormat.rgbBitCount, static_cast<std::uint32_t>(c.depth));
        EXPECT_EQ(lock.pixelFormat.redMask, c.redMask);
        EXPECT_EQ(UnlockVideoSurface(back), DD_OK);
        // Nulled so the next pass can create a primary and TearDown does not release this one
        // again.
        ReleaseVideoSurface(primary);
        primary = nullptr;
    }
}

// What the player sees, scaled by whole multiples onto the dummy driver's desktop: the pixel
// (x, y) of the frame covers a square of the screen, with black borders around the picture.
TEST_F(SdlVideo, FlippedFrameIsScaledCrisplyInTheDepthsColours) {
    struct Case {
        int depth;
        std::uint32_t fill; // in the depth's layout
        std::uint32_t dot;
        std::uint32_t seenFill; // 0x00RRGGBB on the screen
        std::uint32_t seenDot;
    };
    const Case cases[] = {
        // The frame word as it is; its top byte never shows.
        {32, 0x00FF8040, 0xFF0000FF, 0xFF8040, 0x0000FF},
        // Bytes blue, green, red.
        {24, 0x00FF8040, 0x00123456, 0xFF8040, 0x123456},
        // 0x00FF8040 packs to 0xFC08; SDL widens each 5- or 6-bit channel v to
        // v * 255 / 31 (or / 63), rounded down: red 31 -> 0xFF, green 32 -> 0x81, blue 8 ->
        // 0x41. 0x00070307 packs to 0: black.
        {16, 0xFC08, 0x0000, 0xFF8141, 0x000000},
    };
    // The desktop decides the whole-number scale and the borders; for example, 1024 by 768 gives
    // scale min(3, 3) = 3, left (1024 - 960) / 2 = 32 and top (768 - 720) / 2 = 24.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const int scale = std::min(desktop.w / 320, desktop.h / 240);
    ASSERT_GE(scale, 1);
    const int left = (desktop.w - 320 * scale) / 2;
    const int top = (desktop.h - 240 * scale) / 2;

    for (const Case& c : cases) {
        SetUpDisplay(c.depth);
        // Frame pixel (10, 20) is the dot; every other pixel is the fill.
        FlipPicture(c.depth, c.fill, 10, 20, c.dot);
        EXPECT_EQ(ScreenPixel(left, top), c.seenFill) << c.depth;
        // The frame's last pixel maps to the bottom-right screen pixel of the scaled area.
        EXPECT_EQ(ScreenPixel(left + 320 * scale - 1, top + 240 * scale - 1), c.seenFill);
        // The dot is a whole square, and only that square.
        const int dotX = left + 10 * scale;
        // With scale 3 and the borders above, the dot covers screen x 62 to 64 and y 84 to 86.
        const int dotY = top + 20 * scale;
        EXPECT_EQ(ScreenPixel(dotX, dotY), c.seenDot) << c.depth;
        EXPECT_EQ(ScreenPixel(dotX + scale - 1, dotY + scale - 1), c.seenDot) << c.depth;
        // Neighbours just outside the square keep the fill, so no filtering spreads the dot.
        EXPECT_EQ(ScreenPixel(dotX - 1, dotY), c.seenFill) << c.depth;
        EXPECT_EQ(ScreenPixel(dotX + scale, dotY + scale), c.seenFill) << c.depth;
        // A border exists only where the desktop is not an exact multiple of the frame in that
        // direction.
        if (left > 0) {
            EXPECT_EQ(ScreenPixel(left - 1, top), 0u) << "left border";
        }
        if (top > 0) {
            EXPECT_EQ(ScreenPixel(left, top - 1), 0u) << "top border";
        }
        ReleaseVideoSurface(primary);
        primary = nullptr;
    }
}

TEST_F(SdlVideo, FlipSwapsTheTwoBuffers) {
    SetUpDisplay(32);
    SurfaceDesc first{};
    // Locks with no flags; the address seen before the flip must become the primary's after it,
    // while the back buffer then has the other address.
    ASSERT_EQ(LockVideoSurface(back, &first, 0), DD_OK);
    UnlockVideoSurface(back);
    ASSERT_EQ(FlipVideoSurface(primary), DD_OK);
    SurfaceDesc second{};
    ASSERT_EQ(LockVideoSurface(back, &second, 0), DD_OK);
    UnlockVideoSurface(back);
    EXPECT_NE(first.surface, second.surface);
    SurfaceDesc front{};
    ASSERT_EQ(LockVideoSurface(primary, &front, 0), DD_OK);
    UnlockVideoSurface(primary);
    EXPECT_EQ(front.surface, first.surface);
}

TEST_F(SdlVideo, StepsOutOfOrderOrMisusedAnswerFailures) {
    // No cooperation yet, so both the mode and the primary are refused.
    EXPECT_EQ(SetVideoDisplayMode(device, 320, 240, 32), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(CreateVideoSurface(device, PrimaryDesc(), &primary), DDERR_NOEXCLUSIVEMODE);
    // Exclusive cooperation needs a window and both flags.
    EXPECT_EQ(SetVideoCooperativeLevel(device, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(SetVideoCooperativeLevel(device, window, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    ASSERT_EQ(SetVideoCooperativeLevel(device, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // Cooperation without a mode still gives no primary.
    EXPECT_EQ(CreateVideoSurface(device, PrimaryDesc(), &primary), DDERR_INVALIDMODE);
    // Depth 8 and a zero width are not modes the device sets.
    EXPECT_EQ(SetVideoDisplayMode(device, 320, 240, 8), DDERR_INVALIDMODE);
    EXPECT_EQ(SetVideoDisplayMode(device, 0, 240, 32), DDERR_INVALIDMODE);

    // A second device cannot take the display from the first.
    VideoDevice* second = nullptr;
    ASSERT_EQ(CreateVideoDevice(&second), DD_OK);
    EXPECT_EQ(SetVideoCooperativeLevel(second, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_NOEXCLUSIVEMODE);
    ReleaseVideoDevice(second);

    ASSERT_EQ(SetVideoDisplayMode(device, 320, 240, 32), DD_OK);
    SurfaceDesc notPrimary = PrimaryDesc();
    notPrimary.caps = DDSCAPS_OFFSCREENPLAIN;
    // A description without the primary caps is refused.
    EXPECT_EQ(CreateVideoSurface(device, notPrimary, &primary), DDERR_INVALIDPARAMS);
    ASSERT_EQ(CreateVideoSurface(device, PrimaryDesc(), &primary), DD_OK);
    VideoSurface* another = nullptr;
    // A device allows one primary only.
    EXPECT_EQ(CreateVideoSurface(device, PrimaryDesc(), &another), DDERR_GENERIC);
    ASSERT_EQ(GetAttachedVideoSurface(primary, DDSCAPS_BACKBUFFER, &back), DD_OK);
    // A back buffer has no back buffer of its own, and nothing off-screen is attached to the
    // primary.
    EXPECT_EQ(GetAttachedVideoSurface(back, DDSCAPS_BACKBUFFER, &another), DDERR_INVALIDPARAMS);
    EXPECT_EQ(GetAttachedVideoSurface(primary, DDSCAPS_OFFSCREENPLAIN, &another), DDERR_NOTFOUND);

    SurfaceDesc lock{};
    ASSERT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DD_OK);
    // A lock is exclusive: locking twice, flipping while locked and unlocking twice all fail.
    EXPECT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DDERR_GENERIC);
    EXPECT_EQ(FlipVideoSurface(primary), DDERR_GENERIC); // not while it is written
    EXPECT_EQ(UnlockVideoSurface(back), DD_OK);
    EXPECT_EQ(UnlockVideoSurface(back), DDERR_GENERIC);
    // Only the primary can be flipped.
    EXPECT_EQ(FlipVideoSurface(back), DDERR_INVALIDPARAMS);
    // Restoring a surface that is not lost answers success.
    EXPECT_EQ(RestoreVideoSurface(primary), DD_OK);

    // The back buffer goes only with its primary; then both handles are dead.
    ReleaseVideoSurface(back);
    // Releasing the back buffer alone leaves it usable.
    EXPECT_EQ(LockVideoSurface(back, &lock, 0), DD_OK);
    UnlockVideoSurface(back);
    ReleaseVideoSurface(primary);
    primary = nullptr;
    // Once the primary is gone, the back buffer handle is refused as well.
    EXPECT_EQ(LockVideoSurface(back, &lock, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(FlipVideoSurface(back), DDERR_INVALIDPARAMS);
}

TEST_F(SdlVideo, NewModeLosesTheSurfacesUntilRestored) {
    SetUpDisplay(32);
    // Changing the mode loses both surfaces; RestoreVideoSurface then rebuilds them in the new
    // 16-bit depth.
    ASSERT_EQ(SetVideoDisplayMode(device, 320, 240, 16), DD_OK);
    SurfaceDesc lock{};
    EXPECT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(FlipVideoSurface(primary), DDERR_SURFACELOST);
    EXPECT_EQ(RestoreVideoSurface(primary), DD_OK);
    ASSERT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(lock.pixelFormat.rgbBitCount, 16u);
    UnlockVideoSurface(back);
    EXPECT_EQ(FlipVideoSurface(primary), DD_OK);

    // Giving the mode back loses them for good: there is nothing to restore them for.
    ASSERT_EQ(RestoreVideoDisplayMode(device), DD_OK);
    EXPECT_EQ(LockVideoSurface(back, &lock, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(RestoreVideoSurface(primary), DDERR_INVALIDMODE);
}

TEST_F(SdlVideo, WindowDestroyedUnderTheDeviceLeavesItSafeToRelease) {
    SetUpDisplay(24);
    ASSERT_TRUE(DestroyPlatformWindow(window));
    // Destroying the window ends exclusive mode: flips and mode changes answer
    // DDERR_NOEXCLUSIVEMODE, and locks report the surface lost.
    EXPECT_EQ(FlipVideoSurface(primary), DDERR_NOEXCLUSIVEMODE);
    SurfaceDesc lock{};
    EXPECT_EQ(LockVideoSurface(back, &lock, 0), DDERR_SURFACELOST);
    EXPECT_EQ(SetVideoDisplayMode(device, 320, 240, 24), DDERR_NOEXCLUSIVEMODE);
    // TearDown releases everything in the game's order, the window already gone.
}

TEST_F(SdlVideo, ModesOfferTheGameSizeAtEveryDepthThenTheDisplays) {
    std::vector<SurfaceDesc> modes;
    // Appends each offered mode to the vector passed as context; DDENUMRET_OK continues the walk.
    auto collect = [](const SurfaceDesc& mode, void* context) -> std::int32_t {
        static_cast<std::vector<SurfaceDesc>*>(context)->push_back(mode);
        return DDENUMRET_OK;
    };
    ASSERT_EQ(EnumerateVideoModes(device, collect, &modes), DD_OK);
    ASSERT_GE(modes.size(), 3u);
    // The first three are 320 by 240 at 16, 24 and 32 bits (16 + 8 * i); the desktop size must
    // appear somewhere in the list.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(modes[i].width, 320u);
        EXPECT_EQ(modes[i].height, 240u);
        EXPECT_EQ(modes[i].pixelFormat.rgbBitCount, static_cast<std::uint32_t>(16 + 8 * i));
    }
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const bool desktopListed = std::any_of(modes.begin(), modes.end(), [&](const SurfaceDesc& m) {
        return m.width == static_cast<std::uint32_t>(desktop.w) &&
               m.height == static_cast<std::uint32_t>(desktop.h);
    });
    EXPECT_TRUE(desktopListed);
    for (const SurfaceDesc& mode : modes) {
        const std::uint32_t depth = mode.pixelFormat.rgbBitCount;
        EXPECT_TRUE(depth == 16 || depth == 24 || depth == 32) << depth;
    }

    int visits = 0;
    // Returning 0 ends the walk after the first mode, and the enumeration still answers DD_OK.
    auto stopAtOnce = [](const SurfaceDesc&, void* context) -> std::int32_t {
        ++*static_cast<int*>(context);
        return 0;
    };
    ASSERT_EQ(EnumerateVideoModes(device, stopAtOnce, &visits), DD_OK);
    EXPECT_EQ(visits, 1);
    // A null device is refused.
    EXPECT_EQ(EnumerateVideoModes(nullptr, stopAtOnce, &visits), DDERR_INVALIDPARAMS);
}

} // namespace

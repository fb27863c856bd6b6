#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/run.h"
#include "display/display.h"
#include "fx/light_rays.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "platform/windows.h"
#include "support/sound_system.h"
#include "support/timer.h"

void* (*allocateFrameMemory)(std::size_t bytes) = std::malloc;

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
constexpr std::size_t kFrameBytes = kFrameWidth * kFrameHeight * 4;
constexpr int kMusicResource = 148;
constexpr int kTitlePictureResource = 139;
constexpr int kHitBannerResource = 147;
constexpr std::int32_t kLoadingMilliseconds = 1000;
const char kLoadingText[] = "Loading, Please wait...";

std::uint32_t* AllocateFrame() {
    auto* frame = static_cast<std::uint32_t*>(allocateFrameMemory(kFrameBytes));
    if (frame != nullptr)
        std::memset(frame, 0, kFrameBytes);
    return frame;
}

// Frames are presented only while the window and its surfaces exist: once the window has
// been destroyed from outside (its WM_DESTROY closes the display), the loops end.
bool DisplayOpen(const TDisplay& display) {
    return display.initialised != 0;
}

// The settings the run fixes before the start-up dialog reads them: full screen only, the MMX
// box shown checked but disabled, the raytracer group disabled with "Mid-Res (2x2)" checked.
void WriteRunSettings(TDisplay& display) {
    display.windowedAllowed = 0;
    display.fullScreen = 1;
    display.mmxAvailable = 0;
    display.mmxEnabled = 1;
    display.raytracerEnabled = 0;
    display.raytracerDefault = 1;
    display.raytracerResolution = 1;
}

// The loading line, centred, presented once; then at least a second of waiting with the
// window's messages pumped, so keys pressed meanwhile reach the key table.
void ShowLoadingScreen(TDisplay& display, TFont& textFont, TTimer& runClock,
                       std::uint32_t* sceneFrame) {
    runPhase = RunPhase::Loading;
    const std::int32_t w = textFont.TextWidth(kLoadingText);
    const std::int32_t h = textFont.TextHeight(kLoadingText);
    textFont.DrawString(sceneFrame, kFrameWidth, kFrameHeight, kLoadingText, 160 - w / 2,
                        120 - h / 2);
    display.Present(sceneFrame);
    std::memset(sceneFrame, 0, kFrameBytes);

    runClock.Start();
    for (;;) {
        Message message;
        while (PeekPlatformMessage(&message, display.window)) {
            TranslatePlatformMessage(message);
            DispatchPlatformMessage(message);
        }
        const std::int32_t elapsed = runClock.Elapsed();
        // A counter that cannot be read answers a negative time: there is nothing to wait for.
        if (elapsed >= kLoadingMilliseconds || elapsed < 0 || !DisplayOpen(display))
            break;
    }
}

// Light swept over the title picture until Return is down after a presentation. The scene
// frame is not cleared between turns: the rays rewrite every pixel they reach.
void RunTitlePhase(TDisplay& display, TLightRays& rays, const TImage& titlePicture,
                   std::uint32_t* sceneFrame) {
    runPhase = RunPhase::Title;
    TTimer titleClock;
    titleClock.Start();
    do {
        const std::int32_t t1 = titleClock.ScaledElapsed(256, 4000);
        const std::int32_t t2 = titleClock.ScaledElapsed(256, 3500);
        std::int32_t lightX = 0;
        std::int32_t lightY = 0;
        TitleLightPoint(t1, t2, &lightX, &lightY);
        titleReport = {t1, t2, lightX, lightY};
        rays.CastAllRays(titlePicture.pixels, sceneFrame, lightX, lightY);
        display.Present(sceneFrame);
    } while (display.keys[VK_RETURN] == 0 && DisplayOpen(display));
}

// Should the display go away for good, the process ends at once (see SetDisplayLostAction)
// and the run's own ending never comes: this much of it still happens. The sound stops, the
// log gets its end line and the user's font smoothing comes back.
TSoundSystem* soundOfRun = nullptr;
std::uint32_t fontSmoothingOfUser = 0;
void EndRunWithoutDisplay() {
    if (soundOfRun != nullptr) {
        soundOfRun->Free();
        if (soundOfRun->log != nullptr)
            soundOfRun->log->Finish();
    }
    SetFontSmoothing(fontSmoothingOfUser);
}

// Arms EndRunWithoutDisplay for as long as it lives: declared after the sound system, it is
// gone before the sound system's own end writes the log's end line.
struct DisplayLostGuard {
    explicit DisplayLostGuard(TSoundSystem& sound) {
        soundOfRun = &sound;
        fontSmoothingOfUser = 0;
        GetFontSmoothing(&fontSmoothingOfUser);
        SetDisplayLostAction(EndRunWithoutDisplay);
    }
    ~DisplayLostGuard() {
        SetDisplayLostAction(nullptr);
        soundOfRun = nullptr;
    }
    DisplayLostGuard(const DisplayLostGuard&) = delete;
    DisplayLostGuard& operator=(const DisplayLostGuard&) = delete;
};

} // namespace

int WinMain(ModuleHandle, ModuleHandle, const char*, int) {
    run = {};
    runPhase = RunPhase::Starting;

    TDisplay display(320, 240);
    run.display = &display;
    TLightRays rays;
    TSoundSystem sound;
    const DisplayLostGuard displayLostGuard(sound);
    TWobble wobble;
    run.wobble = &wobble;
    WriteRunSettings(display);

    std::uint32_t* sceneFrame = AllocateFrame();
    std::uint32_t* wobbleFrame = sceneFrame != nullptr ? AllocateFrame() : nullptr;
    run.sceneFrame = sceneFrame;
    run.wobbleFrame = wobbleFrame;

    if (sceneFrame != nullptr && wobbleFrame != nullptr) {
        sound.Init();
        sound.Load(kMusicResource, 1);

        // Glyphs must come out pure white for the whole run; the user's setting comes back at
        // the end, on every path. A setting that cannot be read is restored as off.
        std::uint32_t savedFontSmoothing = 0;
        GetFontSmoothing(&savedFontSmoothing);
        SetFontSmoothing(0);

        if (display.RunSetupDialog() != 0 && display.Init() != 0) {
            auto textFont = std::make_unique<TFont>(&display, "Arial", 8, 1, 0, 0);
            run.textFont = textFont.get();
            TTimer runClock;
            run.runClock = &runClock;

            ShowLoadingScreen(display, *textFont, runClock, sceneFrame);

            runClock.Start();
            const bool worldReady = LoadWorldImages() != 0;
            InitWorld();
            shootCooldown = 0;
            redPhase = 0;
            greenPhase = 0;
            bluePhase = 0;
            frameReport = {};
            TImage* titlePicture = LoadImageResource(kTitlePictureResource);
            TImage* hitBanner = LoadImageResource(kHitBannerResource);
            run.hitBanner = hitBanner;

            if (worldReady && titlePicture != nullptr && hitBanner != nullptr &&
                DisplayOpen(display)) {
                RunTitlePhase(display, rays, *titlePicture, sceneFrame);
                if (DisplayOpen(display)) {
                    sound.Play();
                    runPhase = RunPhase::Game;
                    do {
                        RunGameFrame();
                    } while (display.quitRequested == 0 && DisplayOpen(display));
                }
            }

            runPhase = RunPhase::Ending;
            display.Close();
            std::free(sceneFrame);
            std::free(wobbleFrame);
            sceneFrame = wobbleFrame = nullptr;
            run.sceneFrame = run.wobbleFrame = nullptr;
            sound.Free();
            SetFontSmoothing(savedFontSmoothing);
            run.textFont = nullptr;
            textFont.reset();
            ReleaseImage(titlePicture);
            ReleaseImage(hitBanner);
            ReleaseWorldImages();
            run.hitBanner = nullptr;
            run.runClock = nullptr;
        } else {
            SetFontSmoothing(savedFontSmoothing);
        }
    }
    std::free(sceneFrame);
    std::free(wobbleFrame);

    runPhase = RunPhase::Ending;
    wobble.ReleaseTables();
    run = {};
    return 0;
}

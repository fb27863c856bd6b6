#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/run.h"
#include "display/display.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "support/timer.h"

void* (*allocateFrameMemory)(std::size_t bytes) = std::malloc;

namespace {

constexpr std::size_t kFrameBytes = 320 * 240 * 4;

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

} // namespace

int WinMain(ModuleHandle, ModuleHandle, const char*, int) {
    run = {};
    runPhase = RunPhase::Starting;

    TDisplay display(320, 240);
    run.display = &display;
    TWobble wobble;
    run.wobble = &wobble;

    std::uint32_t* sceneFrame = AllocateFrame();
    std::uint32_t* wobbleFrame = sceneFrame != nullptr ? AllocateFrame() : nullptr;
    run.sceneFrame = sceneFrame;
    run.wobbleFrame = wobbleFrame;

    if (sceneFrame != nullptr && wobbleFrame != nullptr && display.Init() != 0) {
        auto textFont = std::make_unique<TFont>(&display, "Arial", 8, 1, 0, 0);
        run.textFont = textFont.get();
        TTimer runClock;
        run.runClock = &runClock;

        runClock.Start();
        const bool worldReady = LoadWorldImages() != 0;
        InitWorld();
        shootCooldown = 0;
        redPhase = 0;
        greenPhase = 0;
        bluePhase = 0;
        frameReport = {};
        TImage* hitBanner = LoadImageResource(147);
        run.hitBanner = hitBanner;

        if (worldReady && hitBanner != nullptr) {
            runPhase = RunPhase::Game;
            do {
                RunGameFrame();
            } while (display.quitRequested == 0 && DisplayOpen(display));
        }

        runPhase = RunPhase::Ending;
        display.Close();
        std::free(sceneFrame);
        std::free(wobbleFrame);
        sceneFrame = wobbleFrame = nullptr;
        run.sceneFrame = run.wobbleFrame = nullptr;
        run.textFont = nullptr;
        textFont.reset();
        ReleaseImage(hitBanner);
        ReleaseWorldImages();
        run.hitBanner = nullptr;
        run.runClock = nullptr;
    }
    std::free(sceneFrame);
    std::free(wobbleFrame);

    runPhase = RunPhase::Ending;
    wobble.ReleaseTables();
    run = {};
    return 0;
}

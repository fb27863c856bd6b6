#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/run.h"
#include "display/display.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "gfx/blitter.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "support/timer.h"

TRunObjects run = {};
RunPhase runPhase = RunPhase::Starting;
std::uint8_t redPhase = 0;
std::uint8_t greenPhase = 0;
std::uint8_t bluePhase = 0;
TFrameReport frameReport = {};

namespace {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
constexpr double kRadiansPerStep = 0.0245436875; // a shade below 2π/256

// The sine of every phase step, worked out once: the tables below take 720 of them a frame.
const std::array<double, 256>& PhaseSines() {
    static const std::array<double, 256> sines = [] {
        std::array<double, 256> table{};
        for (int step = 0; step < 256; ++step)
            table[step] = std::sin(step * kRadiansPerStep);
        return table;
    }();
    return sines;
}

// Per-row channel shifts: sine waves over the rows, scaled by the hit timer. Red runs three
// phase steps per row, green two, blue one.
void FillWobbleTables(TWobble& wobble, double amplitude) {
    if (wobble.redShift == nullptr || wobble.greenShift == nullptr || wobble.blueShift == nullptr)
        return;
    const std::array<double, 256>& sines = PhaseSines();
    std::uint8_t r = redPhase;
    std::uint8_t g = greenPhase;
    std::uint8_t b = bluePhase;
    for (int i = 0; i < kFrameHeight; ++i) {
        wobble.redShift[i] = static_cast<std::int32_t>(sines[r] * amplitude);
        wobble.greenShift[i] = static_cast<std::int32_t>(sines[g] * amplitude);
        wobble.blueShift[i] = static_cast<std::int32_t>(sines[b] * amplitude);
        r = static_cast<std::uint8_t>(r + 3);
        g = static_cast<std::uint8_t>(g + 2);
        b = static_cast<std::uint8_t>(b + 1);
    }
}

} // namespace

void RunGameFrame() {
    TDisplay& display = *run.display;
    std::uint32_t* const sceneFrame = run.sceneFrame;

    std::memset(sceneFrame, 0, kFrameWidth * kFrameHeight * sizeof(std::uint32_t));

    // The world draws and moves, then reads the keys; a key change is seen by the updates of
    // the next frame.
    WorldKeys worldKeys;
    worldKeys.left = display.keys[VK_LEFT] != 0;
    worldKeys.right = display.keys[VK_RIGHT] != 0;
    worldKeys.fire = display.keys[VK_SPACE] != 0;
    worldKeys.jump = display.keys[VK_UP] != 0;
    RunWorldStep(worldKeys, sceneFrame);
    const std::int32_t standingLine = StandingHeight(player.row);

    // The tables are filled every frame, with the hit timer before its count-down; at 0 they
    // hold only zeros.
    FillWobbleTables(*run.wobble, static_cast<double>(hitTimer));
    frameReport.phasesUsed[0] = redPhase;
    frameReport.phasesUsed[1] = greenPhase;
    frameReport.phasesUsed[2] = bluePhase;

    // Phases for the next frame: one full turn every 3, 5 and 10 seconds of the run's clock.
    redPhase = static_cast<std::uint8_t>(run.runClock->ScaledElapsed(256, 3000));
    greenPhase = static_cast<std::uint8_t>(run.runClock->ScaledElapsed(256, 5000));
    bluePhase = static_cast<std::uint8_t>(run.runClock->ScaledElapsed(256, 10000));

    if (hitTimer != 0)
        --hitTimer;

    std::uint32_t* presented = sceneFrame;
    if (hitTimer != 0 && run.hitBanner != nullptr) {
        run.wobble->Apply(sceneFrame, run.wobbleFrame);
        const TImage& banner = *run.hitBanner;
        DrawSprite(160 - banner.width / 2, 120 - banner.height / 2, banner.width, banner.height,
                   banner.pixels, run.wobbleFrame, 0, 1);
        presented = run.wobbleFrame;
    }
    frameReport.presentedWobble = presented == run.wobbleFrame;

    std::snprintf(frameReport.debugLine, sizeof frameReport.debugLine,
                  "duNNor wiFFle debuGGer: %d-%d ? %d | %d - %d | %d | %d | %d ", player.x,
                  player.y, standingLine, player.col, player.row, player.jumpStep, player.walkDir,
                  player.facing);
    run.textFont->DrawString(presented, kFrameWidth, kFrameHeight, frameReport.debugLine, 0, 0);

    ++frameReport.frame;
    display.Present(presented);
}

#pragma once
// The objects of a run, set up on the headless backend as WinMain makes them, for benchmarks
// that time parts of a frame. The display is made but never initialised: it has no surfaces,
// so Present returns at its first test and RunGameFrame times everything but the
// presentation.

#include <cstdint>
#include <memory>

#include "app/run.h"
#include "display/display.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "support/timer.h"

constexpr int kBenchWidth = 320;
constexpr int kBenchHeight = 240;
constexpr int kBenchPixels = kBenchWidth * kBenchHeight;

// A zeroed frame at the same offset within its memory page as `like`, as the run's frames and
// pictures lie (each comes from the C allocator in a block of its own), so that a figure does
// not depend on where the benchmark's own allocations happen to fall.
class FrameMemory {
  public:
    explicit FrameMemory(const void* like);
    ~FrameMemory();
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;
    std::uint32_t* get() const { return words; }

  private:
    void* block;
    std::uint32_t* words;
};

// The world's whole state and the frame's wobble phases, so that every timed frame starts from
// the same picture of the world.
struct WorldSnapshot {
    TPlayer player;
    TEnemy enemies[kEnemySlots];
    TBubble bubbles[kBubbleSlots];
    int32_t nextBubble;
    int32_t hitTimer;
    uint8_t shootCooldown;
    std::uint8_t phases[3];

    void Take();
    void Restore() const;
};

class BenchRun {
  public:
    // Puts the headless backend back to its start before anything else is made.
    struct ResetBackend {
        ResetBackend();
    } backend;
    TDisplay display;
    TWobble wobble;
    TTimer runClock;
    std::unique_ptr<TFont> textFont;
    std::unique_ptr<std::uint32_t[]> sceneFrame;
    std::unique_ptr<std::uint32_t[]> wobbleFrame;
    TImage* hitBanner;
    bool ready; // every picture and the font could be had

    // Fills `run` with this object's parts, loads the world's pictures and sets up the world
    // as the game phase starts it (font smoothing off, as during a run).
    BenchRun();
    ~BenchRun();
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    // The game's opening: the world after `frames` frames without keys, every bubble slot free.
    void Opening(int frames);
};

// The world states the frame benchmarks time, each left in the world's globals.
// The game as it opens: 4 enemies walking, 3 bubbles rising, no contact.
void SetUpPlainWorld(BenchRun& bench);
// Every enemy slot alive on the platforms and every bubble slot in flight, no contact.
void SetUpCrowdedWorld(BenchRun& bench);

// The title picture (owned by the caller, ReleaseImage).
TImage* LoadTitlePicture();

// The one run of the benchmark process, made at its first use (fonts and pictures load once).
BenchRun& Bench();

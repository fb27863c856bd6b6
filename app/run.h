#pragma once
// The run: the entry function, the objects it owns for the whole run, and one game frame.

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

class TDisplay;
class TWobble;
class TFont;
class TTimer;
struct TImage;

// The objects of the run that the game frame works on. WinMain owns them and fills this in
// as it makes them; a pointer stays null until its object exists.
struct TRunObjects {
    TDisplay* display;
    TWobble* wobble;
    std::uint32_t* sceneFrame;  // every picture of the run is built here
    std::uint32_t* wobbleFrame; // the wobbled copy, presented while the hit timer runs
    TFont* textFont;
    TTimer* runClock;
    TImage* hitBanner;
};
extern TRunObjects run;

// Which phase the run is in; tools that watch a run read it.
enum class RunPhase { Starting, Loading, Title, Game, Ending };
extern RunPhase runPhase;

// Wobble phases of the red, green and blue waves, in 1/256 turns; each frame sets them for
// the next one.
extern std::uint8_t redPhase;
extern std::uint8_t greenPhase;
extern std::uint8_t bluePhase;

// What the latest game frame did, for tools that watch a run.
struct TFrameReport {
    std::int32_t frame;         // game frames run so far (1 after the first)
    std::uint8_t phasesUsed[3]; // red, green, blue phases its tables were filled from
    bool presentedWobble;       // wobbleFrame was presented instead of sceneFrame
    char debugLine[256];        // the line drawn at the top left
};
extern TFrameReport frameReport;

// Where the run's two frame buffers come from (the C allocator). Replaceable so that the
// run's path for a failed allocation can be exercised.
extern void* (*allocateFrameMemory)(std::size_t bytes);

// One turn of the game phase: the world drawn and moved, the keys read, the hit effect, the
// debug line, and the presentation (which dispatches the window's messages).
void RunGameFrame();

// The program's entry function; the arguments are not used. Returns 0 on every path.
int WinMain(ModuleHandle instance, ModuleHandle previous, const char* commandLine, int showState);

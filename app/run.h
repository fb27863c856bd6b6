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

// What the latest title frame used, for tools that watch a run.
struct TTitleReport {
    std::int32_t t1;     // horizontal phase reading of the title clock
    std::int32_t t2;     // vertical phase reading
    std::int32_t lightX; // the light point the rays were cast from
    std::int32_t lightY;
};
extern TTitleReport titleReport;

// The light point of the title phase for two readings of the title clock: it swings about
// the frame's centre, horizontally with t1 and vertically with t2 (256 steps to the turn).
// The point at t2 = 0 would lie one row below the frame; it is kept on the last row.
void TitleLightPoint(std::int32_t t1, std::int32_t t2, std::int32_t* lightX, std::int32_t* lightY);

// Where the run's two frame buffers come from (the C allocator). Replaceable so that the
// run's path for a failed allocation can be exercised.
extern void* (*allocateFrameMemory)(std::size_t bytes);

// One turn of the game phase: the world drawn and moved, the keys read, the hit effect, the
// debug line, and the presentation (which dispatches the window's messages).
void RunGameFrame();

// The program's entry function; the arguments are not used. Returns 0 on every path.
int WinMain(ModuleHandle instance, ModuleHandle previous, const char* commandLine, int showState);

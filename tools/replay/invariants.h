#pragma once
// What must hold after every presented frame of a run, checked by long unattended runs:
// every actor inside the frame and the map, the bubble ring never catching up with a busy
// slot, no enemy made or lost, the hit and fire counters in their ranges, and clocks that
// never go back, never turn negative and never stall. A clock that has run past its timer's
// range (2^31 ms, about 24.9 days) reads -1 from then on, as the timer is made to answer; that
// is noted, not reported, and the clock is not checked further.

#include <cstdint>
#include <string>

struct TRunWatch {
    std::int32_t mapEnemies; // enemies the level map makes: walking + carried stays this
    bool gameSeen;           // a game frame has been checked
    std::int32_t elapsed;    // latest Elapsed of the run clock, ms
    // The run clock's wobble phases before they are cut to 8 bits (one turn every 3, 5 and 10
    // seconds), and the counter ticks at which each last grew.
    std::int32_t phaseReadings[3];
    std::int64_t phaseMovedAt[3];
    bool titleSeen;
    std::int32_t titleReadings[2]; // t1 and t2 of the latest title frame
    std::int64_t titleMovedAt[2];
    std::int64_t gameFrames; // frames checked
    std::int64_t titleFrames;
    std::int64_t titleStartBound;  // counter ticks at the last presentation before the title
    std::int64_t runClockPastAt;   // game frame at which the run clock passed its range, or 0
    std::int64_t titleClockPastAt; // title frame at which the title clock passed it, or 0
};

// A watch for a new run; counts the map's enemies.
void StartRunWatch(TRunWatch& watch);

// After a presentation of the game phase, `ticks` being the counter's reading: the world and
// the run clock. Empty when everything holds, else the first problem found, in words.
std::string CheckGameFrame(TRunWatch& watch, std::int64_t ticks);

// After a presentation before the title phase (the loading screen): the title's clock starts
// later than this.
void NoteEarlierFrame(TRunWatch& watch, std::int64_t ticks);

// After a presentation of the title phase: the light point inside the frame and the title
// clock's readings moving on. Empty when everything holds.
std::string CheckTitleFrame(TRunWatch& watch, std::int64_t ticks);

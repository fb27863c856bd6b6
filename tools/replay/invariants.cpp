#include "tools/replay/invariants.h"

#include <cstdio>

#include "app/run.h"
#include "game/world.h"
#include "platform/clock.h"
#include "support/timer.h"

namespace {

constexpr std::int32_t kMaxPlayerY = 152;   // a jump from the highest platform (row 4) peaks here
constexpr std::int32_t kMaxFloatingY = 216; // a bubble parks in row 0; enemies leave it there
constexpr int kMaxBusyBubbles = 7;          // one shot every 31 frames, a slot busy for 211 at most
constexpr std::int32_t kPhaseDenominators[3] = {3000, 5000, 10000}; // red, green, blue
constexpr std::int32_t kTitleDenominators[2] = {4000, 3500};        // t1, t2

std::string Say(const char* format, long a, long b = 0, long c = 0, long d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

bool Within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// The name of an actor in a report: "player", "enemy 3", "bubble 12".
std::string ActorName(const char* kind, int slot) {
    return slot < 0 ? std::string(kind) : std::string(kind) + " " + std::to_string(slot);
}

// An actor's place: its sprite inside the frame and its cell inside the map. `slot` is -1 for
// the player.
std::string CheckPlace(const char* kind, int slot, std::int32_t x, std::int32_t y, std::int32_t col,
                       std::int32_t row, std::int32_t maxY) {
    if (!Within(x, 0, kMaxActorX) || !Within(y, 0, maxY))
        return ActorName(kind, slot) + Say(" at (%ld, %ld), outside 0..304 x 0..%ld", x, y, maxY);
    if (!Within(col, 0, kMapColumns - 1) || !Within(row, 0, kMapRows - 1))
        return ActorName(kind, slot) + Say(" in cell (%ld, %ld), outside the map", col, row);
    return {};
}

// A reading of a clock that turns with `denominator` milliseconds per 256 steps must never go
// back and must grow once the counter has moved on by two of its steps.
std::string CheckReading(const char* what, std::int32_t reading, std::int32_t* last,
                         std::int64_t* movedAt, bool first, std::int64_t ticks,
                         std::int32_t denominator) {
    if (reading < 0)
        return std::string(what) + Say(" reads %ld: negative time", reading);
    if (first || reading > *last) {
        *last = reading;
        *movedAt = ticks;
        return {};
    }
    if (reading < *last)
        return std::string(what) + Say(" went back from %ld to %ld", *last, reading);
    std::int64_t frequency = 0;
    if (!QueryCounterFrequency(&frequency))
        return {};
    const std::int64_t stepTicks = frequency * denominator / (256 * 1000);
    if (ticks - *movedAt > 2 * stepTicks + 1)
        return std::string(what) + Say(" stalled at %ld for %ld ms", reading,
                                       static_cast<long>((ticks - *movedAt) * 1000 / frequency));
    return {};
}

// Whether `ticks` of the counter are more milliseconds than the timer can answer: it rounds to
// the nearest millisecond and answers -1 from 2^31 - 1/2 ms on.
bool PastTimerRange(std::int64_t ticks, std::int64_t frequency) {
    return static_cast<__int128>(ticks) * 2000 >=
           static_cast<__int128>(frequency) * ((std::int64_t{1} << 32) - 1);
}

std::string CheckWorld(const TRunWatch& watch) {
    std::string problem =
        CheckPlace("player", -1, player.x, player.y, player.col, player.row, kMaxPlayerY);
    if (!problem.empty())
        return problem;

    int walking = 0;
    bool freeSlot = false;
    for (int i = 0; i < kEnemySlots; ++i) {
        const TEnemy& e = enemies[i];
        if (e.alive == 0) {
            freeSlot = true;
            continue;
        }
        if (e.alive != 1 || (e.walkDir != 1 && e.walkDir != -1))
            return Say("enemy %ld has alive %ld and walkDir %ld", i, e.alive, e.walkDir);
        problem = CheckPlace("enemy", i, e.x, e.y, e.col, e.row, kMaxFloatingY);
        if (!problem.empty())
            return problem;
        ++walking;
    }

    int busy = 0;
    int carried = 0;
    for (int i = 0; i < kBubbleSlots; ++i) {
        const TBubble& b = bubbles[i];
        if (b.active == 0 && b.popTimer == 0)
            continue;
        ++busy;
        problem = CheckPlace("bubble", i, b.x, b.y, b.col, b.row, kMaxFloatingY);
        if (!problem.empty())
            return problem;
        if (b.active == 1 && b.holdsEnemy == 1)
            ++carried;
    }
    if (busy > kMaxBusyBubbles)
        return Say("%ld bubbles busy at once, more than %ld", busy, kMaxBusyBubbles);
    // With a free slot to release into, no enemy may vanish; none may ever appear.
    if (walking + carried > watch.mapEnemies || (freeSlot && walking + carried < watch.mapEnemies))
        return Say("%ld enemies walking and %ld carried, the map made %ld", walking, carried,
                   watch.mapEnemies);

    if (!Within(nextBubble, 0, kBubbleSlots - 1) || !Within(hitTimer, 0, 50) || shootCooldown > 30)
        return Say("nextBubble %ld, hitTimer %ld, shootCooldown %ld out of range", nextBubble,
                   hitTimer, shootCooldown);
    return {};
}

} // namespace

void StartRunWatch(TRunWatch& watch) {
    watch = {};
    for (char cell : levelMap)
        watch.mapEnemies += cell == '2' ? 1 : 0;
}

std::string CheckGameFrame(TRunWatch& watch, std::int64_t ticks) {
    ++watch.gameFrames;
    std::string problem = CheckWorld(watch);
    if (!problem.empty() || run.runClock == nullptr || run.runClock->frequency <= 0)
        return problem;

    if (watch.runClockPastAt != 0)
        return {};
    // Read a copy: the run's own clock keeps its state exactly as the game left it.
    TTimer clock = *run.runClock;
    const std::int32_t elapsed = clock.Elapsed();
    if (elapsed == -1 && PastTimerRange(clock.reading - clock.start, clock.frequency)) {
        watch.runClockPastAt = watch.gameFrames;
        return {};
    }
    if (elapsed < 0)
        return Say("the run clock reads %ld ms: negative time", elapsed);
    if (watch.gameSeen && elapsed < watch.elapsed)
        return Say("the run clock went back from %ld to %ld ms", watch.elapsed, elapsed);
    watch.elapsed = elapsed;
    static const char* const kNames[3] = {"the red phase", "the green phase", "the blue phase"};
    for (int i = 0; i < 3; ++i) {
        problem = CheckReading(kNames[i], clock.ScaledElapsed(256, kPhaseDenominators[i]),
                               &watch.phaseReadings[i], &watch.phaseMovedAt[i], !watch.gameSeen,
                               ticks, kPhaseDenominators[i]);
        if (!problem.empty())
            return problem;
    }
    watch.gameSeen = true;
    return {};
}

void NoteEarlierFrame(TRunWatch& watch, std::int64_t ticks) {
    watch.titleStartBound = ticks;
}

std::string CheckTitleFrame(TRunWatch& watch, std::int64_t ticks) {
    ++watch.titleFrames;
    if (!Within(titleReport.lightX, 0, 319) || !Within(titleReport.lightY, 0, 239))
        return Say("the title light at (%ld, %ld), outside the frame", titleReport.lightX,
                   titleReport.lightY);
    std::int64_t frequency = 0;
    if (!QueryCounterFrequency(&frequency))
        return {}; // without a counter the title's readings are -1 by design
    if (watch.titleClockPastAt != 0)
        return {};
    // The title's clock started after the last presentation before the title: from there, the
    // time it measures is at most this long.
    if (titleReport.t1 == -1 && titleReport.t2 == -1 &&
        PastTimerRange(ticks - watch.titleStartBound, frequency)) {
        watch.titleClockPastAt = watch.titleFrames;
        return {};
    }
    const std::int32_t readings[2] = {titleReport.t1, titleReport.t2};
    static const char* const kNames[2] = {"the title's t1", "the title's t2"};
    for (int i = 0; i < 2; ++i) {
        std::string problem =
            CheckReading(kNames[i], readings[i], &watch.titleReadings[i], &watch.titleMovedAt[i],
                         !watch.titleSeen, ticks, kTitleDenominators[i]);
        if (!problem.empty())
            return problem;
    }
    watch.titleSeen = true;
    return {};
}

// The page's replay mode: the virtual clock, the points where the tool's keys arrive, the
// transcript lines handed to the tool, and the stop. The JavaScript half is replay.js; the
// lines come from the same transcript code as the native replay tool's.

#include "platform/web/replay_web.h"

#include <emscripten.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/run.h"
#include "bench/web_bench.h"
#include "support/random.h"
#include "tools/replay/transcript.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

struct TReplay {
    bool active = false;
    double millisecondsPerPresent = 16.667;
    long maxPresents = 100000; // -1: no limit of its own
    long gameFrames = 0;       // 0: no limit of its own
    std::set<int> keyLocks;    // locks of the back buffer the script has keys for
    bool waitKeys = false;     // the script has keys for the loading wait
    std::int64_t ticks = 0;
    int locks = 0;
    long flips = 0;
    long presents = 0;
    bool closeRequested = false;
    bool presenting = false;
    std::vector<std::string> boxCaptions;
    std::vector<std::string> boxTexts;
};

TReplay replay;

void Advance(double milliseconds) {
    replay.ticks +=
        std::llround(milliseconds * static_cast<double>(kTicksPerSecond) / 1000.0);
}

// The page's replay settings (replay.js reads them from the address).
EM_JS(int, ReplayRequested, (), { return window.vrokReplay && window.vrokReplay.active ? 1 : 0; });
EM_JS(double, ReplayNumber, (const char* name), {
    return window.vrokReplay.number(UTF8ToString(name));
});
EM_JS(int, ReplayKeyLockCount, (), { return window.vrokReplay.keyLocks.length; });
EM_JS(int, ReplayKeyLock, (int index), { return window.vrokReplay.keyLocks[index]; });

// A whole-number setting, `fallback` when the address has none.
long WholeSetting(const char* name, long fallback) {
    const double value = ReplayNumber(name);
    return std::isfinite(value) && std::fabs(value) < 2e9 ? static_cast<long>(value) : fallback;
}

// The waits for the tool: each returns once the tool has done its part.
EM_ASYNC_JS(void, ReplayAwaitKeys, (int when), { await window.vrokReplay.keys(when); });
EM_ASYNC_JS(void, ReplayAwaitFrame, (int index, const char* line), {
    await window.vrokReplay.frame(index, UTF8ToString(line));
});
EM_ASYNC_JS(void, ReplayAwaitNumbers, (const char* numbers), {
    await window.vrokReplay.numbers(UTF8ToString(numbers));
});
EM_ASYNC_JS(void, ReplayAwaitBench, (const char* figures), {
    await window.vrokReplay.bench(UTF8ToString(figures));
});
EM_JS(void, ReplayDialogShown, (), { window.vrokReplay.dialogShown(); });
EM_JS(void, ReplayEnd, (const char* line), { window.vrokReplay.end(UTF8ToString(line)); });

} // namespace

bool WebReplayActive() {
    return replay.active;
}

bool WebReplayStart() {
    replay = {};
    replay.active = ReplayRequested() != 0;
    if (!replay.active)
        return true;
    // The generator's first numbers, for the check against the native C library's.
    if (const long count = WholeSetting("randomNumbers", 0); count > 0) {
        std::string numbers;
        for (long i = 0; i < count; ++i)
            numbers += std::to_string(Rand()) + "\n";
        ReplayAwaitNumbers(numbers.c_str());
        return false;
    }
    // The game frame's time, for bench/report.
    if (const long frames = WholeSetting("benchFrames", 0); frames > 0) {
        const double nanoseconds = TimeGameFramesInBrowser(
            static_cast<int>(frames), static_cast<int>(WholeSetting("benchRepetitions", 5)));
        ReplayAwaitBench(std::to_string(nanoseconds).c_str());
        return false;
    }
    const double milliseconds = ReplayNumber("ms");
    if (!std::isnan(milliseconds))
        replay.millisecondsPerPresent =
            std::isfinite(milliseconds) && milliseconds >= 0.0 ? milliseconds : 0.0;
    replay.maxPresents = WholeSetting("maxPresents", 100000);
    replay.gameFrames = WholeSetting("gameFrames", 0);
    replay.waitKeys = WholeSetting("waitKeys", 0) != 0;
    for (int i = 0, count = ReplayKeyLockCount(); i < count; ++i)
        replay.keyLocks.insert(ReplayKeyLock(i));
    // No presentation at all: the window is closed at the first chance, before any frame.
    if (replay.maxPresents == 0)
        replay.closeRequested = true;
    return true;
}

std::int64_t WebReplayTicks() {
    return replay.ticks;
}

void WebReplayLockingBackBuffer() {
    const int lock = replay.locks++;
    if (replay.keyLocks.count(lock) != 0)
        ReplayAwaitKeys(lock);
}

bool WebReplayPolling(bool presenting) {
    replay.presenting = presenting;
    // The loading wait is the first place that polls outside a presentation once a frame is
    // on the screen; the keys scripted for it arrive there.
    if (replay.waitKeys && replay.flips > 0 && !presenting) {
        replay.waitKeys = false;
        ReplayAwaitKeys(-1);
    }
    const bool close = replay.closeRequested;
    replay.closeRequested = false;
    return close;
}

void WebReplayIdle() {
    if (!replay.presenting)
        Advance(1.0);
}

void WebReplayFlipping() {
    ++replay.flips;
    Advance(replay.millisecondsPerPresent);
}

void WebReplayShown(int bitsPerPixel) {
    const long index = replay.flips - 1;
    ++replay.presents;
    // Stopping is closing the window, as a user's window manager would: the run then shuts
    // down through its normal path.
    if (replay.presents == replay.maxPresents ||
        (runPhase == RunPhase::Game && frameReport.frame == replay.gameFrames))
        replay.closeRequested = true;
    const std::string line = TranscriptFrameLine(index, runPhase, bitsPerPixel);
    ReplayAwaitFrame(static_cast<int>(index), line.c_str());
}

void WebReplayMessageBox(const char* caption, const char* text) {
    replay.boxCaptions.push_back(caption != nullptr ? caption : "");
    replay.boxTexts.push_back(text != nullptr ? text : "");
}

void WebReplayDialogShown() {
    ReplayDialogShown();
}

void WebReplayFinished(int exitCode) {
    std::vector<TTranscriptMessageBox> boxes;
    for (std::size_t i = 0; i < replay.boxCaptions.size(); ++i)
        boxes.push_back({replay.boxCaptions[i], replay.boxTexts[i]});
    ReplayEnd(TranscriptEndLine(exitCode, replay.presents, boxes).c_str());
}

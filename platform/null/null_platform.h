#pragma once
// Control of the headless backend, for tests and the replay tool: what the "hardware" offers,
// which set-up step fails, scripted input, the virtual clock, and what was shown.
// Deterministic: the same script and settings give the same frames, bit for bit.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// Puts the whole backend back to its starting state (no windows, empty queue, default
// modes, nothing failing, clock at 0, font smoothing on, no recorded boxes or frames).
void NullReset();

// --- video ---
struct NullMode {
    int width;
    int height;
    int bitsPerPixel;
};
// The display modes the driver offers (default: 320×240 at 16, 24 and 32 bits).
void NullSetDisplayModes(const std::vector<NullMode>& modes);

// The display set-up steps, in the order the game takes them.
enum class NullVideoStep { None, CreateDevice, CooperativeLevel, DisplayMode, CreateSurface, AttachedSurface };
// Makes one set-up step answer a failure (DDERR_GENERIC) until reset. Only a device created
// once the game window exists fails: the start-up dialog's earlier probe is not a set-up step.
void NullFailVideoStep(NullVideoStep step);
// The next `count` locks of the back buffer answer `result` (for example DDERR_SURFACELOST).
void NullFailLocks(int count, HRESULT result);
// The next flips answer these results in turn, then DD_OK again.
void NullQueueFlipResults(const std::vector<HRESULT>& results);

// What the game has done with the video device so far.
struct NullVideoStats {
    int locks;            // lock calls on the back buffer, failed ones included
    int flips;            // flip calls
    int restores;         // surface restores
    int modeSets;         // display mode changes
    int modeRestores;     // returns to the desktop mode
    bool exclusive;       // the display is held in exclusive full-screen use
    bool deviceOpen;      // a device is open
    int bitsPerPixel;     // depth of the current mode (0 = desktop)
};
NullVideoStats NullGetVideoStats();

// The picture on the screen: the front buffer's bytes in the mode's own layout.
struct NullFrame {
    int width;
    int height;
    int bitsPerPixel;
    int pitch;                          // bytes per row
    std::vector<std::uint8_t> bytes;    // height × pitch
};
// The visible frame after the latest flip (empty when nothing was flipped yet).
const NullFrame& NullVisibleFrame();
// Called after every flip call with the 0-based index of that flip and the visible frame.
void NullSetFlipObserver(std::function<void(int flipIndex, const NullFrame& frame)> observer);
// The visible frame as 0x00RRGGBB words, expanded from its depth (5-6-5 keeps its
// truncated channels: 0xF8 stays 0xF8).
std::vector<std::uint32_t> NullFrameToRgb(const NullFrame& frame);

// --- windows, messages and input ---
// The game window (the last top-level window created and not destroyed); null when none.
WindowHandle NullMainWindow();
// Queues a key event for the game window at once (WM_KEYDOWN / WM_KEYUP with the code).
void NullPressKey(int virtualKey, bool down);
// Queues a key event when the back buffer is locked for the `lockIndex`-th time (0-based), so
// that the message pump of that presentation delivers it.
void NullScheduleKey(int lockIndex, int virtualKey, bool down);
// Queues a key event at the first message poll made outside a presentation (the loading wait).
void NullScheduleKeyAtWait(int virtualKey, bool down);
// Asks the game window to close as a window manager would (it is destroyed at the next pump).
void NullRequestClose();
// Desktop size reported by the system metrics (default 640×480).
void NullSetScreenSize(int width, int height);

struct NullMessageBox {
    std::string caption;
    std::string text;
};
const std::vector<NullMessageBox>& NullMessageBoxes();

// --- clock ---
// The virtual counter runs at 10,000,000 Hz. Each flip advances it by the set amount (default
// 16.667 ms); each message poll outside a presentation that finds the queue empty advances it
// by 1 ms, so waits that spin on the clock end.
void NullSetMillisecondsPerPresent(double milliseconds);
void NullAdvanceClock(std::int64_t ticks);
std::int64_t NullClockTicks();
// Frequency 0 makes the counter unusable (QueryCounter answers false).
void NullSetCounterFrequency(std::int64_t ticksPerSecond);

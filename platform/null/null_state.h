#pragma once
// The whole state of the headless backend in one record, so that NullReset can put every
// part of it back at once. Only the files of platform/null/ see this header.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/common/video_modes.h"
#include "platform/null/null_platform.h"
#include "platform/video.h"
#include "platform/windows.h"

// Counter ticks per second of the virtual clock unless a test sets another frequency.
constexpr std::int64_t kNullCounterFrequency = 10'000'000;

struct NullClassRecord {
    std::string name;
    WindowProcedure procedure;
};

struct NullWindowRecord {
    WindowHandle handle;
    std::string className;
    WindowProcedure procedure;
    std::string title;
    std::uint32_t exStyle;
    std::uint32_t style;
    int x;
    int y;
    int width;
    int height;
    bool visible;
    bool destroying; // inside DestroyPlatformWindow, while WM_DESTROY runs
};

struct NullDeviceRecord {
    VideoDevice* handle;
};

// The flipping pair: a primary surface and (optionally) its one back buffer. The two memory
// blocks swap roles on every flip; the handles keep theirs.
struct NullChainRecord {
    VideoDevice* device;
    VideoSurface* primary;
    VideoSurface* back; // null for a primary without a back buffer
    int width;
    int height;
    int bitsPerPixel;
    int pitch;
    std::vector<std::uint8_t> memory[2];
    int frontIndex;
    bool primaryLocked;
    bool backLocked;
};

struct NullScheduledKey {
    int lockIndex; // -1: at the loading wait
    int virtualKey;
    bool down;
};

struct NullState {
    // windows and messages
    std::vector<NullClassRecord> classes;
    std::vector<NullWindowRecord> windows; // live windows, in order of creation
    std::deque<Message> queue;
    std::vector<NullScheduledKey> scheduledKeys;
    std::vector<NullScheduledKey> waitKeys;
    bool closeRequested = false;
    CursorHandle cursor = nullptr;
    int screenWidth = 640;
    int screenHeight = 480;
    std::vector<NullMessageBox> messageBoxes;

    // video
    std::vector<NullMode> modes{{320, 240, 16}, {320, 240, 24}, {320, 240, 32}};
    NullVideoStep failStep = NullVideoStep::None;
    int failLockCount = 0;
    HRESULT failLockResult = DD_OK;
    std::deque<HRESULT> flipResults;
    NullVideoStats stats{};
    VideoMode mode; // the current display mode (none: the desktop's)
    VideoDevice* exclusiveOwner = nullptr;
    std::vector<NullDeviceRecord> devices;
    std::vector<NullChainRecord> chains;
    // Memory of chains released while locked: whoever holds the lock's pointer may still
    // write through it, so the block lives on until the next reset.
    std::vector<std::vector<std::uint8_t>> retiredMemory;
    NullFrame visible{};
    std::function<void(int, const NullFrame&)> flipObserver;

    // clock
    std::int64_t ticks = 0;
    std::int64_t frequency = kNullCounterFrequency;
    double millisecondsPerPresent = 16.667;
};

NullState& NullBackend();

// A fresh opaque handle value. Values are never reused within a process, so a stale handle
// (even one kept across NullReset) never names a newer object. Never dereferenced.
std::uintptr_t NullNewHandleValue();

template <typename T> T* NullNewHandle() {
    return reinterpret_cast<T*>(NullNewHandleValue());
}

// Moves the clock on by `milliseconds` of counter time.
void NullAdvanceMilliseconds(double milliseconds);

// True while any surface is locked (a presentation is in progress).
bool NullAnySurfaceLocked();

// Queues a key message for the game window; dropped when there is none.
void NullQueueKey(int virtualKey, bool down);

// Scheduled keys due at lock `lockIndex` of the back buffer go into the queue.
void NullDeliverKeysAtLock(int lockIndex);

// Releases a surface chain (by index into chains).
void NullReleaseChain(std::size_t index);

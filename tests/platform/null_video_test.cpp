// The headless video device: the set-up sequence the display framework takes, its failures,
// the flipping pair in memory, scripted keys tied to locks, and the visible frame.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/null/null_platform.h"
#include "platform/video.h"
#include "platform/windows.h"

namespace {

// Holds, in arrival order, only the WM_KEYDOWN and WM_KEYUP messages the game window's procedure
// received, as (message, key) pairs. SetUp clears it.
std::vector<std::pair<std::uint32_t, WPARAM>> keyMessages;

// This is the procedure of class "VDL", which every set-up window uses. It records keys and
// answers 0 to every message.
LRESULT KeyProcedure(WindowHandle, std::uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        keyMessages.push_back({message, wParam});
    return 0;
}

// The objects of one set-up, released by the fixture.
struct Screen {
    // Filled step by step by SetUpScreen. A failed step leaves the later members null, which
    // EachSetUpStepCanBeMadeToFail inspects.
    WindowHandle window = nullptr;
    VideoDevice* device = nullptr;
    VideoSurface* primary = nullptr;
    VideoSurface* back = nullptr;
};

// SetUp registers "VDL" after NullReset, so SetUpScreen's CreatePlatformWindow finds the class.
// Tests that reset again register it once more.
class NullVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        NullReset();
        keyMessages.clear();
        WindowClass windowClass{};
        windowClass.procedure = KeyProcedure;
        windowClass.className = "VDL";
        RegisterWindowClassRecord(windowClass);
    }
    void TearDown() override { NullReset(); }

    // The set-up steps in the game's order; answers the first failing step's result.
    static HRESULT SetUpScreen(Screen* screen, int bitsPerPixel) {
        // The window is created first and its result is not checked. The following steps run in
        // order, and each returns at the first result other than DD_OK.
        screen->window =
            CreatePlatformWindow(WS_EX_TOPMOST, "VDL", "", WS_POPUP, 0, 0, 640, 480, nullptr);
        HRESULT result = CreateVideoDevice(&screen->device);
        if (result != DD_OK)
            return result;
        result = SetVideoCooperativeLevel(screen->device, screen->window,
                                          DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        if (result != DD_OK)
            return result;
        // The mode is always 320x240; only the depth varies by test. A depth missing from the
        // backend's mode list fails here with DDERR_INVALIDMODE.
        result = SetVideoDisplayMode(screen->device, 320, 240, bitsPerPixel);
        if (result != DD_OK)
            return result;
        // Requests a flipping primary with one back buffer. The back buffer is fetched afterwards
        // as the primary's attachment, not created separately.
        SurfaceDesc desc{};
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.backBufferCount = 1;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        result = CreateVideoSurface(screen->device, desc, &screen->primary);
        if (result != DD_OK)
            return result;
        return GetAttachedVideoSurface(screen->primary, DDSCAPS_BACKBUFFER, &screen->back);
    }

    // One presentation: lock, pump, fill every row with `value`, unlock, flip.
    static HRESULT Present(const Screen& screen, std::uint8_t value) {
        SurfaceDesc desc{};
        // The pump runs while the back buffer is locked. Scheduled keys and the clock treat time
        // inside a lock differently from idle polls, as the key and clock tests show.
        HRESULT result = LockVideoSurface(screen.back, &desc, DDLOCK_WAIT);
        if (result != DD_OK)
            return result;
        Message message{};
        while (PeekPlatformMessage(&message, screen.window))
            DispatchPlatformMessage(message);
        // Only width * bits / 8 bytes of each row are set. The bytes between that and the pitch
        // keep their old value, which FlipShowsTheBackBufferAndTellsTheObserver checks at byte
        // 640.
        auto* row = static_cast<std::uint8_t*>(desc.surface);
        for (std::uint32_t y = 0; y < desc.height; ++y, row += desc.pitch)
            std::memset(row, value, desc.width * desc.pixelFormat.rgbBitCount / 8);
        // Present returns the flip's result, so a queued flip failure reaches the caller even
        // though the lock succeeded.
        UnlockVideoSurface(screen.back);
        return FlipVideoSurface(screen.primary);
    }
};

TEST_F(NullVideo, SetUpGivesAFlippingPairWithAPaddedPitch) {
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 24), DD_OK);
    NullVideoStats stats = NullGetVideoStats();
    EXPECT_TRUE(stats.deviceOpen);
    EXPECT_TRUE(stats.exclusive);
    EXPECT_EQ(stats.bitsPerPixel, 24);
    EXPECT_EQ(stats.modeSets, 1);

    SurfaceDesc desc{};
    ASSERT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.height, 240u);
    // The row is 320 * 3 = 960 bytes, and the pitch is 1024. The 16-bit case later gives 640 and
    // 704, so both pitches shown are the row plus 64 bytes.
    EXPECT_EQ(desc.pitch, 1024); // larger than the 960-byte row
    EXPECT_EQ(desc.pixelFormat.rgbBitCount, 24u);
    ASSERT_NE(desc.surface, nullptr);
    // A second lock on a locked surface, a flip during the lock and an unlock of an unlocked
    // surface all answer DDERR_GENERIC.
    EXPECT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DDERR_GENERIC); // already locked
    EXPECT_EQ(FlipVideoSurface(screen.primary), DDERR_GENERIC); // not during a lock
    EXPECT_EQ(UnlockVideoSurface(screen.back), DD_OK);
    EXPECT_EQ(UnlockVideoSurface(screen.back), DDERR_GENERIC);

    // Teardown follows set-up in reverse. Only the primary is released, not its attached back
    // buffer.
    RestoreVideoDisplayMode(screen.device);
    SetVideoCooperativeLevel(screen.device, screen.window, DDSCL_NORMAL);
    ReleaseVideoSurface(screen.primary);
    ReleaseVideoDevice(screen.device);
    stats = NullGetVideoStats();
    EXPECT_FALSE(stats.deviceOpen);
    EXPECT_FALSE(stats.exclusive);
    EXPECT_EQ(stats.bitsPerPixel, 0);
    EXPECT_EQ(stats.modeRestores, 1);
    // After the device is released, the back buffer handle is refused with DDERR_INVALIDPARAMS
    // rather than DDERR_GENERIC.
    EXPECT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DDERR_INVALIDPARAMS);
}

TEST_F(NullVideo, EachSetUpStepCanBeMadeToFail) {
    // The steps are listed in SetUpScreen's order, so index `failing` counts how many steps
    // succeed before the armed one.
    const NullVideoStep steps[] = {NullVideoStep::CreateDevice, NullVideoStep::CooperativeLevel,
                                   NullVideoStep::DisplayMode, NullVideoStep::CreateSurface,
                                   NullVideoStep::AttachedSurface};
    for (int failing = 0; failing < 5; ++failing) {
        SCOPED_TRACE(failing);
        // Reset per iteration so only the current step is armed. The class is registered again, as
        // in SetUp.
        NullReset();
        RegisterWindowClassRecord(
            {0, KeyProcedure, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "VDL"});
        NullFailVideoStep(steps[failing]);
        Screen screen;
        EXPECT_EQ(SetUpScreen(&screen, 32), DDERR_GENERIC);
        // The steps before the failing one went through, none after it ran.
        const NullVideoStats stats = NullGetVideoStats();
        // For example, failing = 2 (DisplayMode): the device is open and exclusive, no mode was
        // set, and no primary exists. The back buffer stays null in every iteration, because
        // AttachedSurface is the last step.
        EXPECT_EQ(stats.deviceOpen, failing > 0);
        EXPECT_EQ(stats.exclusive, failing > 1);
        EXPECT_EQ(stats.modeSets, failing > 2 ? 1 : 0);
        EXPECT_EQ(screen.primary != nullptr, failing > 3);
        EXPECT_EQ(screen.back, nullptr);
    }
}

TEST_F(NullVideo, DeviceCreatedBeforeTheGameWindowDoesNotFail) {
    // The start-up dialog probes the modes before the window exists; that is not a set-up step.
    NullFailVideoStep(NullVideoStep::CreateDevice);
    VideoDevice* probe = nullptr;
    // CreateDevice is armed to fail, yet this creation with no window yet made still succeeds.
    ASSERT_EQ(CreateVideoDevice(&probe), DD_OK);
    ReleaseVideoDevice(probe);
}

TEST_F(NullVideo, ModesAreOfferedFromTheListAndOthersRefused) {
    // Only these two modes are offered. SetUpScreen's 320x240x16 is absent, so set-up stops at the
    // mode step and no depth is recorded.
    NullSetDisplayModes({{640, 480, 16}, {320, 240, 32}});
    Screen screen;
    EXPECT_EQ(SetUpScreen(&screen, 16), DDERR_INVALIDMODE);
    EXPECT_EQ(NullGetVideoStats().bitsPerPixel, 0);
    // The device and the exclusive level from the failed set-up remain, so a listed mode can be
    // set directly.
    EXPECT_EQ(SetVideoDisplayMode(screen.device, 320, 240, 32), DD_OK);

    std::vector<std::vector<std::uint32_t>> seen;
    auto collect = [](const SurfaceDesc& mode, void* context) -> std::int32_t {
        static_cast<std::vector<std::vector<std::uint32_t>>*>(context)->push_back(
            {mode.width, mode.height, mode.pixelFormat.rgbBitCount});
        return DDENUMRET_OK;
    };
    // Modes are enumerated in the order given to NullSetDisplayModes. The context pointer is
    // passed through to the callback unchanged.
    ASSERT_EQ(EnumerateVideoModes(screen.device, collect, &seen), DD_OK);
    EXPECT_EQ(seen, (std::vector<std::vector<std::uint32_t>>{{640, 480, 16}, {320, 240, 32}}));

    int visits = 0;
    // Returning 0 instead of DDENUMRET_OK ends the enumeration after the first mode, so visits
    // stays at 1.
    auto stopAtFirst = [](const SurfaceDesc&, void* context) -> std::int32_t {
        ++*static_cast<int*>(context);
        return 0;
    };
    EnumerateVideoModes(screen.device, stopAtFirst, &visits);
    EXPECT_EQ(visits, 1);
}

TEST_F(NullVideo, FlipShowsTheBackBufferAndTellsTheObserver) {
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 16), DD_OK);
    // Nothing is visible before the first successful flip.
    EXPECT_TRUE(NullVisibleFrame().bytes.empty());
    std::vector<std::pair<int, std::uint8_t>> observed;
    // The observer is called on every flip call, failed or not, with a running index and the frame
    // visible after it. Here it records that frame's first byte, or 0 when no frame is visible.
    NullSetFlipObserver([&](int index, const NullFrame& frame) {
        observed.push_back({index, frame.bytes.empty() ? std::uint8_t{0} : frame.bytes[0]});
    });

    ASSERT_EQ(Present(screen, 0x11), DD_OK);
    ASSERT_EQ(Present(screen, 0x22), DD_OK);
    const NullFrame& frame = NullVisibleFrame();
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    EXPECT_EQ(frame.bitsPerPixel, 16);
    EXPECT_EQ(frame.pitch, 704);
    // At 16 bits, a 320-pixel row is 640 bytes and the pitch is 704. The stored frame keeps the
    // padding, so its size is 704 * 240.
    ASSERT_EQ(frame.bytes.size(), 704u * 240u);
    EXPECT_EQ(frame.bytes[639], 0x22);
    EXPECT_EQ(frame.bytes[640], 0x00); // the padding past the row was never written

    // A failed flip leaves the picture as it was; the observer still hears of the call.
    NullQueueFlipResults({DDERR_WASSTILLDRAWING, DDERR_SURFACELOST});
    // The queued results are consumed one per flip call. Present's flip takes the first, the lone
    // flip takes the second, and the next flip returns to DD_OK and shows the 0x33 buffer.
    EXPECT_EQ(Present(screen, 0x33), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(FlipVideoSurface(screen.primary), DDERR_SURFACELOST);
    EXPECT_EQ(NullVisibleFrame().bytes[0], 0x22);
    EXPECT_EQ(FlipVideoSurface(screen.primary), DD_OK);
    EXPECT_EQ(NullVisibleFrame().bytes[0], 0x33);
    EXPECT_EQ(RestoreVideoSurface(screen.primary), DD_OK);

    // Indices 2 and 3 are the failed flips, which still report the old 0x22 picture. Index 4 is
    // the successful flip of the 0x33 buffer.
    EXPECT_EQ(observed, (std::vector<std::pair<int, std::uint8_t>>{
                            {0, 0x11}, {1, 0x22}, {2, 0x22}, {3, 0x22}, {4, 0x33}}));
    const NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(stats.flips, 5);
    // Three Presents give three locks. Five flip calls are counted, whether they succeeded or
    // failed.
    EXPECT_EQ(stats.locks, 3);
    EXPECT_EQ(stats.restores, 1);
}

TEST_F(NullVideo, FailedLocksAnswerTheSetResultAndStillCount) {
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 32), DD_OK);
    // The next two locks answer DDERR_SURFACELOST, and the third succeeds.
    NullFailLocks(2, DDERR_SURFACELOST);
    SurfaceDesc desc{};
    EXPECT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(NullGetVideoStats().locks, 3);
}

TEST_F(NullVideo, ScheduledKeysArriveAtTheirLock) {
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 32), DD_OK);
    // Keys are tied to lock indices, counted from 0 across the test, and delivered through the
    // pump of the presentation holding that lock. Two keys on lock 3 arrive in the order
    // scheduled.
    NullScheduleKey(1, VK_SPACE, true);
    NullScheduleKey(3, VK_SPACE, false);
    NullScheduleKey(3, VK_RETURN, true);
    // Lock 0 fails, so its Present returns before pumping. Lock 1's SPACE down arrives in the
    // second Present, lock 2 adds nothing, and lock 3 delivers two keys, giving 0, 1, 1, 3, 3.
    NullFailLocks(1, DDERR_SURFACELOST); // lock 0 fails and still counts

    std::vector<std::size_t> seenAfter;
    for (int i = 0; i < 5; ++i) {
        Present(screen, 0);
        seenAfter.push_back(keyMessages.size());
    }
    EXPECT_EQ(seenAfter, (std::vector<std::size_t>{0, 1, 1, 3, 3}));
    ASSERT_EQ(keyMessages.size(), 3u);
    EXPECT_EQ(keyMessages[0], (std::pair<std::uint32_t, WPARAM>{WM_KEYDOWN, VK_SPACE}));
    EXPECT_EQ(keyMessages[1], (std::pair<std::uint32_t, WPARAM>{WM_KEYUP, VK_SPACE}));
    EXPECT_EQ(keyMessages[2], (std::pair<std::uint32_t, WPARAM>{WM_KEYDOWN, VK_RETURN}));
}

TEST_F(NullVideo, WaitKeysArriveAtTheFirstPollOutsideAPresentationAfterAFlip) {
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 32), DD_OK);
    // A wait key appears only at the first peek made while no lock is held and at least one flip
    // has happened. It is delivered once.
    NullScheduleKeyAtWait(VK_ESCAPE, true);
    Message message{};
    EXPECT_FALSE(PeekPlatformMessage(&message, screen.window)); // nothing flipped yet

    SurfaceDesc desc{};
    ASSERT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DD_OK);
    UnlockVideoSurface(screen.back);
    ASSERT_EQ(FlipVideoSurface(screen.primary), DD_OK);
    ASSERT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DD_OK);
    EXPECT_FALSE(PeekPlatformMessage(&message, screen.window)); // inside a presentation
    UnlockVideoSurface(screen.back);

    // This is the first peek outside a lock after a flip, so the Escape key arrives here, and the
    // following peek finds nothing.
    ASSERT_TRUE(PeekPlatformMessage(&message, screen.window));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_FALSE(PeekPlatformMessage(&message, screen.window));
}

TEST_F(NullVideo, ClockAdvancesPerFlipAndPerIdlePollOutsideALock) {
    std::int64_t frequency = 0;
    ASSERT_TRUE(QueryCounterFrequency(&frequency));
    // At 10,000,000 ticks per second, the 166,670 ticks per flip below are about 16.67 ms, and an
    // idle poll's 10,000 ticks are 1 ms.
    EXPECT_EQ(frequency, 10'000'000);
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 32), DD_OK);
    EXPECT_EQ(NullClockTicks(), 0);

    Present(screen, 0); // the pump runs inside the lock: only the flip counts
    EXPECT_EQ(NullClockTicks(), 166'670);
    NullQueueFlipResults({DDERR_WASSTILLDRAWING});
    // A flip answered with DDERR_WASSTILLDRAWING still advances the clock, 166,670 + 166,670 =
    // 333,340.
    FlipVideoSurface(screen.primary); // a refused flip takes its refresh too
    EXPECT_EQ(NullClockTicks(), 333'340);

    Message message{};
    PostPlatformMessage(screen.window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_TRUE(PeekPlatformMessage(&message, screen.window)); // found: no time passes
    EXPECT_EQ(NullClockTicks(), 333'340);
    // An empty peek outside a lock costs 10,000 ticks: 333,340 becomes 343,340.
    EXPECT_FALSE(PeekPlatformMessage(&message, screen.window));
    EXPECT_EQ(NullClockTicks(), 343'340);

    NullSetMillisecondsPerPresent(10.0);
    // At 10 ms per present, the flip adds 100,000 ticks, and the manual advance adds 5. So 343,340
    // + 5 + 100,000 = 443,345.
    NullAdvanceClock(5);
    Present(screen, 0);
    std::int64_t ticks = 0;
    ASSERT_TRUE(QueryCounter(&ticks));
    EXPECT_EQ(ticks, 443'345);

    // With a zero frequency, both queries fail, and the frequency is still written, as 0.
    NullSetCounterFrequency(0);
    EXPECT_FALSE(QueryCounter(&ticks));
    EXPECT_FALSE(QueryCounterFrequency(&frequency));
    EXPECT_EQ(frequency, 0);
}

TEST_F(NullVideo, MisuseAnswersFailures) {
    // Each null handle or out-pointer answers DDERR_INVALIDPARAMS. The release calls on null
    // simply return.
    EXPECT_EQ(CreateVideoDevice(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(SetVideoCooperativeLevel(nullptr, nullptr, DDSCL_NORMAL), DDERR_INVALIDPARAMS);
    EXPECT_EQ(SetVideoDisplayMode(nullptr, 320, 240, 32), DDERR_INVALIDPARAMS);
    EXPECT_EQ(LockVideoSurface(nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(UnlockVideoSurface(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(FlipVideoSurface(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(RestoreVideoSurface(nullptr), DDERR_INVALIDPARAMS);
    ReleaseVideoSurface(nullptr);
    ReleaseVideoDevice(nullptr);

    VideoDevice* device = nullptr;
    ASSERT_EQ(CreateVideoDevice(&device), DD_OK);
    // A mode and a primary need the display held exclusively first.
    EXPECT_EQ(SetVideoDisplayMode(device, 320, 240, 32), DDERR_NOEXCLUSIVEMODE);
    SurfaceDesc desc{};
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.backBufferCount = 1;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    VideoSurface* primary = nullptr;
    EXPECT_EQ(CreateVideoSurface(device, desc, &primary), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(primary, nullptr);
    // An exclusive full-screen level with a null window is refused.
    EXPECT_EQ(SetVideoCooperativeLevel(device, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_INVALIDPARAMS); // no window
}

TEST_F(NullVideo, SurfaceMemoryOutlivesAReleaseDuringALock) {
    // A window destroyed during the pump of a presentation releases the surfaces while the
    // presentation still holds the lock's pointer; writing through it must stay harmless.
    Screen screen;
    ASSERT_EQ(SetUpScreen(&screen, 32), DD_OK);
    SurfaceDesc desc{};
    ASSERT_EQ(LockVideoSurface(screen.back, &desc, DDLOCK_WAIT), DD_OK);
    ReleaseVideoDevice(screen.device);
    // Writes the full pitch * height bytes through the pointer returned by the lock, after the
    // device is gone. The memory behind it stays writable.
    std::memset(desc.surface, 0xFF, static_cast<std::size_t>(desc.pitch) * desc.height);
    // The unlock after release is refused as an invalid handle, and the device is reported closed.
    EXPECT_EQ(UnlockVideoSurface(screen.back), DDERR_INVALIDPARAMS);
    EXPECT_FALSE(NullGetVideoStats().deviceOpen);
}

TEST_F(NullVideo, ResetPutsEverythingBack) {
    NullSetDisplayModes({{640, 480, 32}});
    NullSetScreenSize(800, 600);
    Screen screen;
    // Fails at the mode step, because the only listed mode is 640x480x32. Everything armed after
    // this must be undone by NullReset.
    ASSERT_EQ(SetUpScreen(&screen, 32), DDERR_INVALIDMODE);
    NullFailVideoStep(NullVideoStep::CreateSurface);
    NullFailLocks(3, DDERR_SURFACELOST);
    NullQueueFlipResults({DDERR_GENERIC});
    NullScheduleKey(0, VK_SPACE, true);
    NullScheduleKeyAtWait(VK_RETURN, true);
    NullPressKey(VK_LEFT, true);
    NullRequestClose();
    NullSetCounterFrequency(0);
    NullAdvanceClock(12345);
    NullSetMillisecondsPerPresent(50.0);
    SetFontSmoothing(0);
    int flipsSeen = 0;
    NullSetFlipObserver([&](int, const NullFrame&) { ++flipsSeen; });
    ShowMessageBox(nullptr, "text", "caption", MB_OK);

    // NullReset destroys the windows, clears message boxes, restores the screen size, font
    // smoothing, counter frequency and clock, and zeroes the video statistics.
    NullReset();
    EXPECT_EQ(NullMainWindow(), nullptr);
    EXPECT_FALSE(IsPlatformWindow(screen.window));
    Message message{};
    EXPECT_FALSE(PeekPlatformMessage(nullptr, nullptr));
    EXPECT_TRUE(NullMessageBoxes().empty());
    EXPECT_EQ(GetSystemMetric(SM_CXSCREEN), 640);
    std::uint32_t smoothing = 0;
    ASSERT_TRUE(GetFontSmoothing(&smoothing));
    EXPECT_EQ(smoothing, 1u);
    std::int64_t frequency = 0;
    EXPECT_TRUE(QueryCounterFrequency(&frequency));
    EXPECT_EQ(NullClockTicks(), 0);
    const NullVideoStats stats = NullGetVideoStats();
    EXPECT_FALSE(stats.deviceOpen);
    EXPECT_EQ(stats.modeSets + stats.locks + stats.flips + stats.bitsPerPixel, 0);

    // A fresh set-up with the default modes and nothing failing; no old key turns up, and
    // the old observer is gone.
    RegisterWindowClassRecord(
        {0, KeyProcedure, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "VDL"});
    // The default mode list accepts 320x240x16. The old CreateSurface failure, lock failures and
    // queued flip result are gone, so set-up and both Presents succeed.
    ASSERT_EQ(SetUpScreen(&screen, 16), DD_OK);
    EXPECT_EQ(Present(screen, 1), DD_OK);
    // This empty peek outside a lock adds one idle poll of 10,000 ticks. The old wait key for
    // RETURN does not appear.
    EXPECT_FALSE(PeekPlatformMessage(&message, screen.window));
    EXPECT_EQ(Present(screen, 1), DD_OK);
    EXPECT_TRUE(keyMessages.empty());
    EXPECT_TRUE(IsPlatformWindow(screen.window));
    EXPECT_EQ(flipsSeen, 0);
    // Two flips at the default rate plus the single idle poll. The 50 ms per present set before
    // the reset no longer applies.
    EXPECT_EQ(NullClockTicks(), 2 * 166'670 + 10'000);
}

TEST(NullFrameToRgb, ExpandsEachDepthFromItsLayout) {
    // Fields are in the order width, height, bitsPerPixel, pitch, bytes. Here that is 2 pixels by
    // 1 row at 16 bits with an 8-byte pitch, so bytes 4 to 7 are padding. Pixels are
    // little-endian: 0xFC08 splits into red 0x1F, green 0x20 and blue 0x08, which shift to 0xF8,
    // 0x80 and 0x40.
    NullFrame frame565{2, 1, 16, 8, {0x08, 0xFC, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE}};
    // 0xFC08 is the 5-6-5 of 0xFF8040: the channels come back truncated.
    EXPECT_EQ(NullFrameToRgb(frame565), (std::vector<std::uint32_t>{0xF88040, 0xF8FCF8}));

    // At 24 bits, each pixel is stored as blue, green, red. Each 8-byte row holds two 3-byte
    // pixels and two padding bytes, which are skipped.
    NullFrame frame24{2,
                      2,
                      24,
                      8,
                      {0x40, 0x80, 0xFF, 0x01, 0x02, 0x03, 0xEE, 0xEE, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                       0xFF, 0xEE, 0xEE}};
    EXPECT_EQ(NullFrameToRgb(frame24),
              (std::vector<std::uint32_t>{0xFF8040, 0x030201, 0x000000, 0xFFFFFF}));

    // At 32 bits, the fourth byte (0xAB) is ignored.
    NullFrame frame32{1, 1, 32, 4, {0x40, 0x80, 0xFF, 0xAB}};
    EXPECT_EQ(NullFrameToRgb(frame32), (std::vector<std::uint32_t>{0xFF8040}));

    EXPECT_TRUE(NullFrameToRgb(NullFrame{}).empty());
    // 100 bytes cannot hold 240 rows of 1280, so the conversion answers an empty vector instead of
    // reading past the data.
    NullFrame truncated{320, 240, 32, 1280, std::vector<std::uint8_t>(100)};
    EXPECT_TRUE(NullFrameToRgb(truncated).empty());
}

} // namespace

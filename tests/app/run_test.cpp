/*
 * Drives the whole program through WinMain on the null platform and checks what each presentation
 * shows. Each run starts from a reset null platform, may arm keys, failing video steps, dialog
 * scripts or a failing allocator, and then runs until the flip observer asks the window to close
 * after a given number of presentations. The observer records the phase, the font smoothing and,
 * in the game phase, what the frame was built with, into vectors that the tests check afterwards.
 * TitleLightPoint is tested on its own as a plain function of its two inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/run.h"
#include "display/display.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "platform/null/null_dialog.h"
#include "platform/null/null_platform.h"
#include "platform/video.h"
#include "platform/windows.h"

namespace {

// What the flip observer captured from one game-phase presentation; seen[k] holds game frame k +
// 1.
struct FrameSeen {
    int frame;
    int hitTimer;
    bool wobble;
    // Largest absolute value over the 240 rows of the red, green and blue shift tables.
    int largestShift;      // of the tables this frame was built with
    bool wobbleFrameBlack; // wobbleFrame still all zero
};

class RunTest : public ::testing::Test {
  protected:
    // Every run starts with Return held through the loading wait, so the title phase shows one
    // frame and the game begins at the third presentation (loading, title, game).
    void SetUp() override { Reset(); }
    // Looping tests call this at the start of every case so that no key, failure or recording
    // carries over from the previous one.
    void Reset() {
        NullReset();
        seen.clear();
        phases.clear();
        smoothingDuringRun.clear();
        NullScheduleKeyAtWait(VK_RETURN, true);
    }
    // The observer is cleared before NullReset, since it captures this fixture by reference. The
    // allocator is put back because one test replaces it with a failing one.
    void TearDown() override {
        NullSetFlipObserver(nullptr);
        allocateFrameMemory = std::malloc;
        NullReset();
    }

    // Runs the whole program, calling `onFlip` inside every presentation.
    int Run(int maxPresents, const std::function<void(int)>& onFlip = {}) {
        // flipIndex counts presentations from 0, so Run(3) requests the close during the third
        // presentation and no fourth one follows.
        NullSetFlipObserver([&, maxPresents](int flipIndex, const NullFrame&) {
            phases.push_back(runPhase);
            // 99 stays when the setting cannot be read, and the smoothing test then fails on it.
            std::uint32_t smoothing = 99;
            GetFontSmoothing(&smoothing);
            smoothingDuringRun.push_back(smoothing);
            if (runPhase == RunPhase::Game) {
                int largest = 0;
                for (int i = 0; i < 240; ++i) {
                    largest = std::max({largest, std::abs(run.wobble->redShift[i]),
                                        std::abs(run.wobble->greenShift[i]),
                                        std::abs(run.wobble->blueShift[i])});
                }
                // wobbleFrame holds 320 x 240 pixels; all zero means nothing was ever written to
                // it.
                const bool black = std::all_of(run.wobbleFrame, run.wobbleFrame + 320 * 240,
                                               [](std::uint32_t p) { return p == 0; });
                seen.push_back(
                    {frameReport.frame, hitTimer, frameReport.presentedWobble, largest, black});
            }
            if (onFlip)
                onFlip(flipIndex);
            if (flipIndex + 1 == maxPresents)
                NullRequestClose();
        });
        // Returns WinMain's exit code, which every run here expects to be 0.
        return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
    }

    std::vector<FrameSeen> seen;
    std::vector<RunPhase> phases;
    std::vector<std::uint32_t> smoothingDuringRun;
};

// Either key, held through the loading wait, ends the run after its first game frame, and the
// exclusive display must still be released.
TEST_F(RunTest, EscapeOrF12BeforeTheGameGivesExactlyOneGameFrame) {
    for (int key : {VK_ESCAPE, VK_F12}) {
        Reset();
        NullScheduleKeyAtWait(key, true);
        EXPECT_EQ(Run(100), 0);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].frame, 1);
        EXPECT_EQ(NullGetVideoStats().flips, 3) << "loading, one title frame, one game frame";
        EXPECT_FALSE(NullGetVideoStats().exclusive) << "the desktop is handed back at the end";
    }
}

// Presentation counts 1, 2 and 5 give 0, 0 and 3 game frames, which makes the 3 recorded frames
// checked at the end.
TEST_F(RunTest, AWindowClosedFromOutsideEndsTheRunWithoutPresentingAgain) {
    // Closed during the loading wait, during the title phase and during the game.
    for (int presents : {1, 2, 5}) {
        Reset();
        // This clears the Return scheduled by Reset, so the title phase only ends when the window
        // is closed.
        if (presents == 2)
            NullReset(); // no Return: the title phase runs until the window goes
        EXPECT_EQ(Run(presents), 0);
        EXPECT_EQ(NullGetVideoStats().flips, presents);
        EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
}

// 72 presentations give 70 game frames after the loading and title ones, which covers seen[60],
// the frame where the timer reaches 0.
TEST_F(RunTest, OneTouchShowsFortyNineWobbledFramesThenAPlainOne) {
    // A touch in the frame after flip 10: the world's own contact test is what sets the timer
    // in play; here it is set from outside between two frames, as a touch would leave it.
    const int touchFlip = 10; // counted in game frames
    // Set during the presentation of game frame 11 (seen[10]), so seen[11] records 49 and seen[60]
    // records 0.
    Run(touchFlip + 62, [&](int) {
        if (runPhase == RunPhase::Game && frameReport.frame == touchFlip + 1)
            hitTimer = 50;
    });
    ASSERT_GE(seen.size(), static_cast<std::size_t>(touchFlip + 52));
    for (int k = 0; k <= touchFlip; ++k) {
        EXPECT_FALSE(seen[k].wobble) << k;
        EXPECT_EQ(seen[k].largestShift, 0) << k;
        EXPECT_TRUE(seen[k].wobbleFrameBlack) << "wobbleFrame untouched while the timer is 0";
    }
    // Frames after the touch: the timer counts 49 .. 0; 49 of them are wobbled, the 50th plain.
    int wobbled = 0;
    for (int k = touchFlip + 1; k <= touchFlip + 50; ++k) {
        const FrameSeen& f = seen[k];
        EXPECT_EQ(f.hitTimer, touchFlip + 50 - k) << k;
        wobbled += f.wobble ? 1 : 0;
    }
    EXPECT_EQ(wobbled, 49);
    EXPECT_FALSE(seen[touchFlip + 50].wobble);
    EXPECT_TRUE(seen[touchFlip + 1].wobble);
    // The first wobbled frame is built with timer 49, so no shift may exceed 49.
    EXPECT_LE(seen[touchFlip + 1].largestShift, 49) << "a shift never reaches the timer's value";
    EXPECT_FALSE(seen[touchFlip + 1].wobbleFrameBlack);
}

// Each failing step of the display set-up must show exactly one box with that step's text, present
// nothing and still exit with 0.
TEST_F(RunTest, EveryDisplaySetUpFailureEndsWithOneBoxAndExitCodeZero) {
    const struct {
        NullVideoStep step;
        const char* text;
    } cases[] = {
        {NullVideoStep::CreateDevice, "DirectDrawCreateEx FAILED"},
        {NullVideoStep::CooperativeLevel, "SetCooperativeLevel FAILED"},
        {NullVideoStep::DisplayMode, "SetDisplayMode FAILED"},
        {NullVideoStep::CreateSurface, "CreateSurface FAILED"},
        {NullVideoStep::AttachedSurface, "GetAttachedSurface FAILED"},
    };
    for (const auto& c : cases) {
        Reset();
        NullFailVideoStep(c.step);
        EXPECT_EQ(Run(100), 0);
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(NullGetVideoStats().flips, 0);
        ASSERT_EQ(NullMessageBoxes().size(), 1u);
        EXPECT_EQ(NullMessageBoxes()[0].text, c.text);
        EXPECT_EQ(NullMessageBoxes()[0].caption, "Vrok Demo Loader");
    }
}

// The first or the second frame allocation fails. The lambda has no captures so that it converts
// to the function-pointer type of allocateFrameMemory, which is why its counters are static.
TEST_F(RunTest, AFrameBufferThatCannotBeAllocatedEndsTheRunQuietly) {
    for (int failing : {1, 2}) {
        Reset();
        static int calls;
        static int failOn;
        calls = 0;
        failOn = failing;
        allocateFrameMemory = [](std::size_t bytes) -> void* {
            return ++calls == failOn ? nullptr : std::malloc(bytes);
        };
        EXPECT_EQ(Run(100), 0);
        EXPECT_EQ(NullGetVideoStats().flips, 0);
        EXPECT_TRUE(NullMessageBoxes().empty());
        EXPECT_EQ(NullMainWindow(), nullptr) << "no window was made";
    }
}

// The scripted click on control 1029 ends the run inside the dialog, for both starting values of
// the setting.
TEST_F(RunTest, ExitInTheDialogOpensNoWindowAndGivesTheUserSmoothingBack) {
    for (std::uint32_t before : {0u, 1u}) {
        Reset();
        SetFontSmoothing(before);
        NullSetDialogScript({{NullDialogActionKind::Click, 1029}});
        EXPECT_EQ(Run(100), 0);
        EXPECT_EQ(NullGetVideoStats().flips, 0);
        EXPECT_EQ(NullMainWindow(), nullptr);
        EXPECT_FALSE(NullGetVideoStats().deviceOpen);
        std::uint32_t after = 99;
        ASSERT_TRUE(GetFontSmoothing(&after));
        EXPECT_EQ(after, before);
    }
}

// Each entry arranges one way through the program. Smoothing is 1 before the run, must read 0 at
// every presentation and 1 again afterwards.
TEST_F(RunTest, SmoothingIsOffThroughoutAndRestoredOnEveryPath) {
    const std::function<void()> paths[] = {
        [] {},                                                 // a whole run
        [] { NullFailVideoStep(NullVideoStep::DisplayMode); }, // the display fails
        [] {
            // Only 640 x 480 x 32 is offered, so the run takes the path the comment names
            // "Error!".
            NullSetDisplayModes({{640, 480, 32}});
        },                                                            // no mode: "Error!"
        [] { NullSetDialogScript({{NullDialogActionKind::Enter}}); }, // the default "Go!"
    };
    for (const auto& arrange : paths) {
        Reset();
        SetFontSmoothing(1);
        arrange();
        EXPECT_EQ(Run(4), 0);
        for (std::uint32_t during : smoothingDuringRun)
            EXPECT_EQ(during, 0u);
        std::uint32_t after = 0;
        GetFontSmoothing(&after);
        EXPECT_EQ(after, 1u);
    }
}

TEST_F(RunTest, ReturnHeldWhenTheWaitEndsGivesExactlyOneTitleFrame) {
    Run(3);
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0], RunPhase::Loading);
    EXPECT_EQ(phases[1], RunPhase::Title);
    EXPECT_EQ(phases[2], RunPhase::Game);
}

// Escape arrives at presentation 3 and does not end the title phase. Return at 20 starts the game,
// which plays a single frame, as the 22 phases and one game frame show.
TEST_F(RunTest, EscapeDuringTheTitleWaitsForReturnThenPlaysOneGameFrame) {
    NullReset(); // no Return during the wait
    NullScheduleKey(3, VK_ESCAPE, true);
    NullScheduleKey(20, VK_RETURN, true);
    EXPECT_EQ(Run(1000), 0);
    ASSERT_EQ(phases.size(), 22u);
    EXPECT_EQ(phases[20], RunPhase::Title);
    EXPECT_EQ(phases[21], RunPhase::Game);
    EXPECT_EQ(seen.size(), 1u);
}

// Checks the first presentation's pixels and the clock time between the first two presentations.
TEST_F(RunTest, TheLoadingLineIsCentredAndStaysAtLeastASecond) {
    std::vector<std::uint32_t> loading;
    std::int64_t loadingTicks = 0;
    std::int64_t titleTicks = 0;
    Run(2, [&](int flipIndex) {
        if (flipIndex == 0) {
            loading = NullFrameToRgb(NullVisibleFrame());
            loadingTicks = NullClockTicks();
        } else {
            titleTicks = NullClockTicks();
        }
    });
    ASSERT_EQ(loading.size(), 320u * 240u);
    // The 121 x 13 line is drawn at (100, 114); glyphs start one pixel right and two below.
    int left = 320, right = -1, top = 240, bottom = -1;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (loading[y * 320 + x] == 0)
                continue;
            EXPECT_EQ(loading[y * 320 + x], 0xFFFFFFu) << "pure white with smoothing off";
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The bounds follow from the line's box at (100, 114) and its glyph offset of one pixel right
    // and two down.
    EXPECT_GE(left, 101);
    EXPECT_LE(right, 100 + 121);
    EXPECT_GE(top, 116);
    EXPECT_LE(bottom, 114 + 13 + 1);
    // At 10 MHz one millisecond is 10,000 ticks.
    EXPECT_GE(titleTicks - loadingTicks, 1000 * 10000) << "at least 1000 ms of the 10 MHz clock";
}

// A frequency of 0 is what TTimer treats as having no counter, yet the run must still reach the
// game by the third presentation.
TEST_F(RunTest, AnUnusableCounterStillLetsTheLoadingWaitEnd) {
    NullSetCounterFrequency(0);
    EXPECT_EQ(Run(3), 0);
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[2], RunPhase::Game);
}

// The two inputs grow at different rates, for example 32 and 37 at 500 ms. The last case sits one
// row below the frame and is expected clamped to y 239.
TEST(TitleLight, FollowsTheClockAndStaysInsideTheFrame) {
    const struct {
        int t1, t2, x, y;
    } cases[] = {
        {32, 37, 273, 193},   // 500 ms
        {64, 73, 319, 93},    // 1000 ms
        {128, 146, 160, 11},  // 2000 ms
        {192, 219, 0, 193},   // 3000 ms
        {256, 293, 159, 193}, // 4000 ms: one turn, a shade short of the centre
        {0, 0, 160, 239},     // the first milliseconds: one row below the frame, kept on it
    };
    for (const auto& c : cases) {
        std::int32_t x = -1, y = -1;
        TitleLightPoint(c.t1, c.t2, &x, &y);
        EXPECT_EQ(x, c.x) << c.t1;
        EXPECT_EQ(y, c.y) << c.t2;
    }
}

} // namespace

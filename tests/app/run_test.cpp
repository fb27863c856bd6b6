#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/run.h"
#include "display/display.h"
#include "fx/wobble.h"
#include "game/world.h"
#include "platform/null/null_platform.h"
#include "platform/video.h"
#include "platform/windows.h"

namespace {

struct FrameSeen {
    int frame;
    int hitTimer;
    bool wobble;
    int largestShift;      // of the tables this frame was built with
    bool wobbleFrameBlack; // wobbleFrame still all zero
};

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override { NullReset(); }
    void TearDown() override {
        NullSetFlipObserver(nullptr);
        allocateFrameMemory = std::malloc;
        NullReset();
    }

    // Runs the whole program, calling `onFlip` inside every presentation.
    int Run(int maxPresents, const std::function<void(int)>& onFlip = {}) {
        NullSetFlipObserver([&, maxPresents](int flipIndex, const NullFrame&) {
            if (runPhase == RunPhase::Game) {
                int largest = 0;
                for (int i = 0; i < 240; ++i) {
                    largest = std::max({largest, std::abs(run.wobble->redShift[i]),
                                        std::abs(run.wobble->greenShift[i]),
                                        std::abs(run.wobble->blueShift[i])});
                }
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
        return WinMain(GetProgramModule(), nullptr, "", SW_SHOWDEFAULT);
    }

    std::vector<FrameSeen> seen;
};

TEST_F(RunTest, EscapeOrF12BeforeTheGameGivesExactlyOneGameFrame) {
    for (int key : {VK_ESCAPE, VK_F12}) {
        NullReset();
        seen.clear();
        NullScheduleKey(0, key, true);
        EXPECT_EQ(Run(100), 0);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].frame, 1);
        EXPECT_EQ(NullGetVideoStats().flips, 1);
        EXPECT_FALSE(NullGetVideoStats().exclusive) << "the desktop is handed back at the end";
    }
}

TEST_F(RunTest, AWindowClosedFromOutsideEndsTheRunWithoutPresentingAgain) {
    EXPECT_EQ(Run(5), 0);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(NullGetVideoStats().flips, 5);
    EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
}

TEST_F(RunTest, OneTouchShowsFortyNineWobbledFramesThenAPlainOne) {
    // A touch in the frame after flip 10: the world's own contact test is what sets the timer
    // in play; here it is set from outside between two frames, as a touch would leave it.
    const int touchFlip = 10;
    Run(touchFlip + 60, [&](int flipIndex) {
        if (flipIndex == touchFlip)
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
    EXPECT_LE(seen[touchFlip + 1].largestShift, 49) << "a shift never reaches the timer's value";
    EXPECT_FALSE(seen[touchFlip + 1].wobbleFrameBlack);
}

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
        NullReset();
        seen.clear();
        NullFailVideoStep(c.step);
        EXPECT_EQ(Run(100), 0);
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(NullGetVideoStats().flips, 0);
        ASSERT_EQ(NullMessageBoxes().size(), 1u);
        EXPECT_EQ(NullMessageBoxes()[0].text, c.text);
        EXPECT_EQ(NullMessageBoxes()[0].caption, "Vrok Demo Loader");
    }
}

TEST_F(RunTest, AFrameBufferThatCannotBeAllocatedEndsTheRunQuietly) {
    for (int failing : {1, 2}) {
        NullReset();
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

} // namespace

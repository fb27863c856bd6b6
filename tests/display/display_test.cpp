/*
 * Drives TDisplay against the null platform, which records video calls, message boxes and the
 * message queue, and lets a test fail chosen steps or inject keys. Each test resets that fake
 * state, builds a display, calls Init, and then calls Present, Close or the destructor while
 * checking the display's fields, the recorded counts and the messages left queued. Failures are
 * injected per Init step to show that a failure leaves one box and a fully torn-down object. The
 * key tests show that Present pumps queued messages into WindowProc, which updates the display's
 * key table and quit flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "platform/null/null_platform.h"

namespace {

class DisplayTest : public ::testing::Test {
  protected:
    // Resetting on both sides keeps injected failures, display modes and queued messages from
    // leaking between tests.
    void SetUp() override { NullReset(); }
    void TearDown() override { NullReset(); }

    // Every message still queued for `window` (null: for any window), oldest first.
    static std::vector<std::uint32_t> Drain(WindowHandle window) {
        std::vector<std::uint32_t> messages;
        Message message;
        while (PeekPlatformMessage(&message, window))
            messages.push_back(message.message);
        return messages;
    }
};

TEST_F(DisplayTest, ConstructorGivesStartingValuesAndBecomesTheDisplay) {
    TDisplay display(320, 240);
    EXPECT_EQ(theDisplay, &display);
    EXPECT_EQ(display.windowedAllowed, 1);
    EXPECT_EQ(display.fullScreen, 1);
    EXPECT_EQ(display.mmxAvailable, 1);
    EXPECT_EQ(display.mmxEnabled, 1);
    EXPECT_EQ(display.width, 320);
    EXPECT_EQ(display.height, 240);
    EXPECT_EQ(display.raytracerEnabled, 0);
    EXPECT_EQ(display.raytracerDefault, 0);
    EXPECT_EQ(display.raytracerResolution, 0);
    EXPECT_EQ(display.bitsPerPixel, 32);
    EXPECT_EQ(display.modeWidth, 320);
    EXPECT_EQ(display.modeHeight, 240);
    EXPECT_EQ(display.quitRequested, 0);
    EXPECT_EQ(display.initialised, 0);
    // All 256 key slots start released.
    for (int key = 0; key < 256; ++key)
        ASSERT_EQ(display.keys[key], 0) << key;
    EXPECT_EQ(display.window, nullptr);
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primary, nullptr);
    EXPECT_EQ(display.backBuffer, nullptr);
    EXPECT_EQ(display.probeDirectDraw, nullptr);

    {
        // The newest display takes over theDisplay.
        TDisplay newer(640, 480);
        EXPECT_EQ(theDisplay, &newer);
        EXPECT_EQ(newer.modeWidth, 640);
        EXPECT_EQ(newer.modeHeight, 480);
    }
    // A destroyed display leaves no dangling pointer behind.
    EXPECT_EQ(theDisplay, nullptr);
}

TEST_F(DisplayTest, InitTakesTheDisplayInExclusiveFullScreenMode) {
    TDisplay display(320, 240);
    // The depth set before Init is the one the mode is set to, as stats.bitsPerPixel shows.
    display.bitsPerPixel = 24;
    ASSERT_EQ(display.Init(), 1);
    EXPECT_EQ(display.initialised, 1);
    EXPECT_EQ(display.lastResult, DD_OK);
    EXPECT_NE(display.window, nullptr);
    EXPECT_EQ(display.window, NullMainWindow());
    EXPECT_TRUE(IsPlatformWindow(display.window));
    EXPECT_NE(display.directDraw, nullptr);
    EXPECT_NE(display.primary, nullptr);
    EXPECT_NE(display.backBuffer, nullptr);
    EXPECT_EQ(display.windowClass.procedure, &WindowProc);
    EXPECT_STREQ(display.windowClass.className, "VDL");
    const NullVideoStats stats = NullGetVideoStats();
    EXPECT_TRUE(stats.exclusive);
    EXPECT_EQ(stats.bitsPerPixel, 24);
    EXPECT_TRUE(NullMessageBoxes().empty());
}

struct FailureCase {
    NullVideoStep step;
    const char* text;
};

// Each case resets the fake platform and fails exactly one Init step; the box text names that
// step, and Init answers 0 with the object wholly torn down.
TEST_F(DisplayTest, InitFailureShowsOneBoxAndTearsEverythingDown) {
    const FailureCase cases[] = {
        {NullVideoStep::CreateDevice, "DirectDrawCreateEx FAILED"},
        {NullVideoStep::CooperativeLevel, "SetCooperativeLevel FAILED"},
        {NullVideoStep::DisplayMode, "SetDisplayMode FAILED"},
        {NullVideoStep::CreateSurface, "CreateSurface FAILED"},
        {NullVideoStep::AttachedSurface, "GetAttachedSurface FAILED"},
    };
    for (const FailureCase& c : cases) {
        NullReset();
        NullFailVideoStep(c.step);
        TDisplay display(320, 240);
        EXPECT_EQ(display.Init(), 0) << c.text;
        EXPECT_EQ(display.initialised, 0) << c.text;
        // DDERR_GENERIC is the result the null backend gives for an injected step failure.
        EXPECT_EQ(display.lastResult, DDERR_GENERIC) << c.text;

        ASSERT_EQ(NullMessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(NullMessageBoxes()[0].text, c.text);
        EXPECT_EQ(NullMessageBoxes()[0].caption, "Vrok Demo Loader");

        // The window is gone, and with it every handle the object held.
        EXPECT_EQ(NullMainWindow(), nullptr) << c.text;
        EXPECT_EQ(display.window, nullptr) << c.text;
        EXPECT_EQ(display.directDraw, nullptr) << c.text;
        EXPECT_EQ(display.primary, nullptr) << c.text;
        EXPECT_EQ(display.backBuffer, nullptr) << c.text;
        const NullVideoStats stats = NullGetVideoStats();
        EXPECT_FALSE(stats.deviceOpen) << c.text;
        EXPECT_FALSE(stats.exclusive) << c.text;
        // A bits-per-pixel of 0 means no display mode was ever set, because each failing step
        // comes before or at SetDisplayMode.
        EXPECT_EQ(stats.bitsPerPixel, 0) << c.text; // the desktop keeps its own mode

        // The destruction ran WM_DESTROY: the quit is posted for the run.
        EXPECT_EQ(Drain(nullptr), std::vector<std::uint32_t>{WM_QUIT}) << c.text;
    }
}

TEST_F(DisplayTest, SetDisplayModeFailsForADepthTheDriverLacks) {
    // The driver offers only 320x240 at 32 bits, so asking for 16 makes SetDisplayMode answer
    // DDERR_INVALIDMODE and no mode is ever set.
    NullSetDisplayModes({{320, 240, 32}});
    TDisplay display(320, 240);
    display.bitsPerPixel = 16;
    EXPECT_EQ(display.Init(), 0);
    EXPECT_EQ(display.lastResult, DDERR_INVALIDMODE);
    ASSERT_EQ(NullMessageBoxes().size(), 1u);
    EXPECT_EQ(NullMessageBoxes()[0].text, "SetDisplayMode FAILED");
    EXPECT_EQ(NullGetVideoStats().modeSets, 0);
}

TEST_F(DisplayTest, ReportFailureCutsItsTextAt127Characters) {
    TDisplay display(320, 240);
    const std::string detail(300, 'x');
    // ReportFailure answers the result it was given, so a caller can return it straight on.
    EXPECT_EQ(display.ReportFailure(nullptr, DDERR_OUTOFMEMORY, "Step %d: %s", 7, detail.c_str()),
              DDERR_OUTOFMEMORY);
    ASSERT_EQ(NullMessageBoxes().size(), 1u);
    // The formatted text runs "Step 7: " plus 300 x's; the box shows only its first 127
    // characters.
    EXPECT_EQ(NullMessageBoxes()[0].text, ("Step 7: " + detail).substr(0, 127));
}

// The first Close releases the surfaces and restores the mode once; the second finds nothing to
// release but still posts WM_CLOSE.
TEST_F(DisplayTest, CloseReleasesOnceAndPostsCloseEachTime) {
    TDisplay display(320, 240);
    ASSERT_EQ(display.Init(), 1);
    WindowHandle window = display.window;

    display.Close();
    EXPECT_EQ(display.initialised, 0);
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primary, nullptr);
    EXPECT_EQ(display.backBuffer, nullptr);
    NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(stats.modeRestores, 1);
    EXPECT_FALSE(stats.exclusive);
    EXPECT_FALSE(stats.deviceOpen);

    display.Close();
    EXPECT_EQ(display.initialised, 0);
    EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
    EXPECT_EQ(Drain(window), (std::vector<std::uint32_t>{WM_CLOSE, WM_CLOSE}));
    // The window itself stays until someone destroys it.
    EXPECT_EQ(display.window, window);
}

TEST_F(DisplayTest, DestructorClosesAnInitialisedDisplayAndPostsDestroy) {
    WindowHandle window = nullptr;
    {
        TDisplay display(320, 240);
        ASSERT_EQ(display.Init(), 1);
        window = display.window;
    }
    EXPECT_EQ(NullGetVideoStats().modeRestores, 1);
    EXPECT_FALSE(NullGetVideoStats().deviceOpen);
    // Destroying an initialised display first closes it, which posts WM_CLOSE, then destroys the
    // window, which posts WM_DESTROY, in that order.
    EXPECT_EQ(Drain(window), (std::vector<std::uint32_t>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(DisplayTest, WindowDestroyedFromOutsideLeavesAConsistentObject) {
    TDisplay display(320, 240);
    ASSERT_EQ(display.Init(), 1);
    const std::vector<std::uint32_t> frame(320 * 240, 0x00FFFFFF);

    // The fake platform destroys the window at the next message pump; within Present that pump
    // follows the lock, so the frame is locked but never flipped.
    NullRequestClose(); // destroyed at the next pump: the one inside this Present
    display.Present(frame.data());
    EXPECT_EQ(display.initialised, 0);
    EXPECT_EQ(display.window, nullptr);
    EXPECT_EQ(display.directDraw, nullptr);
    EXPECT_EQ(display.primary, nullptr);
    EXPECT_EQ(display.backBuffer, nullptr);
    NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(stats.locks, 1);
    EXPECT_EQ(stats.flips, 0); // the surfaces went away mid-frame: nothing more written
    EXPECT_FALSE(stats.deviceOpen);

    // Presenting after Close does nothing at all; Close again is harmless.
    display.Present(frame.data());
    display.Close();
    stats = NullGetVideoStats();
    EXPECT_EQ(stats.locks, 1);
    EXPECT_EQ(stats.flips, 0);
    // The only message left is the WM_QUIT from the window's destruction.
    EXPECT_EQ(Drain(nullptr), std::vector<std::uint32_t>{WM_QUIT});
}

TEST_F(DisplayTest, KeyTableFollowsKeyMessages) {
    TDisplay display(320, 240);
    ASSERT_EQ(display.Init(), 1);
    const std::vector<std::uint32_t> frame(320 * 240, 0);

    NullPressKey(VK_SPACE, true);
    NullPressKey(VK_LEFT, true);
    // A repeated key-down keeps the slot at 1 rather than counting.
    NullPressKey(VK_LEFT, true); // auto-repeat
    display.Present(frame.data());
    EXPECT_EQ(display.keys[VK_SPACE], 1);
    EXPECT_EQ(display.keys[VK_LEFT], 1);
    EXPECT_EQ(display.quitRequested, 0);

    NullPressKey(VK_LEFT, false);
    display.Present(frame.data());
    EXPECT_EQ(display.keys[VK_LEFT], 0);
    EXPECT_EQ(display.keys[VK_SPACE], 1); // held until its own release

    // System keys are not recorded; codes beyond the table are ignored.
    EXPECT_EQ(WindowProc(display.window, WM_SYSKEYDOWN, VK_F10, 0), 0);
    EXPECT_EQ(display.keys[VK_F10], 0);
    // 0x1234 and the WPARAM of -1 both lie past the 256 slots, so they are ignored rather than
    // written out of range.
    WindowProc(display.window, WM_KEYDOWN, 0x1234, 0);
    WindowProc(display.window, WM_KEYUP, static_cast<WPARAM>(-1), 0);
    for (int key = 0; key < 256; ++key)
        EXPECT_EQ(display.keys[key], key == VK_SPACE ? 1 : 0) << key;
}

TEST_F(DisplayTest, EscapeAndF12RequestTheQuit) {
    // Each key gets a fresh platform and display so that the quit flag from the first key cannot
    // carry over to the second.
    for (const int key : {VK_ESCAPE, VK_F12}) {
        NullReset();
        TDisplay display(320, 240);
        ASSERT_EQ(display.Init(), 1);
        const std::vector<std::uint32_t> frame(320 * 240, 0);
        NullPressKey(key, true);
        display.Present(frame.data());
        EXPECT_EQ(display.keys[key], 1) << key;
        EXPECT_EQ(display.quitRequested, 1) << key;
        // The request is never taken back, not even by the key's release.
        NullPressKey(key, false);
        display.Present(frame.data());
        EXPECT_EQ(display.keys[key], 0) << key;
        EXPECT_EQ(display.quitRequested, 1) << key;
    }
}

TEST_F(DisplayTest, WindowProcAnswersCursorAndActivation) {
    TDisplay display(320, 240);
    ASSERT_EQ(display.Init(), 1);
    // WM_SETCURSOR answers 1, while activation and key messages answer 0.
    EXPECT_EQ(WindowProc(display.window, WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(WindowProc(display.window, WM_ACTIVATE, 1, 0), 0);
    EXPECT_EQ(WindowProc(display.window, WM_KEYDOWN, VK_ESCAPE, 0), 0);
}

} // namespace

/*
 * Checks how a screen window switches between full screen and a window. A pop-up made at the
 * desktop's size starts full screen with the pointer hidden, and Alt+Enter or F11 toggles it. The
 * windowed size comes from SdlWindowedPlacement's whole-multiple rule applied to the display's
 * usable bounds. The fixture registers one class whose procedure hides the pointer on WM_SETCURSOR
 * and builds the screen. Handle turns pushed SDL key events into platform messages, and the tests
 * then read the SDL window's flags, size and pointer state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_start.h"

namespace {

// Answers WM_SETCURSOR itself, so the default handling, which would show the class's arrow, never
// runs for it; every other message goes to the default procedure.
LRESULT GameLikeProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        SetPlatformCursor(nullptr); // as the game does: no pointer over its screen
        return 1;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

struct Size {
    int width;
    int height;
};

class SdlScreenSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
        // Registered once per process: registering the same class name again answers 0, so a
        // registration in every SetUp would fail each test after the first.
        static const bool registered = [] {
            WindowClass windowClass{};
            windowClass.procedure = GameLikeProc;
            windowClass.cursor = LoadSystemCursor(IDC_ARROW);
            windowClass.className = "TESTSWITCH";
            return RegisterWindowClassRecord(windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // Display 0's usable bounds feed SdlWindowedPlacement, which gives the size and position
        // each test expects of the windowed screen.
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    }
    void TearDown() override {
        // Clears a start-in-window request a test may have made, so the next screen starts full
        // screen; the drain drops messages left by the destroy, and the pointer ends hidden
        // whatever the test left.
        SdlStartInWindow(false);
        if (window != nullptr)
            DestroyPlatformWindow(window);
        Drain();
        SetPlatformCursor(nullptr);
    }

    // The game's screen: a pop-up covering the desktop, shown, focused, its messages handled.
    void MakeScreen() {
        // Covering the whole desktop is what makes the pop-up the switchable screen; a smaller
        // pop-up is not switched, as OtherWindowsDoNotSwitchAndGetF11AsAKey shows.
        window = CreatePlatformWindow(WS_EX_TOPMOST, "TESTSWITCH", "switch", WS_POPUP, 0, 0,
                                      GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN),
                                      GetProgramModule());
        ASSERT_NE(window, nullptr);
        ShowPlatformWindow(window, SW_SHOWNORMAL);
        FocusPlatformWindow(window);
        // Dispatches the show and focus messages now, so a test's own Handle calls see only what
        // its key presses cause.
        Handle();
    }
    // Needs a live window: the lookup's result is dereferenced unchecked.
    SDL_Window* Sdl() const { return SdlFindWindow(window)->sdlWindow.get(); }
    bool FullScreen() const {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so the whole mask
        // is compared and an exclusive full-screen mode alone would not count.
        return (SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    Size WindowSize() const {
        Size size{};
        SDL_GetWindowSize(Sdl(), &size.width, &size.height);
        return size;
    }
    void Press(SDL_Keycode key, std::uint16_t mod = KMOD_NONE) {
        // One tap: a key-down then a key-up with the same modifiers and no repeat flag, both
        // addressed to the screen's SDL window.
        for (const bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = SDL_GetWindowID(Sdl());
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.mod = mod;
            SDL_PushEvent(&event);
        }
    }
    // Hands every waiting message to the window; answers the key messages among them.
    std::vector<Message> Handle() {
        std::vector<Message> keys;
        Message message;
        while (PeekPlatformMessage(&message, nullptr)) {
            // The range includes both ends, so key-ups and system key-ups are collected too; every
            // message, key or not, is still dispatched so the switch and cursor handling run.
            if (message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP)
                keys.push_back(message);
            DispatchPlatformMessage(message);
        }
        return keys;
    }
    static void Drain() {
        // Takes messages off the queue without dispatching them.
        Message message;
        while (PeekPlatformMessage(&message, nullptr)) {
        }
    }

    SDL_Rect usable{};
    WindowHandle window = nullptr;
};

// The windowed size is 320 by 240 times min(usable width / 320, usable height / 240), centred in
// the usable area; for example, 1920 by 950 at y 30 gives min(6, 3) = 3, so 960 by 720 at x (1920
// - 960) / 2 = 480 and y 30 + (950 - 720) / 2 = 145. A factor of 0 gives 1x at the area's corner.
TEST(SdlWindowedPlacement, LargestWholeMultipleThatFitsCentredAtLeastOnce) {
    struct Case {
        SDL_Rect usable;
        SDL_Rect placed;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {320, 60, 1280, 960}},     // 4x, the height decides
        {{0, 30, 1920, 950}, {480, 145, 960, 720}},     // panels take 4x away
        {{0, 0, 2560, 1440}, {320, 0, 1920, 1440}},     // 6x fills the height
        {{1920, 0, 1280, 1024}, {1920, 32, 1280, 960}}, // a second monitor to the right
        {{0, 0, 640, 480}, {0, 0, 640, 480}},           // exactly 2x
        {{0, 0, 639, 480}, {159, 120, 320, 240}},       // one pixel short of 2x
        {{10, 20, 200, 100}, {10, 20, 320, 240}},       // too small: 1x from the corner
    };
    for (const Case& c : cases) {
        const SDL_Rect placed = SdlWindowedPlacement(c.usable);
        // Each failure prints the usable size, so the cases can be told apart.
        EXPECT_EQ(placed.w, c.placed.w) << c.usable.w << " x " << c.usable.h;
        EXPECT_EQ(placed.h, c.placed.h) << c.usable.w << " x " << c.usable.h;
        EXPECT_EQ(placed.x, c.placed.x) << c.usable.w << " x " << c.usable.h;
        EXPECT_EQ(placed.y, c.placed.y) << c.usable.w << " x " << c.usable.h;
    }
}

TEST_F(SdlScreenSwitch, AltEnterAndF11SwitchBetweenFullScreenAndAWindow) {
    MakeScreen();
    // Computed from the fixture's usable bounds, so the expectations follow whatever display the
    // test runs on.
    const SDL_Rect placed = SdlWindowedPlacement(usable);
    ASSERT_TRUE(FullScreen());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Alt+Enter: a window of the largest whole multiple, with the pointer; the game sees only
    // system keys, which it does not record.
    Press(SDLK_RETURN, KMOD_LALT);
    // Handle delivers the pushed SDL events and returns the key messages they produced.
    std::vector<Message> keys = Handle();
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(WindowSize().width, placed.w);
    EXPECT_EQ(WindowSize().height, placed.h);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(keys[1].message, WM_SYSKEYUP);

    // The pointer moving over the window keeps showing.
    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    enter.window.windowID = SDL_GetWindowID(Sdl());
    // Pushed straight to SDL as a pointer entering the window; while windowed, the pointer must
    // stay visible even though the game-like procedure hides it on WM_SETCURSOR.
    SDL_PushEvent(&enter);
    Handle();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // F11: full screen again, the pointer hidden, and no key message at all.
    Press(SDLK_F11);
    // F11 is consumed by the switch: neither its down nor its up reaches the window as a key
    // message.
    EXPECT_TRUE(Handle().empty());
    EXPECT_TRUE(FullScreen());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // A second F11 returns to the window at the same placed size.
    Press(SDLK_F11);
    EXPECT_TRUE(Handle().empty());
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(WindowSize().width, placed.w);

    // Ctrl+Alt+Enter is no switch (it may type a character): an ordinary Return.
    Press(SDLK_RETURN, KMOD_LALT | KMOD_LCTRL);
    keys = Handle();
    EXPECT_FALSE(FullScreen());
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
}

TEST_F(SdlScreenSwitch, HeldF11SwitchesOnce) {
    MakeScreen();
    // One key-down followed by two repeats of it and no key-up: only the first down switches, so
    // the full-screen screen ends windowed, and the repeats produce no key messages either.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(Sdl());
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&event);
    event.key.repeat = 1;
    SDL_PushEvent(&event);
    SDL_PushEvent(&event);
    EXPECT_TRUE(Handle().empty());
    EXPECT_FALSE(FullScreen());
}

TEST_F(SdlScreenSwitch, OtherWindowsDoNotSwitchAndGetF11AsAKey) {
    // A 200 by 100 pop-up at (10, 10) does not cover the desktop, so it is not the screen: F11
    // reaches it as an ordinary key and its size stays as made.
    window = CreatePlatformWindow(0, "TESTSWITCH", "small", WS_POPUP, 10, 10, 200, 100,
                                  GetProgramModule());
    ASSERT_NE(window, nullptr);
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    FocusPlatformWindow(window);
    Handle();
    Press(SDLK_F11);
    const std::vector<Message> keys = Handle();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, 0x7Au); // VK_F11
    EXPECT_EQ(WindowSize().width, 200);
    EXPECT_FALSE(FullScreen());
}

TEST_F(SdlScreenSwitch, AskedForAWindowTheScreenStartsInOneAndSwitchesToFullScreen) {
    // Enabled first so the check after MakeScreen shows that the windowed screen keeps the
    // pointer, instead of inheriting the hidden state TearDown leaves.
    SDL_ShowCursor(SDL_ENABLE); // as a program starts
    // Asked for before the screen exists, so the window is created windowed at the placed
    // rectangle rather than full screen.
    SdlStartInWindow(true);
    MakeScreen();
    const SDL_Rect placed = SdlWindowedPlacement(usable);
    EXPECT_FALSE(FullScreen());
    EXPECT_EQ(WindowSize().width, placed.w);
    EXPECT_EQ(WindowSize().height, placed.h);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(Sdl(), &x, &y);
    EXPECT_EQ(x, placed.x);
    EXPECT_EQ(y, placed.y);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // The video device takes the window as it is.
    VideoDevice* device = nullptr;
    ASSERT_EQ(CreateVideoDevice(&device), DD_OK);
    // Exclusive full-screen cooperation does not force full screen on a window the player chose.
    ASSERT_EQ(SetVideoCooperativeLevel(device, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_FALSE(FullScreen());

    // The right Alt switches as the left one does.
    Press(SDLK_RETURN, KMOD_RALT);
    Handle();
    EXPECT_TRUE(FullScreen());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Released before TearDown destroys the window.
    ReleaseVideoDevice(device);
}

} // namespace

/*
 * Checks the window layer: class registration, creating windows at the desktop's size or smaller,
 * and synchronous destruction through the class's procedure. It also covers the posted-message
 * queue with per-window peeking, SDL key and window events arriving as platform messages, default
 * handling of close, Alt+F4 and WM_SETCURSOR, and stock objects. RecordingProc logs every message
 * into the global seen list. On WM_DESTROY it records whether the window still exists and whether
 * a nested destroy is refused, then posts a WM_CLOSE and a quit. The fixture clears the log and
 * drains the queue before each test, and destroys every window it made afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {

// One procedure call as RecordingProc saw it.
struct Seen {
    WindowHandle window;
    std::uint32_t message;
    WPARAM wParam;
};
// Shared by RecordingProc and the tests; SetUp clears it.
std::vector<Seen> seen;
bool existedDuringDestroy = false;
bool secondDestroyRefused = false;

LRESULT RecordingProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({window, message, wParam});
    if (message == WM_DESTROY) {
        // Taken inside WM_DESTROY: the window must still exist here, and a nested destroy of it
        // must be refused.
        existedDuringDestroy = IsPlatformWindow(window);
        secondDestroyRefused = !DestroyPlatformWindow(window);
        PostPlatformMessage(window, WM_CLOSE, 0, 0); // dropped with the window
        // Every destroy posts a quit, which is why the tests and TearDown drain the queue.
        PostQuitPlatformMessage(0);
        return 0;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

class SdlWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
        // Registered once per process; the class's arrow cursor is what the default WM_SETCURSOR
        // handling shows.
        static const bool registered = [] {
            WindowClass windowClass{};
            windowClass.procedure = RecordingProc;
            windowClass.instance = GetProgramModule();
            windowClass.icon = LoadProgramIcon(GetProgramModule(), 102);
            windowClass.cursor = LoadSystemCursor(IDC_ARROW);
            windowClass.background = GetStockBrush(BLACK_BRUSH);
            windowClass.className = "TESTWINDOW";
            return RegisterWindowClassRecord(windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        seen.clear();
        // Drops quits and other messages left by the previous test, so each queue check starts
        // empty.
        Drain();
    }
    void TearDown() override {
        // A window the test already destroyed is refused here.
        for (WindowHandle window : made)
            DestroyPlatformWindow(window);
        // Removes the quits that each WM_DESTROY posted.
        Drain();
    }

    // Records only windows actually made, for TearDown.
    WindowHandle Make(int width = 200, int height = 100) {
        WindowHandle window = CreatePlatformWindow(WS_EX_TOPMOST, "TESTWINDOW", "test", WS_POPUP, 0,
                                                   0, width, height, GetProgramModule());
        if (window != nullptr)
            made.push_back(window);
        return window;
    }
    WindowHandle MakeFullScreen() {
        return Make(GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN));
    }
    static void Drain() {
        Message message;
        while (PeekPlatformMessage(&message, nullptr)) {
        }
    }
    // A single event, down or up, for the window's SDL window.
    static void PushKey(WindowHandle window, SDL_Keycode key, bool down, std::uint16_t mod = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(SdlFindWindow(window)->sdlWindow.get());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    std::vector<WindowHandle> made;
};

TEST_F(SdlWindows, WindowCoveringTheDesktopIsFullScreenAtTheDesktopsSize) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_EQ(GetSystemMetric(SM_CXSCREEN), desktop.w);
    EXPECT_EQ(GetSystemMetric(SM_CYSCREEN), desktop.h);
    // SM_CXFULLSCREEN must be positive, and an unknown index answers 0.
    EXPECT_GT(GetSystemMetric(SM_CXFULLSCREEN), 0);
    EXPECT_EQ(GetSystemMetric(12345), 0);

    // A pop-up at the desktop's size becomes an SDL window in desktop full screen, at that size,
    // keeping its title.
    WindowHandle window = MakeFullScreen();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = SdlFindWindow(window)->sdlWindow.get();
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, desktop.w);
    EXPECT_EQ(height, desktop.h);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(sdlWindow)), "test");

    // A smaller pop-up is a borderless window of its own size.
    WindowHandle small = Make(200, 100);
    ASSERT_NE(small, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(SdlFindWindow(small)->sdlWindow.get());
    // Masking with SDL_WINDOW_FULLSCREEN rules out both full-screen forms, since the desktop form
    // contains that bit.
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
}

TEST_F(SdlWindows, UnregisteredClassMakesNoWindow) {
    EXPECT_EQ(
        CreatePlatformWindow(0, "NOSUCHCLASS", "x", WS_POPUP, 0, 0, 10, 10, GetProgramModule()),
        nullptr);
    WindowClass again{};
    again.procedure = RecordingProc;
    again.className = "TESTWINDOW";
    // Registering the fixture's class name a second time answers 0.
    EXPECT_EQ(RegisterWindowClassRecord(again), 0);
}

TEST_F(SdlWindows, DestroySendsWmDestroyAtOnceAndDropsTheWindowsMessages) {
    WindowHandle window = Make();
    WindowHandle other = Make();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostPlatformMessage(window, WM_KEYDOWN, 0x41, 0));
    ASSERT_TRUE(PostPlatformMessage(other, WM_KEYDOWN, 0x42, 0));

    // Creating the windows sent nothing to the procedure, so the single record is WM_DESTROY,
    // delivered during this call rather than through the queue.
    EXPECT_TRUE(DestroyPlatformWindow(window));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_TRUE(existedDuringDestroy);
    EXPECT_TRUE(secondDestroyRefused);
    EXPECT_FALSE(IsPlatformWindow(window));
    EXPECT_FALSE(DestroyPlatformWindow(window));
    // A dead window takes no more posts.
    EXPECT_FALSE(PostPlatformMessage(window, WM_KEYDOWN, 0x41, 0));

    // Only the other window's message and the quit are left.
    Message message;
    // The destroyed window's posted key and the WM_CLOSE posted during its WM_DESTROY are gone;
    // the other window's message comes first, then the quit, which has no window.
    EXPECT_FALSE(PeekPlatformMessage(&message, window));
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.window, other);
    EXPECT_EQ(message.wParam, 0x42u);
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.window, nullptr);
}

TEST_F(SdlWindows, PeekWithAWindowTakesOnlyThatWindowsMessages) {
    WindowHandle window = Make();
    WindowHandle other = Make();
    PostPlatformMessage(other, WM_KEYDOWN, 1, 0);
    PostQuitPlatformMessage(3);
    PostPlatformMessage(window, WM_KEYDOWN, 2, 0);
    PostPlatformMessage(window, WM_KEYUP, 2, 0);

    Message message;
    // Peeking for one window skips other windows' messages and the quit, and takes its own in
    // posted order; the skipped ones stay queued in their order for an unfiltered peek.
    ASSERT_TRUE(PeekPlatformMessage(&message, window));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekPlatformMessage(&message, window));
    EXPECT_EQ(message.message, WM_KEYUP);
    EXPECT_FALSE(PeekPlatformMessage(&message, window)); // WM_QUIT belongs to no window

    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.window, other);
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // The queue is empty now.
    EXPECT_FALSE(PeekPlatformMessage(nullptr, nullptr));
}

TEST_F(SdlWindows, SdlKeysArriveAsKeyMessagesAndTranslateAddsTheCharacter) {
    WindowHandle window = MakeFullScreen();
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    FocusPlatformWindow(window);
    // Drops what showing and focusing queued; any later WM_SETCURSOR or WM_ACTIVATE is filtered
    // out below.
    Drain();
    PushKey(window, SDLK_LEFT, true);
    PushKey(window, SDLK_a, true);
    PushKey(window, SDLK_a, true, KMOD_LALT);
    PushKey(window, SDLK_LEFT, false);

    std::vector<Message> got;
    Message message;
    // Translate adds a WM_CHAR for the plain letter, which the next peek returns right after its
    // key-down; the Alt letter becomes WM_SYSKEYDOWN with no character.
    while (PeekPlatformMessage(&message, window)) {
        TranslatePlatformMessage(message);
        if (message.message != WM_SETCURSOR && message.message != WM_ACTIVATE)
            got.push_back(message);
    }
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(got[1].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].wParam, 0x41u);
    EXPECT_EQ(got[2].message, WM_CHAR); // right after its key
    EXPECT_TRUE(got[2].wParam == 'a' || got[2].wParam == 'A');
    EXPECT_EQ(got[3].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[3].wParam, 0x41u);
    EXPECT_EQ(got[4].message, WM_KEYUP);
    EXPECT_EQ(got[4].wParam, static_cast<WPARAM>(VK_LEFT));
}

TEST_F(SdlWindows, CloseFromOutsideDestroysTheWindowThroughItsProcedure) {
    WindowHandle window = MakeFullScreen();
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    Drain();
    seen.clear();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(SdlFindWindow(window)->sdlWindow.get());
    // An SDL close request pushed straight to SDL.
    SDL_PushEvent(&event);

    Message message;
    // The peek handles the close: the window is destroyed through its procedure, so no message is
    // left for it.
    EXPECT_FALSE(PeekPlatformMessage(&message, window));
    EXPECT_FALSE(IsPlatformWindow(window));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, WM_DESTROY);
    EXPECT_EQ(seen.back().window, window);
}

TEST_F(SdlWindows, SessionQuitDestroysEveryTopLevelWindow) {
    WindowHandle first = Make();
    WindowHandle second = Make();
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // Draining processes the pushed quit.
    Drain();
    EXPECT_FALSE(IsPlatformWindow(first));
    EXPECT_FALSE(IsPlatformWindow(second));
    // Exactly one WM_DESTROY per window.
    int destroys = 0;
    for (const Seen& s : seen)
        destroys += s.message == WM_DESTROY ? 1 : 0;
    EXPECT_EQ(destroys, 2);
}

TEST_F(SdlWindows, DefaultHandlingClosesOnWmCloseAndAltF4) {
    WindowHandle window = Make();
    // The default handling of WM_CLOSE destroys the window.
    DispatchPlatformMessage({window, WM_CLOSE, 0, 0});
    EXPECT_FALSE(IsPlatformWindow(window));

    WindowHandle other = Make();
    // Bit 29 of lParam marks Alt as held and the low bits give a repeat count of 1; with F4 that
    // makes Alt+F4.
    const LPARAM altHeld = LPARAM{1} << 29;
    DispatchPlatformMessage({other, WM_SYSKEYDOWN, 0x73, 1 | altHeld});
    EXPECT_FALSE(IsPlatformWindow(other));
    EXPECT_EQ(DispatchPlatformMessage({other, WM_KEYDOWN, 0x41, 0}), 0); // gone: nobody answers
}

TEST_F(SdlWindows, NullCursorHidesThePointerAndTheDefaultHandlingShowsTheClassCursor) {
    WindowHandle window = MakeFullScreen();
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    SetPlatformCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // The class's cursor comes back with the default handling of WM_SETCURSOR.
    EXPECT_EQ(DefaultWindowProcedure(window, WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // Hides the pointer again before the window goes.
    SetPlatformCursor(nullptr);
}

TEST_F(SdlWindows, StockObjects) {
    EXPECT_NE(GetProgramModule(), nullptr);
    EXPECT_NE(LoadSystemCursor(IDC_ARROW), nullptr);
    // Only known identifiers give objects: cursor 1 and brush 99 answer null.
    EXPECT_EQ(LoadSystemCursor(1), nullptr);
    EXPECT_NE(GetStockBrush(BLACK_BRUSH), nullptr);
    EXPECT_EQ(GetStockBrush(99), nullptr);
    // No window is made in this test, so there is no front window.
    EXPECT_EQ(GetFrontWindow(), nullptr);
}

} // namespace

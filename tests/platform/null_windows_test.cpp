// The headless backend's windows and message queue, as the display framework relies on them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/null/null_platform.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

// One delivery to RecordingProcedure. The global `received` keeps deliveries in order and is
// cleared in SetUp.
struct Received {
    WindowHandle window;
    std::uint32_t message;
    WPARAM wParam;
};

std::vector<Received> received;
// When set, the WM_DESTROY handler also posts WM_CLOSE with wParam 7 to this other window. This
// shows that only the destroyed window's queue is dropped.
WindowHandle postDuringDestroy = nullptr;

LRESULT RecordingProcedure(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM) {
    received.push_back({window, message, wParam});
    if (message == WM_DESTROY) {
        // What a window procedure does on destruction: post to itself and ask to quit, and
        // check that the window still exists while it handles the message.
        EXPECT_TRUE(IsPlatformWindow(window));
        EXPECT_TRUE(PostPlatformMessage(window, WM_CLOSE, 0, 0));
        if (postDuringDestroy != nullptr)
            PostPlatformMessage(postDuringDestroy, WM_CLOSE, 7, 0);
        EXPECT_FALSE(DestroyPlatformWindow(window)); // no second destruction from inside
        // The quit message carries a null window. DestroySendsDestroyAtOnceAndDropsTheWindowsQueue
        // finds it after the other window's message.
        PostQuitPlatformMessage(0);
    }
    return 0;
}

class NullWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test starts with no windows and an empty queue. Registering "VDL" must answer
        // nonzero, or the test stops.
        NullReset();
        received.clear();
        postDuringDestroy = nullptr;
        WindowClass windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.procedure = RecordingProcedure;
        windowClass.instance = GetProgramModule();
        windowClass.className = "VDL";
        ASSERT_NE(RegisterWindowClassRecord(windowClass), 0);
    }

    static WindowHandle Create() {
        // Sizes the window from the screen metrics, which are 640x480 unless NullSetScreenSize
        // changed them.
        return CreatePlatformWindow(WS_EX_TOPMOST, "VDL", "Vrok Demo Loader", WS_POPUP, 0, 0,
                                    GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN),
                                    GetProgramModule());
    }

    // Dispatches every message waiting for `window`, as the presentation's pump does.
    static int Pump(WindowHandle window) {
        int count = 0;
        Message message{};
        // Peeking filtered by `window` leaves other windows' messages queued. The count is the
        // number of messages dispatched.
        while (PeekPlatformMessage(&message, window)) {
            TranslatePlatformMessage(message);
            DispatchPlatformMessage(message);
            ++count;
        }
        return count;
    }
};

TEST_F(NullWindows, ClassesAndStockObjects) {
    WindowClass again{};
    again.procedure = RecordingProcedure;
    again.className = "VDL";
    // Registering a name that is already registered answers 0, and so does a class with a null
    // name.
    EXPECT_EQ(RegisterWindowClassRecord(again), 0); // already registered
    again.className = nullptr;
    EXPECT_EQ(RegisterWindowClassRecord(again), 0);

    // An unregistered class name yields no window.
    EXPECT_EQ(CreatePlatformWindow(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr), nullptr);
    EXPECT_NE(GetProgramModule(), nullptr);
    // Icon 102 exists as an RT_GROUP_ICON resource and loads. Id 9999 has no resource and gives
    // null.
    ASSERT_NE(FindResourceBytes(102, RT_GROUP_ICON).data, nullptr);
    EXPECT_NE(LoadProgramIcon(GetProgramModule(), 102), nullptr);
    EXPECT_EQ(LoadProgramIcon(GetProgramModule(), 9999), nullptr);
    EXPECT_NE(LoadSystemCursor(IDC_ARROW), nullptr);
    EXPECT_NE(GetStockBrush(BLACK_BRUSH), nullptr);
    // No window has been created yet, so there is no front window.
    EXPECT_EQ(GetFrontWindow(), nullptr);
}

TEST_F(NullWindows, ScreenMetricsFollowTheSetScreenSize) {
    EXPECT_EQ(GetSystemMetric(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetric(SM_CYSCREEN), 480);
    NullSetScreenSize(1920, 1080);
    EXPECT_EQ(GetSystemMetric(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetric(SM_CYSCREEN), 1080);
    // The full-screen metrics follow the set size too, with nothing subtracted.
    EXPECT_EQ(GetSystemMetric(SM_CXFULLSCREEN), 1920);
    EXPECT_EQ(GetSystemMetric(SM_CYFULLSCREEN), 1080);
}

TEST_F(NullWindows, FilteredPeekLeavesOtherWindowsMessagesQueued) {
    WindowHandle game = Create();
    WindowHandle other = Create();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(other, nullptr);
    // NullMainWindow is the most recently created window.
    EXPECT_EQ(NullMainWindow(), other); // the latest window created

    ASSERT_TRUE(PostPlatformMessage(other, WM_COMMAND, 1, 0));
    ASSERT_TRUE(PostPlatformMessage(game, WM_KEYDOWN, VK_SPACE, 0));
    ASSERT_TRUE(PostPlatformMessage(game, WM_KEYUP, VK_SPACE, 0));

    // Only game's two key messages are dispatched, in posting order. The earlier WM_COMMAND for
    // `other` stays queued.
    EXPECT_EQ(Pump(game), 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, game);
    EXPECT_EQ(received[0].message, WM_KEYDOWN);
    EXPECT_EQ(received[1].message, WM_KEYUP);

    Message message{};
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr)); // still there for an unfiltered peek
    EXPECT_EQ(message.window, other);
    EXPECT_EQ(message.message, WM_COMMAND);
    EXPECT_FALSE(PeekPlatformMessage(&message, nullptr));
}

TEST_F(NullWindows, DestroySendsDestroyAtOnceAndDropsTheWindowsQueue) {
    WindowHandle game = Create();
    WindowHandle other = Create();
    postDuringDestroy = other;
    ASSERT_TRUE(PostPlatformMessage(game, WM_KEYDOWN, VK_LEFT, 0));

    // WM_DESTROY is sent synchronously. During it the procedure posts to game itself, to `other`,
    // and a quit.
    ASSERT_TRUE(DestroyPlatformWindow(game));
    ASSERT_EQ(received.size(), 1u); // delivered before DestroyPlatformWindow returned
    EXPECT_EQ(received[0].window, game);
    EXPECT_EQ(received[0].message, WM_DESTROY);
    EXPECT_FALSE(IsPlatformWindow(game));
    EXPECT_FALSE(DestroyPlatformWindow(game));
    // Once destroyed, the handle is refused by destroy and post alike.
    EXPECT_FALSE(PostPlatformMessage(game, WM_CLOSE, 0, 0));

    // Its key and its own WM_CLOSE are gone; the other window's message and the quit remain.
    Message message{};
    // Game's earlier key and the WM_CLOSE it posted to itself during WM_DESTROY were dropped with
    // its queue. Other's WM_CLOSE (wParam 7) and then the quit remain.
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.window, other);
    EXPECT_EQ(message.wParam, 7u);
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_FALSE(PeekPlatformMessage(&message, nullptr));

    // Dispatching to a window that is gone reaches nobody.
    EXPECT_EQ(DispatchPlatformMessage({game, WM_KEYDOWN, VK_LEFT, 0}), 0);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(NullWindows, KeysGoToTheGameWindowAndCloseRequestDestroysItAtTheNextPoll) {
    // A key pressed before any window exists is dropped, so the first Pump sees only the RETURN
    // pair.
    NullPressKey(VK_SPACE, true); // no window yet: nowhere to go
    WindowHandle game = Create();
    NullPressKey(VK_RETURN, true);
    NullPressKey(VK_RETURN, false);
    EXPECT_EQ(Pump(game), 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_KEYDOWN);
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(received[1].message, WM_KEYUP);

    received.clear();
    // The close request only marks the window. The next poll destroys it, sending WM_DESTROY
    // directly. The Pump therefore dispatches nothing and returns 0, and the main window becomes
    // null.
    NullRequestClose();
    EXPECT_TRUE(IsPlatformWindow(game));
    EXPECT_EQ(Pump(game), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_DESTROY);
    EXPECT_FALSE(IsPlatformWindow(game));
    EXPECT_EQ(NullMainWindow(), nullptr);
}

TEST_F(NullWindows, MessageBoxesAreRecordedAndMisuseIsHarmless) {
    // Message boxes answer IDOK and are recorded with their caption and text. Null strings are
    // still recorded, so two entries exist.
    EXPECT_EQ(ShowMessageBox(nullptr, "SetDisplayMode FAILED", "Vrok Demo Loader", MB_OK), IDOK);
    EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, MB_OK), IDOK);
    ASSERT_EQ(NullMessageBoxes().size(), 2u);
    EXPECT_EQ(NullMessageBoxes()[0].caption, "Vrok Demo Loader");
    EXPECT_EQ(NullMessageBoxes()[0].text, "SetDisplayMode FAILED");

    // Null handles and a null message pointer answer false or 0. ShowPlatformWindow on null simply
    // returns.
    EXPECT_FALSE(PeekPlatformMessage(nullptr, nullptr));
    EXPECT_FALSE(PostPlatformMessage(nullptr, WM_CLOSE, 0, 0));
    EXPECT_FALSE(DestroyPlatformWindow(nullptr));
    EXPECT_FALSE(IsPlatformWindow(nullptr));
    EXPECT_EQ(DispatchPlatformMessage({nullptr, WM_QUIT, 0, 0}), 0);
    EXPECT_EQ(DefaultWindowProcedure(nullptr, WM_CLOSE, 0, 0), 0);
    ShowPlatformWindow(nullptr, SW_SHOWNORMAL);

    // The reset also clears the recorded message boxes.
    NullReset();
    EXPECT_TRUE(NullMessageBoxes().empty());
}

} // namespace

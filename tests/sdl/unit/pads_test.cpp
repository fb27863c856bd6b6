/*
 * Drives pads through SDL's virtual joysticks and checks the key messages a window receives for
 * them. The SdlPads fixture opens a full-screen window and gives it the focus, and Keys drains the
 * message queue, keeping only key-downs and key-ups. Each test changes a pad or pushes a keyboard
 * event, then compares what arrived since the previous Keys call. Together the tests fix which pad
 * inputs press which keys, how a stick crossing sides releases before pressing, how several
 * holders share one key, and what unplugging a pad releases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/pads_sdl.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// A pad of SDL's own making: a virtual joystick that SDL maps as a game controller, its
// buttons and axes in the game controller's order.
class VirtualPad {
  public:
    // The joystick gets every game-controller axis and button, so its indices equal the
    // SDL_GameController enum values and Button and Stick pass those enums straight through.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // A failed attach leaves joystick_ null, which Plugged reports so a test can stop before
        // using a pad that does not exist.
        if (index >= 0) {
            id_ = SDL_JoystickGetDeviceInstanceID(index);
            joystick_ = SDL_JoystickOpen(index);
        }
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Stick(Sint16 x) { SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x); }
    // The pad is closed first, then detached. Detaching takes a device index, and indices can
    // shift as devices come and go, so the index is found again from the instance id saved at
    // attach time. A second call, such as the destructor's after an explicit Unplug, returns at
    // once.
    void Unplug() {
        if (joystick_ == nullptr)
            return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_)
                SDL_JoystickDetachVirtual(i);
    }

  private:
    SDL_JoystickID id_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// Every message is left to the default handling; the tests read key messages from the queue, not
// through this procedure.
LRESULT PlainProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

struct Key {
    std::uint32_t message;
    WPARAM virtualKey;
    // Defaulted equality and the printer below let EXPECT_EQ compare and print lists of keys.
    bool operator==(const Key&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Key& key) {
    return out << (key.message == WM_KEYDOWN ? "down "
                   : key.message == WM_KEYUP ? "up "
                                             : "other ")
               << key.virtualKey;
}

Key Down(WPARAM virtualKey) {
    return {WM_KEYDOWN, virtualKey};
}
Key Up(WPARAM virtualKey) {
    return {WM_KEYUP, virtualKey};
}

class SdlPads : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
        // SetUp runs for every test but the static initialiser runs only on the first, so the
        // class is registered once per process; a failed registration fails each later test too.
        static const bool registered = [] {
            WindowClass windowClass{};
            windowClass.procedure = PlainProc;
            windowClass.className = "TESTPADS";
            return RegisterWindowClassRecord(windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // The window covers the whole screen and is shown and focused before any input; the Keys
        // call after that throws away whatever showing and focusing queued.
        window = CreatePlatformWindow(WS_EX_TOPMOST, "TESTPADS", "pads", WS_POPUP, 0, 0,
                                      GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN),
                                      GetProgramModule());
        ASSERT_NE(window, nullptr);
        ShowPlatformWindow(window, SW_SHOWNORMAL);
        FocusPlatformWindow(window);
        Keys();
    }
    void TearDown() override {
        // Draining before destroying keeps leftover messages from being read by the next test.
        Keys();
        DestroyPlatformWindow(window);
    }

    // The key messages the window got since the last look.
    std::vector<Key> Keys() {
        std::vector<Key> keys;
        Message message;
        // Every queued message is taken off, not only key messages, so the next look starts from
        // an empty queue; each key message must belong to the fixture's window.
        while (PeekPlatformMessage(&message, nullptr))
            if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
                EXPECT_EQ(message.window, window);
                keys.push_back({message.message, message.wParam});
            }
        return keys;
    }
    void Keyboard(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The event is addressed to the SDL window behind the platform window and put on SDL's
        // queue, and it shows up as a key message by the next Keys call. Repeat and modifiers stay
        // zero, so a second key-down here is not marked as auto-repeat.
        event.key.windowID = SDL_GetWindowID(SdlFindWindow(window)->sdlWindow.get());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }

    WindowHandle window = nullptr;
};

using KeyList = std::vector<Key>;

TEST_F(SdlPads, EveryPadInputPressesItsKeyAndOthersNone) {
    struct Row {
        const char* what;
        SDL_GameControllerButton button; // SDL_CONTROLLER_BUTTON_INVALID: the stick at `stick`
        Sint16 stick;
        WPARAM virtualKey; // 0: no key
    };
    // The stick rows place its press point: ±12000 presses that side's key while ±10000 presses
    // nothing, and full travel to -32768 still presses only left.
    const Row rows[] = {
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, VK_LEFT},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, VK_RIGHT},
        {"stick left", SDL_CONTROLLER_BUTTON_INVALID, -12000, VK_LEFT},
        {"stick right", SDL_CONTROLLER_BUTTON_INVALID, 12000, VK_RIGHT},
        {"stick far left", SDL_CONTROLLER_BUTTON_INVALID, -32768, VK_LEFT},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, VK_UP},
        {"south", SDL_CONTROLLER_BUTTON_A, 0, VK_UP},
        {"west", SDL_CONTROLLER_BUTTON_X, 0, VK_SPACE},
        {"east", SDL_CONTROLLER_BUTTON_B, 0, VK_SPACE},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, VK_RETURN},
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, VK_ESCAPE},
        {"stick a little left", SDL_CONTROLLER_BUTTON_INVALID, -10000, 0},
        {"stick a little right", SDL_CONTROLLER_BUTTON_INVALID, 10000, 0},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0},
        {"north", SDL_CONTROLLER_BUTTON_Y, 0, 0},
        {"guide", SDL_CONTROLLER_BUTTON_GUIDE, 0, 0},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0},
    };
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // Throws away anything that plugging the pad in queued, so the first row sees only its own
    // input.
    Keys();
    // Each row presses, looks, releases and looks again, so the down and the up are checked apart
    // and no input is left held for the next row.
    for (const Row& row : rows) {
        if (row.button == SDL_CONTROLLER_BUTTON_INVALID)
            pad.Stick(row.stick);
        else
            pad.Button(row.button, true);
        const KeyList pressed = Keys();
        if (row.button == SDL_CONTROLLER_BUTTON_INVALID)
            pad.Stick(0);
        else
            pad.Button(row.button, false);
        const KeyList released = Keys();
        if (row.virtualKey == 0) {
            EXPECT_EQ(pressed, KeyList{}) << row.what;
            EXPECT_EQ(released, KeyList{}) << row.what;
        } else {
            EXPECT_EQ(pressed, KeyList{Down(row.virtualKey)}) << row.what;
            EXPECT_EQ(released, KeyList{Up(row.virtualKey)}) << row.what;
        }
    }
}

TEST_F(SdlPads, StickSwungAcrossLetsGoOfOneSideBeforeHoldingTheOther) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged());
    Keys();
    pad.Stick(-30000);
    EXPECT_EQ(Keys(), KeyList{Down(VK_LEFT)});
    pad.Stick(-20000); // further travel on the same side changes nothing
    EXPECT_EQ(Keys(), KeyList{});
    pad.Stick(30000);
    // Crossing from -30000 to 30000 in one step gives the old side's key-up before the new side's
    // key-down, so the two keys are never down together.
    EXPECT_EQ(Keys(), (KeyList{Up(VK_LEFT), Down(VK_RIGHT)}));
    pad.Stick(-30000);
    EXPECT_EQ(Keys(), (KeyList{Up(VK_RIGHT), Down(VK_LEFT)}));
    pad.Stick(0);
    EXPECT_EQ(Keys(), KeyList{Up(VK_LEFT)});
}

TEST_F(SdlPads, AKeyStaysDownWhileAnyOfItsHoldersHoldsIt) {
    VirtualPad pad;
    VirtualPad other;
    ASSERT_TRUE(pad.Plugged() && other.Plugged());
    Keys();

    // Two inputs of one pad: D-pad up and south.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    // D-pad up and south both map to the up key: only the first holder sends the down, and only
    // the last to let go sends the up.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Keys(), KeyList{Down(VK_UP)});
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(Keys(), KeyList{});
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_UP)});

    // Two pads.
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    other.Button(SDL_CONTROLLER_BUTTON_B, true);
    // Likewise across pads: west on one and east on the other share the space key.
    EXPECT_EQ(Keys(), KeyList{Down(VK_SPACE)});
    pad.Button(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_EQ(Keys(), KeyList{});
    other.Button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_SPACE)});

    // The keyboard first, then the pad; the keyboard lets go first.
    Keyboard(SDLK_LEFT, true);
    EXPECT_EQ(Keys(), KeyList{Down(VK_LEFT)});
    // The keyboard counts as a holder too: the pad's press sends no second down, and the key goes
    // up only once both have let go.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(Keys(), KeyList{});
    Keyboard(SDLK_LEFT, false);
    EXPECT_EQ(Keys(), KeyList{});
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_LEFT)});

    // The pad first, then the keyboard, which lets go last.
    pad.Stick(32767);
    EXPECT_EQ(Keys(), KeyList{Down(VK_RIGHT)});
    Keyboard(SDLK_RIGHT, true);
    EXPECT_EQ(Keys(), KeyList{});
    pad.Stick(0);
    EXPECT_EQ(Keys(), KeyList{});
    Keyboard(SDLK_RIGHT, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_RIGHT)});

    // Alone, the keyboard is as it always was: auto-repeat sends key-downs again.
    Keyboard(SDLK_SPACE, true);
    // A second key-down from the keyboard alone is passed on, not dropped the way a pad's press of
    // an already held key is.
    Keyboard(SDLK_SPACE, true);
    Keyboard(SDLK_SPACE, false);
    EXPECT_EQ(Keys(), (KeyList{Down(VK_SPACE), Down(VK_SPACE), Up(VK_SPACE)}));
}

TEST_F(SdlPads, PadPulledOutMidGameLetsGoOfWhatItHeldAndAnotherCanBePluggedIn) {
    VirtualPad other;
    ASSERT_TRUE(other.Plugged());
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.Plugged());
        Keys();
        pad.Stick(-25000);
        pad.Button(SDL_CONTROLLER_BUTTON_X, true);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        other.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        KeyList down = Keys();
        // The lists are sorted by key code, so the test does not depend on the order of messages
        // from inputs changed together.
        std::sort(down.begin(), down.end(),
                  [](const Key& a, const Key& b) { return a.virtualKey < b.virtualKey; });
        EXPECT_EQ(down, (KeyList{Down(VK_SPACE), Down(VK_LEFT), Down(VK_UP)}));
        pad.Unplug();
        KeyList up = Keys();
        std::sort(up.begin(), up.end(),
                  [](const Key& a, const Key& b) { return a.virtualKey < b.virtualKey; });
        // Up stays down: the other pad still holds it.
        EXPECT_EQ(up, (KeyList{Up(VK_SPACE), Up(VK_LEFT)}));
    }
    // Once the other pad lets go, up is released: the unplugged pad no longer counts as a holder.
    other.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_UP)});

    VirtualPad late;
    ASSERT_TRUE(late.Plugged());
    EXPECT_EQ(Keys(), KeyList{}); // plugged in, it holds nothing
    late.Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Keys(), KeyList{Down(VK_RETURN)});
    late.Button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(Keys(), KeyList{Up(VK_RETURN)});
}

} // namespace

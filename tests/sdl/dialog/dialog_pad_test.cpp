// The start-up dialog on the SDL backend worked by a game pad alone, on a real display.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "display/display.h"
#include "platform/sdl/sdl_backend.h"

namespace {

struct PadScript {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
    std::vector<std::pair<SDL_GameControllerButton, bool>> steps;
    std::size_t next = 0;
};

// SDL asks a virtual pad for its state at every look at the input: one step of the script
// each time, from the moment the backend has the pad open.
void SDLCALL PlayStep(void* userdata) {
    auto* script = static_cast<PadScript*>(userdata);
    if (script->joystick == nullptr || SDL_GameControllerFromInstanceID(script->id) == nullptr ||
        script->next >= script->steps.size())
        return;
    const auto [button, down] = script->steps[script->next++];
    SDL_JoystickSetVirtualButton(script->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

// A virtual game controller that presses and releases the given buttons in turn.
class ScriptedPad {
  public:
    explicit ScriptedPad(std::initializer_list<SDL_GameControllerButton> presses) {
        for (const SDL_GameControllerButton button : presses) {
            script_.steps.push_back({button, true});
            script_.steps.push_back({button, false});
        }
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "scripted pad";
        desc.userdata = &script_;
        desc.Update = PlayStep;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            script_.id = SDL_JoystickGetDeviceInstanceID(index);
            script_.joystick = SDL_JoystickOpen(index);
        }
    }
    ~ScriptedPad() {
        if (script_.joystick == nullptr)
            return;
        SDL_JoystickClose(script_.joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == script_.id)
                SDL_JoystickDetachVirtual(i);
    }
    ScriptedPad(const ScriptedPad&) = delete;
    ScriptedPad& operator=(const ScriptedPad&) = delete;

    bool Plugged() const { return script_.joystick != nullptr; }
    // Every button was pressed (the last release may come after the dialog is gone).
    bool Played() const { return script_.next + 1 >= script_.steps.size(); }

  private:
    PadScript script_;
};

Uint32 SDLCALL GiveUp(Uint32, void*) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return 0;
}

// Runs the start-up dialog as the game does; a dialog still open after 20 s is told to stop.
std::int32_t RunDialog(TDisplay& display) {
    display.windowedAllowed = 0;
    display.fullScreen = 1;
    const SDL_TimerID watchdog = SDL_AddTimer(20000, GiveUp, nullptr);
    const std::int32_t go = display.RunSetupDialog();
    SDL_RemoveTimer(watchdog);
    SDL_FlushEvent(SDL_QUIT);
    return go;
}

TEST(SdlDialogByPad, DpadMovesBetweenTheDepthsAndSouthPressesGo) {
    ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
    // 32 bits is chosen first, at the bottom; up goes to 24, 16 and no further, down back to 24.
    ScriptedPad pad({SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP,
                     SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                     SDL_CONTROLLER_BUTTON_A});
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    TDisplay display(320, 240);
    EXPECT_EQ(RunDialog(display), 1);
    EXPECT_TRUE(pad.Played());
    EXPECT_EQ(display.bitsPerPixel, 24);
}

TEST(SdlDialogByPad, DownStopsAtTheLastDepthAndEastPressesExit) {
    ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
    ScriptedPad pad({SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_B});
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    TDisplay display(320, 240);
    EXPECT_EQ(RunDialog(display), 0);
    EXPECT_TRUE(pad.Played());
    EXPECT_EQ(display.exitRequested, 1);
}

TEST(SdlDialogByPad, SouthAloneGoesWithTheDeepestDepth) {
    ASSERT_TRUE(SdlVideoReady()) << SdlVideoFailure();
    ScriptedPad pad({SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_Y,
                     SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_A});
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    TDisplay display(320, 240);
    EXPECT_EQ(RunDialog(display), 1);
    EXPECT_TRUE(pad.Played());
    EXPECT_EQ(display.bitsPerPixel, 32);
}

} // namespace

// Every test here runs on SDL's "dummy" video driver: windows, renderers and textures behave,
// nothing is shown, and no display is needed. Set before the first SDL call, at start-up.
#include <cstdlib>

namespace {

const bool dummyDisplay = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL passes pad input on only while one of the program's windows has the keyboard focus,
    // and the dummy driver gives the focus to none.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    return true;
}();

} // namespace

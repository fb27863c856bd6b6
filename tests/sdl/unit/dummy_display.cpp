// Every test here runs on SDL's "dummy" video driver: windows, renderers and textures behave,
// nothing is shown, and no display is needed. Set before the first SDL call, at start-up.
#include <cstdlib>

namespace {

const bool dummyDisplay = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

} // namespace

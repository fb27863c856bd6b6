// Starting and stopping SDL's video. SDL is started on the first call that needs a display
// and stopped at exit, after the renderers and windows that still depend on it are gone.

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_start.h"

namespace {

bool startInWindow = false;

struct VideoStart {
    bool tried = false;
    bool ready = false;
    std::string failure;
};

// Never destroyed, so the exit handler below finds it whatever the order of static destructors.
VideoStart& Start() {
    static VideoStart* start = new VideoStart;
    return *start;
}

bool ShowsAnything(const char* driver) {
    return SDL_strcasecmp(driver, "dummy") != 0 && SDL_strcasecmp(driver, "offscreen") != 0;
}

void ShutdownVideo() {
    VideoStart& start = Start();
    if (!start.ready)
        return;
    // Renderers before the windows they draw into, then SDL itself.
    SdlReleaseAllVideo();
    SdlReleaseAllWindows();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    start.ready = false;
    // Audio may still hold SDL; the last subsystem to go takes SDL with it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

} // namespace

bool SdlVideoReady() {
    VideoStart& start = Start();
    if (start.tried)
        return start.ready;
    start.tried = true;

    // Crisp pixels: the hint is read when a texture is created, so it is set before any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The game keeps running (and keeps its window) while another window has the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing a window is that window's affair (it is destroyed, see windows_sdl.cpp); only
    // the session ending or a signal asks the whole program to stop.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Where the picture is drawn in software (no GPU, a virtual display), the window's pixels
    // go to the screen directly: backing them with OpenGL would load a software GL driver that
    // costs far more memory and time than the drawing itself. A GPU renderer is not affected.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        start.failure = SDL_GetError();
        if (start.failure.empty())
            start.failure = "no video driver could be started";
        return false;
    }
    if (SDL_GetNumVideoDisplays() < 1) {
        start.failure = "the video driver reports no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Without any display SDL may fall back to a driver that shows nothing to anybody; the
    // game would then run unseen for ever. Such a driver is used only when asked for by name
    // (SDL_VIDEODRIVER=dummy for tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && !ShowsAnything(driver) &&
        (wanted == nullptr || SDL_strcasecmp(wanted, driver) != 0)) {
        start.failure = std::string("only SDL's \"") + driver + "\" driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Characters are made from key messages; SDL's own text input (and input-method windows)
    // would only get in the way of a full-screen game.
    SDL_StopTextInput();
    start.ready = true;
    std::atexit(ShutdownVideo);
    return true;
}

const char* SdlVideoFailure() {
    return Start().failure.c_str();
}

bool SdlDesktopSize(int* width, int* height) {
    if (!SdlVideoReady())
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

void SdlStartInWindow(bool inWindow) {
    startInWindow = inWindow;
}

bool SdlStartsInWindow() {
    return startInWindow;
}

// Starting and stopping SDL's video. SDL is started on the first call that needs a display
// and stopped at exit, after the renderers and windows that still depend on it are gone.
// Around its start, the X library's error handlers become the program's own, and what the
// libraries below SDL write to stderr is kept from the player.

#include <X11/Xlib.h> // the handlers' types only: the library itself is found at run time
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/display_lost.h"
#include "platform/sdl/pads_sdl.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/window_start.h"

namespace {

bool startInWindow = false;

constexpr int kDisplayLostStatus = 1;

// An error the X server reports about one request arrives long after the request, wherever
// the program then is; Xlib's own handler would end the process for it. None of SDL's
// requests is worth that: a window that is already gone misses an event, no more.
int PassOverXError(Display* /*display*/, XErrorEvent* error) {
    if (LibraryMessagesWanted())
        std::fprintf(stderr, "vrok: X error %d on request %d.%d (resource 0x%lx) passed over\n",
                     error->error_code, error->request_code, error->minor_code, error->resourceid);
    return 0;
}

// The connection to the X server is gone for good. Xlib ends the process when this returns;
// it never does: whatever still waits on the server would wait for ever, so the run's own
// action finishes what must not be lost and the process ends here.
int EndWithLostDisplay(Display* /*display*/) {
    RunDisplayLostAction();
    std::fflush(stdout);
    std::fputs("vrok: lost the display\n", stderr);
    _exit(kDisplayLostStatus);
}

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
    SdlStopPads();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    start.ready = false;
    // Audio may still hold SDL; the last subsystem to go takes SDL with it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

} // namespace

void SdlGuardX() {
    // SDL's X11 driver needs DISPLAY; without it there is no X server to guard against.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        return;
    // The same library SDL's driver loads; it stays loaded from here on.
    static void* library = dlopen("libX11.so.6", RTLD_NOW);
    if (library == nullptr)
        return;
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    using IOErrorHandler = int (*)(Display*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    const auto setError = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    const auto setIOError =
        reinterpret_cast<SetIOErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    // SDL sets handlers of its own for some of its calls and puts back the one it found
    // afterwards; the handler it keeps while its driver runs passes on to the one it found.
    // Either way, ours is the one in charge the rest of the time.
    if (setError != nullptr)
        setError(PassOverXError);
    if (setIOError != nullptr)
        setIOError(EndWithLostDisplay);
}

bool LibraryMessagesWanted() {
    const char* wanted = std::getenv("VROK_DEBUG_LIBS");
    return wanted != nullptr && wanted[0] != '\0' && std::strcmp(wanted, "0") != 0;
}

QuietLibraries::QuietLibraries() {
    if (LibraryMessagesWanted())
        return;
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(nowhere);
}

QuietLibraries::~QuietLibraries() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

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

    SdlGuardX();
    bool started = false;
    {
        const QuietLibraries quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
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
    SdlStartPads();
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

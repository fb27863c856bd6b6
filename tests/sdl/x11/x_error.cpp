// An error the X server reports about a request must not end the program: SDL's video is
// started through the backend, a window is made and destroyed behind SDL's back, a request
// for the gone window is sent, and the server's error comes back. The program goes on and
// prints "alive"; it ends with 0. Exit code 2 when there is no X display to try it on.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "platform/sdl/sdl_backend.h"

int main() {
    if (!SdlVideoReady()) {
        std::fprintf(stderr, "x_error: no display: %s\n", SdlVideoFailure());
        return 2;
    }
    SDL_Window* window = SDL_CreateWindow("x_error", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "x_error: not on X11\n");
        return 2;
    }
    Display* display = info.info.x11.display;
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XMapWindow(display, gone);
    // The error arrives with the reply to this request, the program's handler takes it.
    XSync(display, False);
    SDL_DestroyWindow(window);
    std::puts("alive");
    return 0;
}

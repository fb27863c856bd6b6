#include "platform/sdl/renderer_choice.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

bool EnvironmentSays(const char* name, std::initializer_list<const char*> values) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return false;
    for (const char* wanted : values)
        if (SDL_strcasecmp(value, wanted) == 0)
            return true;
    return false;
}

bool GpuDeviceExists() {
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidiactl", error))
        return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

// An X server offers direct rendering through one of its DRI extensions, and only to a
// client on the same machine: a virtual server (Xvfb) or a forwarded display leaves OpenGL
// to the software rasteriser. Xlib is the one SDL already loaded.
bool XServerRendersDirectly(Display* display) {
    const char* name = DisplayString(display);
    if (name != nullptr && name[0] != ':' && std::strncmp(name, "unix:", 5) != 0 && name[0] != '/')
        return false;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr)
        return true; // cannot tell: leave the choice to SDL
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
    bool direct = query == nullptr;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (query != nullptr && query(display, extension, &opcode, &event, &error) != 0)
            direct = true;
    }
    SDL_UnloadObject(xlib);
    return direct;
}

int SoftwareRendererIndex() {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "software") == 0)
            return i;
    }
    return -1;
}

} // namespace

GlEvidence ReadGlEvidence(SDL_Window* window) {
    GlEvidence evidence{};
    evidence.softwareForced = EnvironmentSays("LIBGL_ALWAYS_SOFTWARE", {"1", "true", "yes"}) ||
                              EnvironmentSays("GALLIUM_DRIVER", {"llvmpipe", "softpipe", "swrast"});
    evidence.gpuDevice = GpuDeviceExists();
    evidence.directRendering = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        evidence.directRendering = XServerRendersDirectly(info.info.x11.display);
    return evidence;
}

bool OpenGlIsSoftwareOnly(const GlEvidence& evidence) {
    return evidence.softwareForced || !evidence.gpuDevice || !evidence.directRendering;
}

SdlRendererPtr SdlCreateRenderer(SDL_Window* window, bool vsync) {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software =
        (named == nullptr || named[0] == '\0') && OpenGlIsSoftwareOnly(ReadGlEvidence(window));
    // The software renderer never waits for the blank: the pacer sleeps instead.
    const int index = software ? SoftwareRendererIndex() : -1;
    Uint32 flags = 0;
    if (software)
        flags = SDL_RENDERER_SOFTWARE;
    else if (vsync)
        flags = SDL_RENDERER_PRESENTVSYNC;
    SdlRendererPtr renderer(SDL_CreateRenderer(window, index, flags));
    // Some drivers refuse vsync, or the chosen one: then any renderer will do.
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(window, -1, 0));
    return renderer;
}

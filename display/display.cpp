/*
 * Brings up the full-screen window and the exclusive video mode with its flipping pair of
 * surfaces, and takes them down again. Init registers the window class, then CreateScreen runs its
 * steps in order and stops at the first failure, which ReportFailure turns into released video
 * objects, an error box and a destroyed window. Close and the destructor release whatever is left;
 * the constructor makes the object the one theDisplay names.
 */
#include "display/display.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

TDisplay* theDisplay = nullptr;

namespace {

constexpr const char* kWindowTitle = "Vrok Demo Loader";
constexpr const char* kWindowClassName = "VDL";
constexpr int kIconId = 102;
constexpr std::uint32_t kSurfaceDescSize = 124;

} // namespace

// Defaults until the start-up dialog or the run changes them: full screen, 32 bits per pixel, and
// a mode the size of the configured display.
TDisplay::TDisplay(std::int32_t width, std::int32_t height)
    : windowedAllowed(1), fullScreen(1), mmxAvailable(1), mmxEnabled(1), width(width),
      height(height), raytracerEnabled(0), raytracerDefault(0), exitRequested(0),
      raytracerResolution(0), bitsPerPixel(32), modeMask(0), quitRequested(0), modeWidth(width),
      modeHeight(height), keys{}, window(nullptr), windowClass{}, surfaceDesc{}, backBufferCaps(0),
      lastResult(DD_OK), directDraw(nullptr), primary(nullptr), backBuffer(nullptr),
      probeDirectDraw(nullptr), initialised(0) {
    // Set here so that WindowProc and the dialog callbacks reach this object.
    theDisplay = this;
}

TDisplay::~TDisplay() {
    if (initialised != 0)
        Close();
    if (window != nullptr)
        PostPlatformMessage(window, WM_DESTROY, 0, 0);
    // Nothing may reach a destroyed object through the process-wide pointer.
    if (theDisplay == this)
        theDisplay = nullptr;
}

// Answers 1 when the screen is ready, 0 otherwise; on failure ReportFailure has already shown the
// error.
std::int32_t TDisplay::Init() {
    RegisterWindowClass();
    if (CreateScreen() == DD_OK) {
        initialised = 1;
        return 1;
    }
    initialised = 0;
    return 0;
}

void TDisplay::RegisterWindowClass() {
    ModuleHandle module = GetProgramModule();
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.procedure = WindowProc;
    windowClass.classExtraBytes = 0;
    windowClass.windowExtraBytes = 0;
    windowClass.instance = module;
    windowClass.icon = LoadProgramIcon(module, kIconId);
    windowClass.cursor = LoadSystemCursor(IDC_ARROW);
    windowClass.background = GetStockBrush(BLACK_BRUSH);
    windowClass.menuName = nullptr;
    windowClass.className = kWindowClassName;
    RegisterWindowClassRecord(windowClass);
}

HRESULT TDisplay::CreateScreen() {
    // The window covers the desktop as it is before the mode change. Its creation is not
    // checked: a missing window shows up as a failure of the video set-up below.
    window = CreatePlatformWindow(WS_EX_TOPMOST, kWindowClassName, kWindowTitle, WS_POPUP, 0, 0,
                                  GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN),
                                  GetProgramModule());
    ShowPlatformWindow(window, SW_SHOWNORMAL);
    UpdatePlatformWindow(window);
    FocusPlatformWindow(window);

    // Each object is stored only once it exists, so that a failing step leaves nothing
    // half-made for ReleaseDirectDraw to trip over.
    VideoDevice* device = nullptr;
    HRESULT result = CreateVideoDevice(&device);
    if (result != DD_OK) {
        lastResult = result;
        // Each failure records the result, then reports and returns it, so Init sees something
        // other than DD_OK.
        return ReportFailure(window, result, "DirectDrawCreateEx FAILED");
    }
    directDraw = device;

    result = SetVideoCooperativeLevel(directDraw, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (result != DD_OK) {
        lastResult = result;
        return ReportFailure(window, result, "SetCooperativeLevel FAILED");
    }

    // modeWidth and modeHeight are also the frame size Present copies row by row, so the mode must
    // match the frames.
    result = SetVideoDisplayMode(directDraw, modeWidth, modeHeight, bitsPerPixel);
    if (result != DD_OK) {
        lastResult = result;
        return ReportFailure(window, result, "SetDisplayMode FAILED");
    }

    std::memset(&surfaceDesc, 0, sizeof surfaceDesc);
    // The descriptor announces its own size, as the video interface expects; every other field
    // starts zeroed.
    surfaceDesc.size = kSurfaceDescSize;
    surfaceDesc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    surfaceDesc.backBufferCount = 1;
    // One back buffer attached to the primary: a complex flipping chain of two surfaces that
    // Present flips.
    surfaceDesc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    VideoSurface* front = nullptr;
    result = CreateVideoSurface(directDraw, surfaceDesc, &front);
    if (result != DD_OK) {
        lastResult = result;
        return ReportFailure(window, result, "CreateSurface FAILED");
    }
    primary = front;

    backBufferCaps = DDSCAPS_BACKBUFFER;
    VideoSurface* back = nullptr;
    result = GetAttachedVideoSurface(primary, backBufferCaps, &back);
    if (result != DD_OK) {
        lastResult = result;
        return ReportFailure(window, result, "GetAttachedSurface FAILED");
    }
    backBuffer = back;

    lastResult = DD_OK;
    return DD_OK;
}

HRESULT TDisplay::ReportFailure(WindowHandle window, HRESULT result, const char* format, ...) {
    // Longer messages are cut to 127 characters by vsnprintf.
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    // Give the desktop its mode back before the box appears on it.
    ReleaseDirectDraw();
    ShowMessageBox(window, text, kWindowTitle, MB_OK);
    // WM_DESTROY reaches WindowProc before this returns: Close runs and the quit is posted.
    DestroyPlatformWindow(window);
    return result;
}

void TDisplay::ReleaseDirectDraw() {
    // Returns at once without a device, so a second release, such as Close running after
    // ReportFailure already released, does nothing.
    if (directDraw == nullptr)
        return;
    // The mode and cooperative level are handed back through the device, so they go before the
    // device itself is released.
    RestoreVideoDisplayMode(directDraw);
    SetVideoCooperativeLevel(directDraw, window, DDSCL_NORMAL);
    if (primary != nullptr) {
        ReleaseVideoSurface(primary); // takes the back buffer with it
        primary = nullptr;
        backBuffer = nullptr;
    }
    ReleaseVideoDevice(directDraw);
    directDraw = nullptr;
}

void TDisplay::Close() {
    ReleaseDirectDraw();
    // With initialised at 0, Present returns before touching the released surfaces.
    initialised = 0;
    if (window != nullptr)
        PostPlatformMessage(window, WM_CLOSE, 0, 0);
}

#pragma once
// The display framework object of a run: the settings the start-up dialog offers and the run
// fixes, the full-screen window with its key table, the video device with its flipping pair
// of surfaces, and the presentation of finished frames.

#include <cstdint>

#include "platform/types.h"
#include "platform/video.h"
#include "platform/windows.h"

class TDisplay {
  public:
    // Settings. The run writes them before the start-up dialog; from Init on they are read only.
    std::int32_t windowedAllowed;     // 1 = the Windowed check box can be toggled
    std::int32_t fullScreen;          // 1 = full screen wanted (Windowed shown unchecked)
    std::int32_t mmxAvailable;        // 1 = the MMX check box is enabled
    std::int32_t mmxEnabled;          // initial state of the MMX check box
    std::int32_t width;               // configured display width, pixels
    std::int32_t height;              // configured display height, pixels
    std::int32_t raytracerEnabled;    // 1 = the raytracer choices are enabled
    std::int32_t raytracerDefault;    // 0 = 1x1, 1 = 2x2, 2 = 4x4 (log2 of the block size)
    std::int32_t exitRequested;       // 1 = the run ends after the start-up dialog
    std::int32_t raytracerResolution; // the dialog's raytracer choice; stored only
    std::int32_t bitsPerPixel;        // display depth: 32, 24 or 16
    std::int32_t modeMask;            // depths offered at width x height: 1 = 16, 2 = 24, 4 = 32

    // Window, keys and surfaces.
    std::int32_t quitRequested; // 1 once Escape or F12 went down; never cleared
    std::int32_t modeWidth;     // display mode size; also the size of a presented frame
    std::int32_t modeHeight;
    std::int32_t keys[256]; // 1 while the key with that virtual-key code is down
    WindowHandle window;    // the full-screen window; null before creation and once destroyed
    WindowClass windowClass;
    SurfaceDesc surfaceDesc;      // describes the primary surface to create
    std::uint32_t backBufferCaps; // capabilities that find the back buffer
    HRESULT lastResult;           // result of the latest set-up step
    VideoDevice* directDraw;      // the video device; null until created and after release
    VideoSurface* primary;        // front surface of the flipping chain
    VideoSurface* backBuffer;     // back buffer; belongs to the chain, released with primary
    VideoDevice* probeDirectDraw; // used only while the start-up dialog probes the modes
    std::int32_t initialised;     // 1 while window and surfaces are ready

    TDisplay(std::int32_t width, std::int32_t height);
    ~TDisplay();

    // Window and surfaces (display.cpp).
    std::int32_t Init();
    void RegisterWindowClass();
    HRESULT CreateScreen();
    HRESULT ReportFailure(WindowHandle window, HRESULT result, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void ReleaseDirectDraw();
    void Close();

    // Presentation (present.cpp).
    void Present(const std::uint32_t* frame);
    void ConvertRow(void* dest, const std::uint32_t* source);

    // Start-up dialog (setup_dialog.cpp).
    std::int32_t RunSetupDialog();
    std::int32_t ProbeModes();
};

// The one display object of the process; the window procedure and the other platform
// callbacks find it through this pointer. Null when none exists.
extern TDisplay* theDisplay;

// The procedure of the game window's class: keeps the key table and the quit request.
LRESULT WindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam);

// Row conversions from 0x00RRGGBB frame words to the display's depths.
void CopyRow32(void* dest, const std::uint32_t* source, std::int32_t count);
void CopyRow24(void* dest, const std::uint32_t* source, std::int32_t count);
void PackRow565(void* dest, const std::uint32_t* source, std::int32_t count);

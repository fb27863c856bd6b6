#include "display/display.h"

LRESULT WindowProc(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    TDisplay* display = theDisplay;
    if (display == nullptr)
        return DefaultWindowProcedure(window, message, wParam, lParam);

    switch (message) {
    case WM_KEYDOWN:
        // Auto-repeat sends WM_KEYDOWN again: the flag simply stays 1. Codes beyond the
        // table are not keys the game knows and are left to the default handling.
        if (wParam < 256)
            display->keys[wParam] = 1;
        if (wParam == VK_ESCAPE || wParam == VK_F12) {
            display->quitRequested = 1;
            return 0;
        }
        return DefaultWindowProcedure(window, message, wParam, lParam);

    case WM_KEYUP:
        if (wParam < 256)
            display->keys[wParam] = 0;
        return DefaultWindowProcedure(window, message, wParam, lParam);

    case WM_SETCURSOR:
        SetPlatformCursor(nullptr); // no mouse cursor over the game
        return 1;

    case WM_DESTROY:
        // Destroyed by ReportFailure or from outside (the window manager): release the
        // device, then forget the handle, which names no window any more.
        display->Close();
        PostQuitPlatformMessage(0);
        if (display->window == window)
            display->window = nullptr;
        return 0;

    case WM_ACTIVATE:
        // The default activation handling would take the focus elsewhere; keep it.
        return 0;

    default:
        return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}

#pragma once
// Windows and their messages: the game window, its message queue, message boxes and the
// few system facts and settings the game asks for. One thread uses all of this.

#include "platform/types.h"

// Class styles, window styles and show states the game uses.
constexpr std::uint32_t CS_VREDRAW = 0x0001;
constexpr std::uint32_t CS_HREDRAW = 0x0002;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWDEFAULT = 10;
constexpr std::uint32_t PM_REMOVE = 0x0001;
constexpr std::uint32_t MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDC_ARROW = 32512;
constexpr int BLACK_BRUSH = 4;

// GetSystemMetric indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;

struct PlatformIcon;
struct PlatformCursor;
struct PlatformBrush;
using IconHandle = PlatformIcon*;
using CursorHandle = PlatformCursor*;
using BrushHandle = PlatformBrush*;

// What a window class tells the platform about the windows made from it.
struct WindowClass {
    std::uint32_t style;
    WindowProcedure procedure;
    int classExtraBytes;
    int windowExtraBytes;
    ModuleHandle instance;
    IconHandle icon;
    CursorHandle cursor;
    BrushHandle background;
    const char* menuName;
    const char* className;
};

// One queued message.
struct Message {
    WindowHandle window;
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

// The running program itself.
ModuleHandle GetProgramModule();

// Registers a window class; 0 when it could not be registered.
int RegisterWindowClassRecord(const WindowClass& windowClass);
// The icon embedded as group-icon resource `id` of the module; null when there is none.
IconHandle LoadProgramIcon(ModuleHandle module, int id);
// One of the system's cursors (IDC_ARROW).
CursorHandle LoadSystemCursor(int id);
// One of the stock brushes (BLACK_BRUSH).
BrushHandle GetStockBrush(int id);

// Creates a window of a registered class; null on failure. The game's only window is a
// topmost pop-up covering the screen.
WindowHandle CreatePlatformWindow(std::uint32_t exStyle, const char* className, const char* title,
                                  std::uint32_t style, int x, int y, int width, int height,
                                  ModuleHandle module);
// Shows, repaints and focuses a window.
void ShowPlatformWindow(WindowHandle window, int showState);
void UpdatePlatformWindow(WindowHandle window);
void FocusPlatformWindow(WindowHandle window);
// Destroys a window: its procedure receives WM_DESTROY before this returns. Messages still
// queued for it are dropped.
bool DestroyPlatformWindow(WindowHandle window);
// True while `window` exists (created and not destroyed).
bool IsPlatformWindow(WindowHandle window);

// Appends a message to the queue; false when the window does not exist.
bool PostPlatformMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Takes the first queued message for `window` (or for any window when null) out of the
// queue and returns true; false when none is waiting. Input that arrived since the last
// call is queued first.
bool PeekPlatformMessage(Message* message, WindowHandle window);
// Turns key messages into character messages (the game needs none: kept for the pump's shape).
void TranslatePlatformMessage(const Message& message);
// Calls the procedure of the message's window and returns its answer.
LRESULT DispatchPlatformMessage(const Message& message);
// Queues WM_QUIT for the thread.
void PostQuitPlatformMessage(int exitCode);
// The default answer to a message the window procedure does not handle.
LRESULT DefaultWindowProcedure(WindowHandle window, std::uint32_t message, WPARAM wParam,
                               LPARAM lParam);

// Shows or hides the mouse cursor over the program's windows (null hides it).
void SetPlatformCursor(CursorHandle cursor);

// A modal message box with the text, the caption and an OK button; returns IDOK.
// Without a display the text goes to stderr.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, std::uint32_t type);

// The window of whatever program is in front; null when none is known.
WindowHandle GetFrontWindow();

// Screen facts (SM_CXSCREEN, ...): the desktop size and the area a full-screen window's
// client area covers.
int GetSystemMetric(int index);

// Font smoothing, a setting held by the platform for this process only (the user's desktop
// setting is never touched). Get answers false when the setting cannot be read.
bool GetFontSmoothing(std::uint32_t* enabled);
void SetFontSmoothing(std::uint32_t enabled);

// The display the program shows on can go away for good (its X server ends, the connection
// to it drops). Nothing can be shown after that, so the process ends at once with exit status
// 1 and the line "vrok: lost the display" on stderr, after `action` has run. The action
// finishes what must not be lost (a log's end line, a setting to give back) and must not
// touch the display. One action at a time: a later call replaces it, null removes it.
void SetDisplayLostAction(void (*action)());

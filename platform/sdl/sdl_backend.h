#pragma once
// What the files of the SDL backend share among themselves: starting SDL's video, the window
// records behind WindowHandle, key translation, the icon decoder and the link between a
// window and the video device that draws into it. Nothing outside platform/sdl/ includes this.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/common/key_message.h"
#include "platform/video.h"
#include "platform/windows.h"

// --- SDL handles owned by unique_ptr ---
struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct SdlCursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using SdlCursorPtr = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;

// --- start-up ---
// Called before SDL's video is started. Where it will talk to an X server, the X library's
// error handlers become the program's own: an error the server reports about one request
// (asynchronously, long after the request went out) is passed over instead of ending the
// process, and a connection lost for good ends the run at once (see SetDisplayLostAction)
// without touching the display again.
void SdlGuardX();
// Starts SDL's video on first use (later calls answer the first outcome). False when no
// display can be had; SdlVideoFailure() then says why. SDL is shut down at exit.
bool SdlVideoReady();
const char* SdlVideoFailure();
// The desktop's size on the first display; false without a display.
bool SdlDesktopSize(int* width, int* height);
// True when the game's screen is to open in a window (SdlStartInWindow, window_start.h).
bool SdlStartsInWindow();

// --- what the libraries say ---
// True when VROK_DEBUG_LIBS is set (not empty, not "0"): the libraries below SDL may then
// write their diagnostics to stderr. By default they may not: a player sees only the
// program's own words.
bool LibraryMessagesWanted();
// While one lives, whatever is written to stderr (file descriptor 2) goes nowhere, unless
// LibraryMessagesWanted(): the sound and display libraries complain there, directly, about
// devices that are not present. The program's own messages are written after it is gone.
class QuietLibraries {
  public:
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;

  private:
    int saved_ = -1; // the stderr to put back; -1 when it was left alone
};

// --- windows ---
// Asked for every SDL event aimed at a window before the backend's own translation; answers
// true when it took the event (a window that draws and handles its own input, a dialog).
using SdlEventHook = std::function<bool(WindowHandle window, const SDL_Event& event)>;

struct PlatformWindow {
    std::string className;
    WindowProcedure procedure = nullptr;
    CursorHandle classCursor = nullptr;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    WindowHandle parent = nullptr; // null for a top-level window
    SdlWindowPtr sdlWindow;        // null for a child drawn by its parent
    VideoDevice* device = nullptr; // the video device presenting into this window
    SdlEventHook eventHook;
    bool visible = false;
    bool destroying = false; // inside DestroyPlatformWindow, while WM_DESTROY runs
    bool switchable = false; // made to cover the desktop: Alt+Enter and F11 make it a window
    bool windowed = false;   // a switchable window shown as a window, not full screen
};

// Makes a window record; `sdlWindow` (may be null for a child) becomes the record's. The
// window gets messages and is destroyed like one made by CreatePlatformWindow.
WindowHandle SdlAddWindow(WindowProcedure procedure, SdlWindowPtr sdlWindow, WindowHandle parent);
// The window record that owns this SDL window (by SDL's window id); null when none does.
WindowHandle SdlWindowFromId(std::uint32_t windowId);
// The live record behind a handle; null for a handle that is not (or no longer) a window.
PlatformWindow* SdlFindWindow(WindowHandle window);
// Releases every SDL window without calling any window procedure (the program is ending).
void SdlReleaseAllWindows();
// Where a switchable window goes when it leaves full screen: the largest whole multiple of the
// game's 320 × 240 that fits the desktop's usable area (at least 1 ×), centred in it.
SDL_Rect SdlWindowedPlacement(const SDL_Rect& usable);
// Gives the keyboard back to the focused window when it lies in `window`: making a renderer
// can replace the system's window underneath, and the focus goes with the old one.
void SdlRestoreFocus(WindowHandle window);

// --- keys ---
// A key event in the message numbering (platform/common/key_message.h).
KeyMessage TranslateSdlKey(const SDL_KeyboardEvent& key);
// The virtual-key code of an SDL key; 0 when it has none. `numLock` picks the keypad's digits
// over its cursor keys.
int VirtualKeyFromSdl(SDL_Keycode key, bool numLock);
// The character a key gives (letters follow Shift and Caps Lock); 0 when it gives none.
char CharacterFromVirtualKey(int virtualKey, bool shift, bool capsLock);
// True for Alt+F4, which asks a window to close.
bool IsCloseKey(const Message& message);
// True for the keys that switch the game between full screen and a window: F11, and Return
// while Alt (and not Ctrl) is held.
bool IsScreenSwitchKey(const SDL_KeyboardEvent& key);

// --- icons ---
// Decodes a 32-bit uncompressed true-colour TGA (the program's icon) into a BGRA surface;
// null when the bytes are not such a picture.
SdlSurfacePtr DecodeIconTga(const unsigned char* bytes, std::size_t size);
// The decoded picture behind an icon handle; null when there is none.
SDL_Surface* SdlIconSurface(IconHandle icon);

// --- video ---
// The window a device presents into is going away: the device drops its renderer first.
void SdlDetachVideo(VideoDevice* device);
// Shows the latest flipped frame again (the window was uncovered).
void SdlRepaintVideo(VideoDevice* device);
// Releases every renderer and texture still held (the program is ending).
void SdlReleaseAllVideo();

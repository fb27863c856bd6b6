// Windows and messages on SDL: window classes and windows (an SDL window behind each
// top-level one), one message queue fed from SDL's events, message boxes, the cursor and the
// screen's size.
//
// SDL's events are turned into messages when the program polls: keys become WM_KEYDOWN /
// WM_KEYUP (system keys WM_SYSKEYDOWN / WM_SYSKEYUP), the pointer over a window WM_SETCURSOR,
// a change of focus WM_ACTIVATE. A close from outside (the window manager, or the session
// ending) destroys the window, so its procedure gets WM_DESTROY as when the program does it.

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl/pads_sdl.h"
#include "platform/sdl/sdl_backend.h"

struct PlatformModule {
    int unused;
};

struct PlatformCursor {
    int id;
    SDL_SystemCursor shape;
};

struct PlatformBrush {
    std::uint32_t colour; // 0x00RRGGBB
};

namespace {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr LPARAM HTCLIENT = 1;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t MB_ICONMASK = 0x00F0;
constexpr std::uint32_t MB_ICONERROR = 0x0010;
constexpr std::uint32_t MB_ICONQUESTION = 0x0020;
constexpr std::uint32_t MB_ICONWARNING = 0x0030;
constexpr int kFallbackScreenWidth = 640;
constexpr int kFallbackScreenHeight = 480;
constexpr int kPictureWidth = 320; // the game's picture, which a window shows at whole multiples
constexpr int kPictureHeight = 240;

struct ClassRecord {
    std::string name;
    WindowProcedure procedure;
    IconHandle icon;
    CursorHandle cursor;
};

struct WindowsState {
    std::vector<ClassRecord> classes;
    std::vector<std::unique_ptr<PlatformWindow>> windows; // live windows, in order of creation
    std::deque<Message> queue;
    WindowHandle focus = nullptr;
    std::map<int, SdlCursorPtr> cursors; // SDL cursors made for the system cursors in use
};

// Never destroyed: SDL's shutdown at exit still walks it.
WindowsState& State() {
    static WindowsState* state = new WindowsState;
    return *state;
}

PlatformModule programModule{0};

PlatformCursor systemCursors[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW}, {32513, SDL_SYSTEM_CURSOR_IBEAM},
    {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {32649, SDL_SYSTEM_CURSOR_HAND},
};

// WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH by their stock numbers.
PlatformBrush stockBrushes[] = {{0xFFFFFF}, {0xC0C0C0}, {0x808080}, {0x404040}, {0x000000}};

const ClassRecord* FindClass(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const ClassRecord& record : State().classes)
        if (record.name == name)
            return &record;
    return nullptr;
}

// The top-level window a window belongs to (itself when it has no parent).
PlatformWindow* TopLevel(PlatformWindow* record) {
    while (record != nullptr && record->parent != nullptr)
        record = SdlFindWindow(record->parent);
    return record;
}

// The most recently created top-level window that has an SDL window.
WindowHandle NewestTopLevel() {
    const auto& windows = State().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->sdlWindow)
            return it->get();
    return nullptr;
}

void Queue(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr)
        State().queue.push_back({window, message, wParam, lParam});
}

// The pointer over a window asks it for a cursor; one request waiting per window is enough.
// The game hides the pointer whenever asked: once it is switched to a window, it is not asked.
void QueueSetCursor(WindowHandle window) {
    if (window == nullptr)
        return;
    if (const PlatformWindow* top = TopLevel(SdlFindWindow(window));
        top != nullptr && top->windowed)
        return;
    const std::deque<Message>& queue = State().queue;
    const bool waiting = std::any_of(queue.begin(), queue.end(), [window](const Message& m) {
        return m.window == window && m.message == WM_SETCURSOR;
    });
    if (!waiting)
        Queue(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
              HTCLIENT | static_cast<LPARAM>(WM_MOUSEMOVE << 16));
}

bool PointerOver(SDL_Window* window) {
    int pointerX = 0;
    int pointerY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    return pointerX >= x && pointerX < x + width && pointerY >= y && pointerY < y + height;
}

// Who gets a key: the focused window when it lies in the window SDL names (or SDL names
// none, as when the X server's focus follows the pointer), else that window, else the newest.
// Keys for an SDL window that is not one of ours (one already gone) are dropped.
WindowHandle KeyTarget(std::uint32_t windowId) {
    WindowHandle named = SdlWindowFromId(windowId);
    if (windowId != 0 && named == nullptr)
        return nullptr;
    PlatformWindow* focus = SdlFindWindow(State().focus);
    if (focus != nullptr && (named == nullptr || TopLevel(focus) == named))
        return focus;
    if (named != nullptr)
        return named;
    return NewestTopLevel();
}

// Where a window goes on a display when it leaves full screen.
SDL_Rect WindowedPlacementOn(int display) {
    SDL_Rect usable{0, 0, kFallbackScreenWidth, kFallbackScreenHeight};
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) != 0 || usable.w <= 0 ||
        usable.h <= 0)
        SDL_GetDisplayBounds(std::max(display, 0), &usable);
    return SdlWindowedPlacement(usable);
}

// Full screen to a window and back. The renderer keeps the picture at a whole multiple,
// centred on black, at whatever size the window is given.
void SwitchScreen(PlatformWindow& record) {
    SDL_Window* sdlWindow = record.sdlWindow.get();
    if (record.windowed) {
        // Where no window manager answers the full-screen request, the window covering the
        // display is full screen all the same.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(sdlWindow), 0), &display) ==
            0) {
            SDL_SetWindowPosition(sdlWindow, display.x, display.y);
            SDL_SetWindowSize(sdlWindow, display.w, display.h);
        }
        if (SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return;
        record.windowed = false;
        QueueSetCursor(&record); // the game hides the pointer over its screen again
    } else {
        if (SDL_SetWindowFullscreen(sdlWindow, 0) != 0)
            return;
        const SDL_Rect placed = WindowedPlacementOn(SDL_GetWindowDisplayIndex(sdlWindow));
        SDL_SetWindowResizable(sdlWindow, SDL_TRUE);
        SDL_SetWindowSize(sdlWindow, placed.w, placed.h);
        SDL_SetWindowPosition(sdlWindow, placed.x, placed.y);
        record.windowed = true;
        if (record.classCursor != nullptr)
            SetPlatformCursor(record.classCursor);
        else
            SDL_ShowCursor(SDL_ENABLE);
    }
    if (record.device != nullptr)
        SdlRepaintVideo(record.device);
}

// Gives the event to the hook of the window's top-level window; true when it was taken.
bool Hooked(WindowHandle window, const SDL_Event& event) {
    PlatformWindow* top = TopLevel(SdlFindWindow(window));
    if (top == nullptr || !top->eventHook)
        return false;
    const SdlEventHook hook = top->eventHook; // the hook may destroy its window
    return hook(window, event);
}

void TranslateWindowEvent(const SDL_WindowEvent& event, const SDL_Event& whole) {
    WindowHandle window = SdlWindowFromId(event.windowID);
    if (window == nullptr || Hooked(window, whole))
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        DestroyPlatformWindow(window);
        break;
    case SDL_WINDOWEVENT_ENTER:
        QueueSetCursor(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Queue(window, WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Queue(window, WM_ACTIVATE, WA_INACTIVE, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (PlatformWindow* record = SdlFindWindow(window); record != nullptr && record->device)
            SdlRepaintVideo(record->device);
        break;
    default:
        break;
    }
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        WindowHandle target = KeyTarget(event.key.windowID);
        if (target == nullptr || Hooked(target, event))
            return;
        PlatformWindow* top = TopLevel(SdlFindWindow(target));
        if (top != nullptr && top->switchable && IsScreenSwitchKey(event.key)) {
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
                SwitchScreen(*top);
            // F11 is not one of the game's keys; Alt+Enter goes on as a system key.
            if (event.key.keysym.sym == SDLK_F11)
                return;
        }
        const KeyMessage key = TranslateSdlKey(event.key);
        if (key.message != 0 && SdlKeyboardKeyPasses(key))
            Queue(target, key.message, key.virtualKey, key.lParam);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
        // A pad belongs to no window: its keys go where the keyboard's would.
        WindowHandle target = KeyTarget(0);
        for (const KeyMessage& key : SdlPadKeyMessages(event))
            Queue(target, key.message, key.virtualKey, key.lParam);
        return;
    }
    case SDL_MOUSEMOTION: {
        WindowHandle target = SdlWindowFromId(event.motion.windowID);
        if (target != nullptr && !Hooked(target, event))
            QueueSetCursor(target);
        return;
    }
    case SDL_MOUSEBUTTONDOWN: {
        WindowHandle target = SdlWindowFromId(event.button.windowID);
        if (target == nullptr || Hooked(target, event) || event.button.button != SDL_BUTTON_LEFT)
            return;
        const LPARAM position = (static_cast<LPARAM>(event.button.y & 0xFFFF) << 16) |
                                static_cast<LPARAM>(event.button.x & 0xFFFF);
        Queue(target, WM_LBUTTONDOWN, 0, position);
        return;
    }
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: {
        const std::uint32_t id =
            event.type == SDL_MOUSEWHEEL ? event.wheel.windowID : event.button.windowID;
        if (WindowHandle target = SdlWindowFromId(id))
            Hooked(target, event);
        return;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, event);
        return;
    case SDL_QUIT: {
        // The session is ending (or the program was told to stop): every top-level window
        // goes, newest first, each through its procedure's WM_DESTROY.
        std::vector<WindowHandle> topLevel;
        for (const auto& window : State().windows)
            if (window->parent == nullptr)
                topLevel.push_back(window.get());
        for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
            DestroyPlatformWindow(*it);
        return;
    }
    default:
        return;
    }
}

void PumpEvents() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        TranslateEvent(event);
}

} // namespace

// --- records shared with the rest of the backend ---

WindowHandle SdlAddWindow(WindowProcedure procedure, SdlWindowPtr sdlWindow, WindowHandle parent) {
    auto record = std::make_unique<PlatformWindow>();
    record->procedure = procedure;
    record->sdlWindow = std::move(sdlWindow);
    record->parent = parent;
    WindowHandle handle = record.get();
    State().windows.push_back(std::move(record));
    return handle;
}

PlatformWindow* SdlFindWindow(WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    for (const auto& record : State().windows)
        if (record.get() == window)
            return record.get();
    return nullptr;
}

WindowHandle SdlWindowFromId(std::uint32_t windowId) {
    if (windowId == 0)
        return nullptr;
    for (const auto& record : State().windows)
        if (record->sdlWindow && SDL_GetWindowID(record->sdlWindow.get()) == windowId)
            return record.get();
    return nullptr;
}

void SdlReleaseAllWindows() {
    WindowsState& state = State();
    state.queue.clear();
    state.focus = nullptr;
    // Children first, then the top-level windows, newest first.
    while (!state.windows.empty())
        state.windows.pop_back();
    state.cursors.clear();
}

SDL_Rect SdlWindowedPlacement(const SDL_Rect& usable) {
    const int scale = std::max(1, std::min(usable.w / kPictureWidth, usable.h / kPictureHeight));
    const int width = kPictureWidth * scale;
    const int height = kPictureHeight * scale;
    return {usable.x + std::max(0, (usable.w - width) / 2),
            usable.y + std::max(0, (usable.h - height) / 2), width, height};
}

void SdlRestoreFocus(WindowHandle window) {
    PlatformWindow* focus = SdlFindWindow(State().focus);
    if (focus != nullptr && TopLevel(focus) == SdlFindWindow(window))
        FocusPlatformWindow(State().focus);
}

// --- windows.h ---

ModuleHandle GetProgramModule() {
    return &programModule;
}

int RegisterWindowClassRecord(const WindowClass& windowClass) {
    if (windowClass.className == nullptr || windowClass.className[0] == '\0' ||
        windowClass.procedure == nullptr || FindClass(windowClass.className) != nullptr)
        return 0;
    WindowsState& state = State();
    state.classes.push_back(
        {windowClass.className, windowClass.procedure, windowClass.icon, windowClass.cursor});
    // A class atom: any non-zero number.
    return 0xC000 + static_cast<int>(state.classes.size());
}

CursorHandle LoadSystemCursor(int id) {
    for (PlatformCursor& cursor : systemCursors)
        if (cursor.id == id)
            return &cursor;
    return nullptr;
}

BrushHandle GetStockBrush(int id) {
    if (id < 0 || id >= static_cast<int>(std::size(stockBrushes)))
        return nullptr;
    return &stockBrushes[id];
}

WindowHandle CreatePlatformWindow(std::uint32_t exStyle, const char* className, const char* title,
                                  std::uint32_t style, int x, int y, int width, int height,
                                  ModuleHandle) {
    const ClassRecord* windowClass = FindClass(className);
    if (windowClass == nullptr || !SdlVideoReady())
        return nullptr;

    int desktopWidth = 0;
    int desktopHeight = 0;
    SdlDesktopSize(&desktopWidth, &desktopHeight);
    const bool popup = (style & WS_POPUP) != 0;
    const bool coversDesktop = popup && desktopWidth > 0 && x <= 0 && y <= 0 &&
                               x + width >= desktopWidth && y + height >= desktopHeight;

    // Shown by ShowPlatformWindow, as a window is that was not made visible at creation.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    const bool inWindow = coversDesktop && SdlStartsInWindow();
    if (inWindow) {
        const SDL_Rect placed = WindowedPlacementOn(0);
        flags |= SDL_WINDOW_RESIZABLE;
        x = placed.x;
        y = placed.y;
        width = placed.w;
        height = placed.h;
    } else if (coversDesktop) {
        // Full screen without touching the monitor's mode. It is made with the desktop's
        // size: on an X server without a window manager a 0 × 0 one would stay 1 × 1. A
        // full-screen window already stands above the rest while it has the focus; pinning it
        // on top as well would hide whatever the user switches to, so it is not.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = 0;
        y = 0;
        width = desktopWidth;
        height = desktopHeight;
    } else {
        if (popup)
            flags |= SDL_WINDOW_BORDERLESS;
        if ((exStyle & WS_EX_TOPMOST) != 0)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    SdlWindowPtr sdlWindow(SDL_CreateWindow(title != nullptr ? title : "", x, y, std::max(width, 1),
                                            std::max(height, 1), flags));
    if (!sdlWindow)
        return nullptr;
    if (SDL_Surface* icon = SdlIconSurface(windowClass->icon))
        SDL_SetWindowIcon(sdlWindow.get(), icon);
    // Resized as a window, it never shrinks below the picture's own size.
    if (coversDesktop)
        SDL_SetWindowMinimumSize(sdlWindow.get(), kPictureWidth, kPictureHeight);

    WindowHandle window = SdlAddWindow(windowClass->procedure, std::move(sdlWindow), nullptr);
    PlatformWindow* record = SdlFindWindow(window);
    record->className = windowClass->name;
    record->classCursor = windowClass->cursor;
    record->exStyle = exStyle;
    record->style = style;
    record->switchable = coversDesktop;
    record->windowed = inWindow;
    return window;
}

void ShowPlatformWindow(WindowHandle window, int showState) {
    PlatformWindow* record = SdlFindWindow(window);
    if (record == nullptr)
        return;
    record->visible = showState != SW_HIDE;
    SDL_Window* sdlWindow = record->sdlWindow.get();
    if (sdlWindow == nullptr)
        return;
    switch (showState) {
    case SW_HIDE:
        SDL_HideWindow(sdlWindow);
        return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(sdlWindow);
        SDL_MinimizeWindow(sdlWindow);
        return;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(sdlWindow);
        SDL_MaximizeWindow(sdlWindow);
        break;
    default:
        SDL_ShowWindow(sdlWindow);
        break;
    }
    // A window that appears under the pointer chooses its cursor at once, without waiting
    // for the pointer to move.
    if (PointerOver(sdlWindow))
        QueueSetCursor(window);
}

void UpdatePlatformWindow(WindowHandle) {
    // Nothing is pending: the game window's picture comes only from its flips, and a window
    // that draws itself does so from its own events.
}

void FocusPlatformWindow(WindowHandle window) {
    PlatformWindow* record = SdlFindWindow(window);
    if (record == nullptr)
        return;
    State().focus = window;
    PlatformWindow* top = TopLevel(record);
    if (top == nullptr || !top->sdlWindow || !top->visible)
        return;
    SDL_RaiseWindow(top->sdlWindow.get());
    // Without a window manager nothing else gives the keyboard to the window.
    SDL_SetWindowInputFocus(top->sdlWindow.get());
}

bool DestroyPlatformWindow(WindowHandle window) {
    PlatformWindow* record = SdlFindWindow(window);
    if (record == nullptr || record->destroying)
        return false;
    record->destroying = true;
    // The window still exists while its procedure handles WM_DESTROY (the game releases its
    // video device then); what it posts to itself is dropped with the rest of its queue.
    const WindowProcedure procedure = record->procedure;
    if (procedure != nullptr)
        procedure(window, WM_DESTROY, 0, 0);

    // Then its children, each with its own WM_DESTROY.
    for (;;) {
        const auto& windows = State().windows;
        const auto child = std::find_if(windows.begin(), windows.end(), [window](const auto& w) {
            return w->parent == window && !w->destroying;
        });
        if (child == windows.end())
            break;
        DestroyPlatformWindow(child->get());
    }

    WindowsState& state = State();
    record = SdlFindWindow(window);
    if (record == nullptr)
        return true;
    // A device still presenting here lets go of the window before the window goes.
    if (record->device != nullptr)
        SdlDetachVideo(record->device);
    std::erase_if(state.queue, [window](const Message& m) { return m.window == window; });
    if (state.focus == window)
        state.focus = nullptr;
    std::erase_if(state.windows, [window](const auto& w) { return w.get() == window; });
    return true;
}

bool IsPlatformWindow(WindowHandle window) {
    return SdlFindWindow(window) != nullptr;
}

bool PostPlatformMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (SdlFindWindow(window) == nullptr)
        return false;
    Queue(window, message, wParam, lParam);
    return true;
}

bool PeekPlatformMessage(Message* message, WindowHandle window) {
    if (message == nullptr)
        return false;
    PumpEvents();
    // A filter naming a window that does not exist matches nothing; WM_QUIT belongs to no
    // window and is found only without a filter.
    if (window != nullptr && SdlFindWindow(window) == nullptr)
        return false;
    std::deque<Message>& queue = State().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (window == nullptr || it->window == window) {
            *message = *it;
            queue.erase(it);
            return true;
        }
    }
    return false;
}

void TranslatePlatformMessage(const Message& message) {
    if (message.message != WM_KEYDOWN || SdlFindWindow(message.window) == nullptr)
        return;
    const SDL_Keymod mod = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetModState() : KMOD_NONE;
    const char character = CharacterFromVirtualKey(static_cast<int>(message.wParam),
                                                   (mod & KMOD_SHIFT) != 0, (mod & KMOD_CAPS) != 0);
    // The character comes right after its key, before anything queued later.
    if (character != 0)
        State().queue.push_front({message.window, WM_CHAR,
                                  static_cast<WPARAM>(static_cast<unsigned char>(character)),
                                  message.lParam});
}

LRESULT DispatchPlatformMessage(const Message& message) {
    const PlatformWindow* record = SdlFindWindow(message.window);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    const WindowProcedure procedure = record->procedure;
    return procedure(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitPlatformMessage(int exitCode) {
    State().queue.push_back(
        {nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::intptr_t>(exitCode)), 0});
}

LRESULT DefaultWindowProcedure(WindowHandle window, std::uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    PlatformWindow* record = SdlFindWindow(window);
    if (record == nullptr)
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyPlatformWindow(window);
        return 0;
    case WM_SETCURSOR:
        // The class's cursor, when it has one.
        if (record->classCursor == nullptr)
            return 0;
        SetPlatformCursor(record->classCursor);
        return 1;
    case WM_SYSKEYDOWN:
        if (IsCloseKey({window, message, wParam, lParam}) && record->procedure != nullptr) {
            const WindowProcedure procedure = record->procedure;
            procedure(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}

void SetPlatformCursor(CursorHandle cursor) {
    if (!SdlVideoReady())
        return;
    if (cursor == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SdlCursorPtr& made = State().cursors[cursor->id];
    if (!made)
        made.reset(SDL_CreateSystemCursor(cursor->shape));
    if (made)
        SDL_SetCursor(made.get());
    SDL_ShowCursor(SDL_ENABLE);
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) {
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "";
    if (!SdlVideoReady()) {
        std::fprintf(stderr, "%s: %s (no display: %s)\n", shownCaption, shownText,
                     SdlVideoFailure());
        return IDOK;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MB_ICONWARNING:
    case MB_ICONQUESTION:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        break;
    }
    PlatformWindow* top = TopLevel(SdlFindWindow(owner));
    SDL_Window* parent = top != nullptr ? top->sdlWindow.get() : nullptr;
    // The game hides the pointer over its window; the box needs it to be clicked.
    const int cursorShown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    const int shown = SDL_ShowSimpleMessageBox(flags, shownCaption, shownText, parent);
    SDL_ShowCursor(cursorShown);
    if (shown != 0)
        std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    return IDOK;
}

WindowHandle GetFrontWindow() {
    // Other programs' windows are not ours to name.
    return nullptr;
}

int GetSystemMetric(int index) {
    int width = kFallbackScreenWidth;
    int height = kFallbackScreenHeight;
    SdlDesktopSize(&width, &height);
    switch (index) {
    case SM_CXSCREEN:
        return width;
    case SM_CYSCREEN:
        return height;
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
        // The desktop less the panels that a maximised window leaves free.
        SDL_Rect usable{};
        if (SdlVideoReady() && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
            usable.h > 0) {
            width = usable.w;
            height = usable.h;
        }
        return index == SM_CXFULLSCREEN ? width : height;
    }
    default:
        return 0;
    }
}

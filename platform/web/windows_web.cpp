// Windows and messages in the browser: window classes and windows (records only: the page
// has one canvas, and the game window is what it shows), one message queue fed from the
// page's input records, message boxes, the pointer and the page's size.
//
// The page's input becomes messages when the program polls: keys become WM_KEYDOWN /
// WM_KEYUP (system keys WM_SYSKEYDOWN / WM_SYSKEYUP), a change of focus WM_ACTIVATE; when the
// page loses the focus, keys.js first releases every key still held, as a desktop does.

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/web/web_backend.h"
#include "platform/windows.h"

struct PlatformModule {
    int unused;
};
struct PlatformIcon {
    int id;
};
struct PlatformCursor {
    int id;
};
struct PlatformBrush {
    std::uint32_t colour; // 0x00RRGGBB
};

struct PlatformWindow {
    std::string className;
    WindowProcedure procedure = nullptr;
    CursorHandle classCursor = nullptr;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    bool visible = false;
    bool destroying = false; // inside DestroyPlatformWindow, while WM_DESTROY runs
};

namespace {

constexpr int SW_HIDE = 0;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr LPARAM HTCLIENT = 1;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
// How long an idle wait on the clock may keep the browser from running, in milliseconds.
constexpr double kIdleSliceMs = 8.0;
constexpr int kInputBatch = 64;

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
    std::deque<WebInput> input; // taken from the page, not yet turned into messages
    double lastYield = 0.0;
    bool idleSincePresent = false;
};

WindowsState& State() {
    static WindowsState* state = new WindowsState;
    return *state;
}

PlatformModule programModule{0};
PlatformIcon programIcon{0};
PlatformCursor arrowCursor{IDC_ARROW};
// WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH by their stock numbers.
PlatformBrush stockBrushes[] = {{0xFFFFFF}, {0xC0C0C0}, {0x808080}, {0x404040}, {0x000000}};

PlatformWindow* FindWindow(WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    for (const auto& record : State().windows)
        if (record.get() == window)
            return record.get();
    return nullptr;
}

const ClassRecord* FindClass(const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const ClassRecord& record : State().classes)
        if (record.name == name)
            return &record;
    return nullptr;
}

// Keys and focus go to the game window: the newest window that is shown.
WindowHandle InputTarget() {
    const auto& windows = State().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->visible && !(*it)->destroying)
            return it->get();
    return nullptr;
}

void Queue(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr)
        State().queue.push_back({window, message, wParam, lParam});
}

// The page's input since the last poll becomes messages. Pointer input belongs to the
// start-up dialog and is dropped here.
void PumpInput() {
    WebInput input{};
    while (WebTakeInput(&input)) {
        switch (input.kind) {
        case kWebInputKey: {
            const WebKeyMessage key = TranslateWebKey(input.a, input.b != 0, input.c);
            if (key.message != 0)
                Queue(InputTarget(), key.message, key.virtualKey, key.lParam);
            break;
        }
        case kWebInputFocus:
            Queue(InputTarget(), WM_ACTIVATE, input.a != 0 ? WA_ACTIVE : WA_INACTIVE, 0);
            break;
        default:
            break;
        }
    }
}

// A poll that found nothing while no presentation runs: the program waits on its clock.
// The browser gets control now and then, so that the page stays alive and input arrives.
void IdlePoll() {
    WindowsState& state = State();
    WebClockIdlePoll();
    if (WebClockIsVirtual()) {
        // Replays see the wait once after each present, as the headless backend delivers
        // keys scripted for the wait at its first poll.
        if (!state.idleSincePresent) {
            state.idleSincePresent = true;
            vrok_page_idle();
        }
        return;
    }
    const double now = emscripten_get_now();
    if (now - state.lastYield >= kIdleSliceMs) {
        vrok_page_idle();
        state.lastYield = emscripten_get_now();
    }
}

} // namespace

// --- records shared with the rest of the backend ---

bool WebTakeInput(WebInput* input) {
    std::deque<WebInput>& pending = State().input;
    if (pending.empty()) {
        int records[kInputBatch * kWebInputFields];
        const int count = vrok_page_take_input(records, kInputBatch);
        for (int i = 0; i < count; ++i) {
            const int* r = records + i * kWebInputFields;
            pending.push_back({r[0], r[1], r[2], r[3]});
        }
    }
    if (pending.empty())
        return false;
    *input = pending.front();
    pending.pop_front();
    return true;
}

void WebDropPointerMoves() {
    std::deque<WebInput>& pending = State().input;
    WebInput input{};
    std::deque<WebInput> kept;
    while (WebTakeInput(&input))
        if (input.kind != kWebInputPointer || input.a != kWebPointerMove)
            kept.push_back(input);
    pending = std::move(kept);
}

void WebMarkPresented() {
    WindowsState& state = State();
    state.idleSincePresent = false;
    state.lastYield = emscripten_get_now();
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

IconHandle LoadProgramIcon(ModuleHandle module, int id) {
    // The page's own icon is a file of the site; the handle says only that the icon exists.
    if (module != &programModule || FindResourceBytes(id, RT_GROUP_ICON).data == nullptr)
        return nullptr;
    return &programIcon;
}

CursorHandle LoadSystemCursor(int id) {
    return id == IDC_ARROW ? &arrowCursor : nullptr;
}

BrushHandle GetStockBrush(int id) {
    if (id < 0 || id >= static_cast<int>(std::size(stockBrushes)))
        return nullptr;
    return &stockBrushes[id];
}

WindowHandle CreatePlatformWindow(std::uint32_t exStyle, const char* className, const char*,
                                  std::uint32_t style, int, int, int, int, ModuleHandle) {
    const ClassRecord* windowClass = FindClass(className);
    if (windowClass == nullptr)
        return nullptr;
    auto record = std::make_unique<PlatformWindow>();
    record->className = windowClass->name;
    record->procedure = windowClass->procedure;
    record->classCursor = windowClass->cursor;
    record->exStyle = exStyle;
    record->style = style;
    WindowHandle window = record.get();
    State().windows.push_back(std::move(record));
    return window;
}

void ShowPlatformWindow(WindowHandle window, int showState) {
    PlatformWindow* record = FindWindow(window);
    if (record == nullptr)
        return;
    const bool wasVisible = record->visible;
    record->visible = showState != SW_HIDE;
    // The page is under the pointer: a window that appears chooses its cursor at once.
    if (record->visible && !wasVisible)
        Queue(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
              HTCLIENT | static_cast<LPARAM>(WM_MOUSEMOVE << 16));
}

void UpdatePlatformWindow(WindowHandle) {
    // Nothing is pending: the game window's picture comes only from its flips.
}

void FocusPlatformWindow(WindowHandle) {
    // The page has the keyboard; keys go to the game window whenever it is shown.
}

bool DestroyPlatformWindow(WindowHandle window) {
    PlatformWindow* record = FindWindow(window);
    if (record == nullptr || record->destroying)
        return false;
    record->destroying = true;
    // The window still exists while its procedure handles WM_DESTROY; what it posts to
    // itself then is dropped with the rest of its queue below.
    const WindowProcedure procedure = record->procedure;
    if (procedure != nullptr)
        procedure(window, WM_DESTROY, 0, 0);
    WindowsState& state = State();
    std::erase_if(state.queue, [window](const Message& m) { return m.window == window; });
    std::erase_if(state.windows, [window](const auto& w) { return w.get() == window; });
    return true;
}

bool IsPlatformWindow(WindowHandle window) {
    return FindWindow(window) != nullptr;
}

bool PostPlatformMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (FindWindow(window) == nullptr)
        return false;
    Queue(window, message, wParam, lParam);
    return true;
}

bool PeekPlatformMessage(Message* message, WindowHandle window) {
    if (message == nullptr)
        return false;
    PumpInput();
    // A filter naming a window that does not exist matches nothing; WM_QUIT belongs to no
    // window and is found only without a filter.
    if (window == nullptr || FindWindow(window) != nullptr) {
        std::deque<Message>& queue = State().queue;
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (window == nullptr || it->window == window) {
                *message = *it;
                queue.erase(it);
                return true;
            }
        }
    }
    if (!WebAnySurfaceLocked())
        IdlePoll();
    return false;
}

void TranslatePlatformMessage(const Message&) {
    // The game reads keys, never characters.
}

LRESULT DispatchPlatformMessage(const Message& message) {
    const PlatformWindow* record = FindWindow(message.window);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    const WindowProcedure procedure = record->procedure;
    return procedure(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitPlatformMessage(int exitCode) {
    State().queue.push_back(
        {nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::intptr_t>(exitCode)), 0});
}

LRESULT DefaultWindowProcedure(WindowHandle window, std::uint32_t message, WPARAM, LPARAM) {
    PlatformWindow* record = FindWindow(window);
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
    default:
        return 0;
    }
}

void SetPlatformCursor(CursorHandle cursor) {
    vrok_page_show_pointer(cursor != nullptr ? 1 : 0);
}

int ShowMessageBox(WindowHandle, const char* text, const char* caption, std::uint32_t) {
    vrok_page_message_box(caption != nullptr ? caption : "", text != nullptr ? text : "");
    return IDOK;
}

WindowHandle GetFrontWindow() {
    // Other programs' windows are not ours to name.
    return nullptr;
}

int GetSystemMetric(int index) {
    int width = 0;
    int height = 0;
    vrok_page_size(&width, &height);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return width;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return height;
    default:
        return 0;
    }
}

// Windows and messages of the headless backend: a table of windows, one message queue filled
// by the program and by the key script, and recorded message boxes.

#include <cstdio>
#include <cstring>

#include "platform/common/window_table.h"
#include "platform/null/null_state.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

// Key messages carry a repeat count of 1; a release also has the previous-state and
// transition bits set, as keyboards report them.
constexpr LPARAM kKeyDownBits = 1;
constexpr LPARAM kKeyUpBits = static_cast<LPARAM>(0xC0000001u);

NullWindowRecord* FindWindow(WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    for (NullWindowRecord& record : NullBackend().windows)
        if (record.handle == window)
            return &record;
    return nullptr;
}

// Tokens for the few stock objects; only their being non-null matters to the program.
ModuleHandle ProgramModule() {
    static const ModuleHandle module = NullNewHandle<PlatformModule>();
    return module;
}

IconHandle ProgramIcon() {
    static const IconHandle icon = NullNewHandle<PlatformIcon>();
    return icon;
}

CursorHandle ArrowCursor() {
    static const CursorHandle cursor = NullNewHandle<PlatformCursor>();
    return cursor;
}

BrushHandle BlackBrush() {
    static const BrushHandle brush = NullNewHandle<PlatformBrush>();
    return brush;
}

// Input that arrived since the last poll: keys due at the loading wait, and a close request.
void TakeInput() {
    NullState& state = NullBackend();
    // The loading wait is the first place that polls outside a presentation once a frame
    // is on the screen; keys scripted for it arrive there.
    if (!state.waitKeys.empty() && state.stats.flips > 0 && !NullAnySurfaceLocked()) {
        const std::vector<NullScheduledKey> keys = std::move(state.waitKeys);
        state.waitKeys.clear();
        for (const NullScheduledKey& key : keys)
            NullQueueKey(key.virtualKey, key.down);
    }
    // A close from outside ends in the window's destruction, as a window manager's does.
    if (state.closeRequested) {
        state.closeRequested = false;
        if (WindowHandle main = NullMainWindow())
            DestroyPlatformWindow(main);
    }
}

} // namespace

// --- what the shared window table asks of the backend ---

WindowTable& BackendWindowTable() {
    return NullBackend().table;
}

const WindowProcedure* BackendWindowProcedure(WindowHandle window) {
    const NullWindowRecord* record = FindWindow(window);
    return record != nullptr ? &record->procedure : nullptr;
}

void PumpBackendInput() {
    TakeInput();
}

void BackendIdlePoll() {
    // An idle poll outside a presentation is a program waiting on the clock: let time pass
    // so that the wait ends.
    if (!NullAnySurfaceLocked())
        NullAdvanceMilliseconds(1.0);
}

// --- windows.h ---

ModuleHandle GetProgramModule() {
    return ProgramModule();
}

IconHandle LoadProgramIcon(ModuleHandle module, int id) {
    if (module != ProgramModule() || FindResourceBytes(id, RT_GROUP_ICON).data == nullptr)
        return nullptr;
    return ProgramIcon();
}

CursorHandle LoadSystemCursor(int id) {
    return id == IDC_ARROW ? ArrowCursor() : nullptr;
}

BrushHandle GetStockBrush(int id) {
    return id == BLACK_BRUSH ? BlackBrush() : nullptr;
}

WindowHandle CreatePlatformWindow(std::uint32_t exStyle, const char* className, const char* title,
                                  std::uint32_t style, int x, int y, int width, int height,
                                  ModuleHandle) {
    const WindowClassRecord* windowClass = FindWindowClass(NullBackend().table, className);
    if (windowClass == nullptr)
        return nullptr;
    NullWindowRecord record{};
    record.handle = NullNewHandle<PlatformWindow>();
    record.className = windowClass->name;
    record.procedure = windowClass->procedure;
    record.title = title != nullptr ? title : "";
    record.exStyle = exStyle;
    record.style = style;
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    NullBackend().windows.push_back(record);
    return record.handle;
}

void ShowPlatformWindow(WindowHandle window, int) {
    if (NullWindowRecord* record = FindWindow(window))
        record->visible = true;
}

void UpdatePlatformWindow(WindowHandle) {}

void FocusPlatformWindow(WindowHandle) {}

bool DestroyPlatformWindow(WindowHandle window) {
    NullWindowRecord* record = FindWindow(window);
    // What the window posts to itself while it handles WM_DESTROY goes with it.
    if (record == nullptr || !SendDestroyMessage(window, record->procedure, record->destroying))
        return false;

    NullState& state = NullBackend();
    for (auto it = state.windows.begin(); it != state.windows.end(); ++it) {
        if (it->handle == window) {
            state.windows.erase(it);
            break;
        }
    }
    DropWindowMessages(state.table, window);
    return true;
}

void TranslatePlatformMessage(const Message&) {}

LRESULT DefaultWindowProcedure(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    return 0;
}

void SetPlatformCursor(CursorHandle cursor) {
    NullBackend().cursor = cursor;
}

int ShowMessageBox(WindowHandle, const char* text, const char* caption, std::uint32_t) {
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "";
    NullBackend().messageBoxes.push_back({shownCaption, shownText});
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    return IDOK;
}

WindowHandle GetFrontWindow() {
    return nullptr;
}

int GetSystemMetric(int index) {
    const NullState& state = NullBackend();
    return ScreenMetric(index, state.screenWidth, state.screenHeight);
}

// --- control ---

WindowHandle NullMainWindow() {
    const NullState& state = NullBackend();
    return state.windows.empty() ? nullptr : state.windows.back().handle;
}

void NullQueueKey(int virtualKey, bool down) {
    WindowHandle main = NullMainWindow();
    if (main == nullptr)
        return;
    QueueMessage(NullBackend().table, main, down ? WM_KEYDOWN : WM_KEYUP,
                 static_cast<WPARAM>(virtualKey), down ? kKeyDownBits : kKeyUpBits);
}

void NullPressKey(int virtualKey, bool down) {
    NullQueueKey(virtualKey, down);
}

void NullScheduleKey(int lockIndex, int virtualKey, bool down) {
    if (lockIndex < 0)
        return;
    NullBackend().scheduledKeys.push_back({lockIndex, virtualKey, down});
}

void NullDeliverKeysAtLock(int lockIndex) {
    NullState& state = NullBackend();
    std::vector<NullScheduledKey> due;
    std::erase_if(state.scheduledKeys, [&](const NullScheduledKey& key) {
        if (key.lockIndex != lockIndex)
            return false;
        due.push_back(key);
        return true;
    });
    for (const NullScheduledKey& key : due)
        NullQueueKey(key.virtualKey, key.down);
}

void NullScheduleKeyAtWait(int virtualKey, bool down) {
    NullBackend().waitKeys.push_back({-1, virtualKey, down});
}

void NullRequestClose() {
    NullBackend().closeRequested = true;
}

void NullSetScreenSize(int width, int height) {
    NullState& state = NullBackend();
    state.screenWidth = width > 0 ? width : 0;
    state.screenHeight = height > 0 ? height : 0;
}

const std::vector<NullMessageBox>& NullMessageBoxes() {
    return NullBackend().messageBoxes;
}

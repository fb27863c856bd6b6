/*
 * Keeps the window classes and the single message queue that all backends share, and builds the
 * windows.h class, post, peek, dispatch and quit calls on each backend's own table, procedure
 * lookup, input pump and idle poll. Posting appends to the back of the queue. Peeking first pumps
 * backend input, then takes the oldest message that passes the filter, and calls the idle poll
 * only when nothing matched. Destroying a window takes SendDestroyMessage and then
 * DropWindowMessages, so WM_DESTROY reaches the procedure before its queued messages are
 * discarded.
 */
#include "platform/common/window_table.h"

#include <cstdint>

namespace {

// WM_QUIT has no window, so it skips QueueMessage, which drops windowless messages. The exit code
// passes through intptr_t so that a negative code sign-extends into WPARAM.
void QueueQuitMessage(WindowTable& table, int exitCode) {
    table.queue.push_back(
        {nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<std::intptr_t>(exitCode)), 0});
}

bool TakeMessage(WindowTable& table, WindowHandle filter, bool filterLive, Message* message) {
    // A filter naming a dead window matches nothing, even if stale messages for that handle are
    // still queued.
    if (filter != nullptr && !filterLive)
        return false;
    for (auto it = table.queue.begin(); it != table.queue.end(); ++it) {
        // A null filter takes the oldest message of any kind, WM_QUIT included. A window filter
        // never takes WM_QUIT, because WM_QUIT's window is null.
        if (filter == nullptr || it->window == filter) {
            *message = *it;
            table.queue.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace

const WindowClassRecord* FindWindowClass(const WindowTable& table, const char* name) {
    if (name == nullptr)
        return nullptr;
    for (const WindowClassRecord& record : table.classes)
        if (record.name == name)
            return &record;
    return nullptr;
}

void QueueMessage(WindowTable& table, WindowHandle window, std::uint32_t message, WPARAM wParam,
                  LPARAM lParam) {
    if (window != nullptr)
        table.queue.push_back({window, message, wParam, lParam});
}

bool SendDestroyMessage(WindowHandle window, WindowProcedure procedure, bool& destroying) {
    // The caller keeps the flag for each window. A second destroy made during WM_DESTROY, such as
    // a procedure destroying its own window, returns false instead of recursing.
    if (destroying)
        return false;
    destroying = true;
    if (procedure != nullptr)
        procedure(window, WM_DESTROY, 0, 0);
    return true;
}

void DropWindowMessages(WindowTable& table, WindowHandle window) {
    std::erase_if(table.queue, [window](const Message& m) { return m.window == window; });
}

bool AnswerByDefault(WindowHandle window, std::uint32_t message, CursorHandle classCursor,
                     LRESULT* answer) {
    switch (message) {
    case WM_CLOSE:
        DestroyPlatformWindow(window);
        *answer = 0;
        return true;
    case WM_SETCURSOR:
        if (classCursor == nullptr) {
            *answer = 0;
            return true;
        }
        SetPlatformCursor(classCursor);
        *answer = 1;
        return true;
    default:
        return false;
    }
}

int ScreenMetric(int index, int width, int height) {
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

// --- windows.h ---

int RegisterWindowClassRecord(const WindowClass& windowClass) {
    WindowTable& table = BackendWindowTable();
    // Rejects an empty name, a missing procedure or a name already registered by answering 0.
    if (windowClass.className == nullptr || windowClass.className[0] == '\0' ||
        windowClass.procedure == nullptr ||
        FindWindowClass(table, windowClass.className) != nullptr)
        return 0;
    table.classes.push_back(
        {windowClass.className, windowClass.procedure, windowClass.icon, windowClass.cursor});
    // A class atom: any non-zero number.
    return 0xC000 + static_cast<int>(table.classes.size());
}

bool IsPlatformWindow(WindowHandle window) {
    return BackendWindowProcedure(window) != nullptr;
}

bool PostPlatformMessage(WindowHandle window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!IsPlatformWindow(window))
        return false;
    QueueMessage(BackendWindowTable(), window, message, wParam, lParam);
    return true;
}

bool PeekPlatformMessage(Message* message, WindowHandle window) {
    if (message == nullptr)
        return false;
    PumpBackendInput();
    // When the filter is null, TakeMessage ignores the liveness result.
    if (TakeMessage(BackendWindowTable(), window, IsPlatformWindow(window), message))
        return true;
    // The idle poll runs only when the poll came back empty, so a program that spins on peeking
    // lets the backend act while it waits.
    BackendIdlePoll();
    return false;
}

LRESULT DispatchPlatformMessage(const Message& message) {
    const WindowProcedure* procedure = BackendWindowProcedure(message.window);
    // An outer null means the handle is not a live window, and an inner null means a live window
    // without a procedure. Both answer 0.
    if (procedure == nullptr || *procedure == nullptr)
        return 0;
    return (*procedure)(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitPlatformMessage(int exitCode) {
    QueueQuitMessage(BackendWindowTable(), exitCode);
}

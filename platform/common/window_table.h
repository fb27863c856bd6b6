#pragma once
// What every backend's windows answer alike (internal to platform/): the registered window
// classes, the one message queue and its filters, and the default handling of the messages a
// window leaves to the system. These files define the class, post, peek, dispatch and quit
// calls of windows.h; a backend keeps its own window records, feeds the queue from its own
// input and gives the calls below the section "what each backend gives".

#include <deque>
#include <string>
#include <vector>

#include "platform/windows.h"

struct WindowClassRecord {
    std::string name;
    WindowProcedure procedure;
    IconHandle icon;
    CursorHandle cursor;
};

struct WindowTable {
    std::vector<WindowClassRecord> classes;
    std::deque<Message> queue; // oldest first
};

// The class of that name; null when none.
const WindowClassRecord* FindWindowClass(const WindowTable& table, const char* name);

// Queues a message for `window`; one for no window is dropped.
void QueueMessage(WindowTable& table, WindowHandle window, std::uint32_t message, WPARAM wParam,
                  LPARAM lParam);
// The first half of destroying `window`: marks it and sends it WM_DESTROY while it still
// exists. False, and nothing sent, when it is being destroyed already.
bool SendDestroyMessage(WindowHandle window, WindowProcedure procedure, bool& destroying);
// The second half: what is still queued for the window goes with it.
void DropWindowMessages(WindowTable& table, WindowHandle window);

// The default answers every backend shares: WM_CLOSE destroys the window, WM_SETCURSOR shows
// the class's cursor (answering 1) when it has one. False for any other message.
bool AnswerByDefault(WindowHandle window, std::uint32_t message, CursorHandle classCursor,
                     LRESULT* answer);

// GetSystemMetric's screen sizes, for a screen of `width` × `height` that leaves it all free.
int ScreenMetric(int index, int width, int height);

// --- what each backend gives ---
// Its window table.
WindowTable& BackendWindowTable();
// The procedure of one of its live windows (which may have none); null for a handle that is
// not a live window.
const WindowProcedure* BackendWindowProcedure(WindowHandle window);
// Turns the input that came since the last poll into messages.
void PumpBackendInput();
// A poll found nothing for the program: what the backend does while the program waits.
void BackendIdlePoll();

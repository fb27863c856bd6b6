#pragma once
// What every backend's windows answer alike (internal to platform/): the registered window
// classes, the one message queue and its filters, and the default handling of the messages a
// window leaves to the system. A backend keeps its own window records and feeds the queue
// from its own input.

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

// Registers a class under a new, non-empty name with a procedure; answers its atom (non-zero),
// 0 when refused.
int RegisterWindowClassIn(WindowTable& table, const WindowClass& windowClass);
// The class of that name; null when none.
const WindowClassRecord* FindWindowClass(const WindowTable& table, const char* name);

// Posts a message to `window` when it is a live window (`live`); false otherwise.
bool PostToWindow(WindowTable& table, WindowHandle window, bool live, std::uint32_t message,
                  WPARAM wParam, LPARAM lParam);
// Queues a message for `window`; one for no window is dropped.
void QueueMessage(WindowTable& table, WindowHandle window, std::uint32_t message, WPARAM wParam,
                  LPARAM lParam);
// Queues WM_QUIT, which belongs to no window.
void QueueQuitMessage(WindowTable& table, int exitCode);
// Takes the oldest message for `filter` (null: any message) out of the queue. A filter naming
// a window that is not live (`filterLive` false) matches nothing; WM_QUIT belongs to no window
// and is found only without a filter.
bool TakeMessage(WindowTable& table, WindowHandle filter, bool filterLive, Message* message);

// The first half of destroying `window`: marks it and sends it WM_DESTROY while it still
// exists. False, and nothing sent, when it is being destroyed already.
bool SendDestroyMessage(WindowHandle window, WindowProcedure procedure, bool& destroying);
// The second half: what is still queued for the window goes with it.
void DropWindowMessages(WindowTable& table, WindowHandle window);

// Hands `message` to `procedure`; 0 when there is none.
LRESULT CallWindowProcedure(WindowProcedure procedure, const Message& message);

// The default answers every backend shares: WM_CLOSE destroys the window, WM_SETCURSOR shows
// the class's cursor (answering 1) when it has one. False for any other message.
bool AnswerByDefault(WindowHandle window, std::uint32_t message, CursorHandle classCursor,
                     LRESULT* answer);

// GetSystemMetric's screen sizes, for a screen of `width` × `height` that leaves it all free.
int ScreenMetric(int index, int width, int height);

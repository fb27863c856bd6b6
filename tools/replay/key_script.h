#pragma once
// Key scripts of the replay tool: one event a line, "<when> <KEY> <down|up>", '#' comments.
// <when> is the 0-based index of the presentation whose message pump delivers the event, or
// "wait" for the loading-screen wait. KEY is LEFT RIGHT UP DOWN SPACE RETURN ESCAPE F12 or a
// hex virtual-key code such as 0x41. A UTF-8 byte-order mark at the start is skipped.

#include <string>
#include <string_view>
#include <vector>

struct KeyEvent {
    bool atWait; // delivered by the loading wait's message loop
    int present; // otherwise: the presentation that delivers it
    int virtualKey;
    bool down;
};

// Parses a whole script. On an error returns false and says where in `error`.
bool ParseKeyScript(std::string_view text, std::vector<KeyEvent>* events, std::string* error);

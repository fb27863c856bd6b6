#pragma once
// What the files of the browser backend share among themselves: the functions the page
// offers the program (implemented in imports.js, the only list of them), the input records
// the page queues, the clock's two modes and the link between presenting and the page.
// Nothing outside platform/web/ includes this.

#include <cstdint>

#include "platform/common/key_message.h"
#include "platform/types.h"

// --- the page's functions ---
// The ones marked "waits" give the browser control until the page resumes the program; the
// program's own loops stay as they are and simply find time has passed.
extern "C" {
// Shows a picture of `width` × `height` RGBA bytes on the game's canvas.
void vrok_page_show_frame(const std::uint8_t* rgba, int width, int height);
// Waits: the frame with this 0-based index was presented. The page runs its after-present
// hook and, when `paced`, holds the program until the next present is due (60 a second).
void vrok_page_frame_presented(int index, int paced);
// Waits: lets the browser run while the program waits on its clock.
void vrok_page_idle();
// Moves up to `capacity` queued input records (kWebInputFields ints each) into `records`;
// answers how many it moved.
int vrok_page_take_input(int* records, int capacity);
// The page's size in CSS pixels.
void vrok_page_size(int* width, int* height);
// Shows or hides the pointer over the game.
void vrok_page_show_pointer(int shown);
// Waits: shows a message box with an OK button until it is answered.
void vrok_page_message_box(const char* caption, const char* text);
// Shows the start-up dialog's picture (`width` × `height` RGBA bytes) with its top-left corner
// at (x, y) of the page.
void vrok_page_show_dialog(const std::uint8_t* rgba, int width, int height, int x, int y);
// Waits: until input arrives or `milliseconds` pass.
void vrok_page_wait_input(int milliseconds);
// The dialog is gone with this result; a positive one is the dialog's OK (the start-up
// dialog's Go!), the player's gesture that lets the page start sound and ask for full screen.
void vrok_page_close_dialog(int result);
// The music player. Open answers the rate the output runs at, 0 without an output.
int vrok_sound_open(int rate);
void vrok_sound_close();
// Hands the page a module's bytes (copied) under the program's handle.
void vrok_sound_load_module(std::uint32_t handle, const void* bytes, int size, int repeat);
void vrok_sound_free_module(std::uint32_t handle);
// The module to play from its beginning; 0 for none.
void vrok_sound_play_module(std::uint32_t handle);
// Output started (1) or stopped (0): a stopped output is silent and keeps its place.
void vrok_sound_run(int running);
}

// --- input records ---
constexpr int kWebInputFields = 4;
enum WebInputKind {
    kWebInputKey = 1,     // virtual key, 1 down / 0 up, flags (kWebKey*)
    kWebInputFocus = 2,   // 1 gained / 0 lost
    kWebInputPointer = 3, // kWebPointer*, x, y in the dialog's pixels
};
constexpr int kWebKeyRepeat = 1; // the key was already down (auto-repeat)
constexpr int kWebKeyAlt = 2;    // Alt is held
constexpr int kWebKeyCtrl = 4;   // Ctrl is held
enum WebPointerAction { kWebPointerDown = 1, kWebPointerMove = 2, kWebPointerUp = 3 };

struct WebInput {
    int kind;
    int a;
    int b;
    int c;
};
// Takes the next input record the page queued; false when none is waiting.
bool WebTakeInput(WebInput* input);
// Drops the pointer moves waiting (they were measured from a place the dialog has left).
void WebDropPointerMoves();

// --- keys ---
// A key of the page as a key message (platform/common/key_message.h).
using WebKeyMessage = KeyMessage;
WebKeyMessage TranslateWebKey(int virtualKey, bool down, int flags);

// --- clock ---
// The counter runs on the page's clock (performance.now) unless a replay switched it to a
// virtual one; then every present moves it on by a fixed step, and each idle poll outside a
// presentation by 1 ms, so that waits on the clock end.
bool WebClockIsVirtual();
void WebClockPresented();
void WebClockIdlePoll();

// --- video ---
// A frame was presented: an idle wait that follows starts its own slice of time.
void WebMarkPresented();

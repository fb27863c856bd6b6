#pragma once
// The page's replay mode (index.html?replay=1), driven by tools/web-replay. The backend calls
// these at the points where the headless backend's run is decided, so that a run in the
// browser is the same as vrok-replay's for the same key script:
// - the clock is virtual: every flip moves it on by the run's milliseconds per presentation,
//   every message poll that finds nothing outside a presentation by 1 ms;
// - the keys of the script arrive as browser key events, sent by the tool while the page
//   waits at the point the script names (a presentation's lock of the back buffer, or the
//   first poll outside a presentation once a frame is shown: the loading wait);
// - after every flip the page hands the transcript line and the frame on the canvas to the
//   tool, and waits for it;
// - the run is stopped as a user closing the window would stop it.
// Only the files of platform/web/ see this header.

#include <cstdint>

// True when the page was opened in replay mode; every other call is then meaningful.
bool WebReplayActive();

// Reads the replay settings from the page's address. Call once, before the program starts.
// False when the page was asked for the generator's numbers or for the game frame's time
// instead of a run: they have then been handed over, and the program must not start.
bool WebReplayStart();

// The virtual counter, 10,000,000 ticks a second.
std::int64_t WebReplayTicks();

// The back buffer is being locked for presentation (whether the lock succeeds or not).
// Waits for the keys the script gives this presentation.
void WebReplayLockingBackBuffer();

// At the start of every message poll, `presenting` being true while a surface is locked.
// Waits for the keys of the loading wait at the first poll outside a presentation after a
// frame was shown. True when the run is to be closed now: the backend then destroys the
// program's window, as when the user closes it.
bool WebReplayPolling(bool presenting);

// A poll outside a presentation found no message: time passes.
void WebReplayIdle();

// A flip is starting: the clock moves on, whatever its outcome.
void WebReplayFlipping();

// The flip has ended and the frame of `bitsPerPixel` (the visible one, whatever the flip's
// outcome) is on the canvas: hands its line to the tool and waits until the tool has read it.
void WebReplayShown(int bitsPerPixel);

// A message box was shown (recorded for the closing line).
void WebReplayMessageBox(const char* caption, const char* text);

// The start-up dialog is drawn and waits for the user: the tool answers it with clicks.
void WebReplayDialogShown();

// The program ended with `exitCode`: hands the closing line to the tool.
void WebReplayFinished(int exitCode);

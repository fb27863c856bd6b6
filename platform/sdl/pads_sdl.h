#pragma once
// Game pads on SDL's game-controller API, which names a pad's buttons by where they sit from
// its mapping database. A pad presses the game's keys as the keyboard does, so that a frame
// sees a pad exactly as it sees keys:
//   D-pad left / right, left stick past a third of its travel   Left / Right
//   D-pad up, south face button                                  Up
//   west and east face buttons                                   Space
//   Start                                                        Return
//   Back                                                         Escape
// A virtual key is down while the keyboard or any pad holds it: WM_KEYDOWN comes with its
// first holder and WM_KEYUP when the last one lets go. Pads come and go at any time; one
// pulled out lets go of everything it held.

#include <vector>

#include "platform/common/dialog_model.h"
#include "platform/sdl/sdl_backend.h"

// Starts SDL's game controllers and opens the pads plugged in; without them the game plays by
// keyboard alone. Called once SDL's video runs; stopped again before it.
void SdlStartPads();
void SdlStopPads();

// True for the SDL events about pads: plugged in, pulled out, a button, an axis.
bool IsPadEvent(const SDL_Event& event);
// Takes a pad event: opens or closes the pad, holds or lets go of keys. Answers the key
// messages it makes (WM_KEYDOWN / WM_KEYUP, none when another holder has the key).
std::vector<KeyMessage> SdlPadKeyMessages(const SDL_Event& event);
// Every keyboard key message passes here before it is queued: it records the keyboard's hold
// and answers false when the message must not reach the window, because a pad holds the key
// already (a key-down) or still (a key-up).
bool SdlKeyboardKeyPasses(const KeyMessage& key);

// Takes a pad event while a dialog runs: pads are opened and closed as ever, but their buttons
// hold no keys; they work the dialog. D-pad up and down move between the choices (the enabled
// radio buttons of the first group that has any, as they stand from top to bottom), south
// presses the default button, east the other push button.
void SdlPadDialogEvent(DialogModel& model, const SDL_Event& event);

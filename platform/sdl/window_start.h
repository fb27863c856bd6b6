#pragma once
// How the game's screen opens, chosen on the command line before the run starts. Full screen
// unless asked otherwise; Alt+Enter and F11 switch between the two while the game runs.

// True: the screen opens as a window of the largest whole multiple of the picture that fits
// the desktop, centred.
void SdlStartInWindow(bool inWindow);

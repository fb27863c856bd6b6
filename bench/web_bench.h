#pragma once
// The game frame timed in the browser build, as BM_GameFrame_Plain times it natively: the
// world as the game opens (4 enemies, 3 bubbles, no contact), restored before every frame,
// RunGameFrame without a presentation. Only the browser build has this entry.

// Nanoseconds per frame: the fastest of `repetitions` batches of `frames` frames each, timed
// with the page's clock (a batch is long enough for its coarse resolution).
double TimeGameFramesInBrowser(int frames, int repetitions);

#pragma once
// Control of the headless backend's sound output, for tests: a device that can be made to be
// missing, and the mix pulled by hand instead of by a sound card. Modules and streams are
// decoded for real; what is not pulled is never heard.

#include <cstdint>

// With `fail` true, AudioInit answers false as if there were no output device; false makes
// the device available again (the default).
void NullFailAudioInit(bool fail);

// Pulls `frames` interleaved stereo frames (2 × frames floats) from the mix, as a sound card
// would at the device's rate; silence while the output is closed or stopped.
void NullAudioRender(float* samples, int frames);

// What the sound service holds now.
struct NullAudioState {
    bool open;     // AudioInit succeeded and AudioFree has not been called since
    bool running;  // AudioStart was called and AudioStop has not been since
    int frequency; // the rate the device runs at (0 when closed)
    int modules;   // loaded modules
    int streams;   // open streams
    int playing;   // modules and streams playing
};
NullAudioState NullGetAudioState();

// Seconds of one pass through a loaded module; 0 for an unknown handle.
double NullAudioModuleSeconds(std::uint32_t music);

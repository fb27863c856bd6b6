#pragma once
// The background music: the output device, a tracker module from the program's resources or
// a sound file as a stream, started and stopped on request. Results of the device set-up,
// the loading and the output start go to "soundsystem.log"; nothing here stops the run.

#include <cstdint>

#include "support/log_file.h"

// What Load reads: a resource number (a module) or a file path (a stream), written as either
// at the call: Load(148, 1), Load("music/theme.ogg", 0). The kind given to Load decides which
// of the two is used; the other is 0 or null.
struct TSoundSource {
    int32_t resource; // RCDATA resource number
    const char* path; // sound file path
    TSoundSource(int32_t number) : resource(number), path(nullptr) {}
    TSoundSource(const char* file) : resource(0), path(file) {}
};

class TSoundSystem {
  public:
    TLogFile* log;     // owned; null when it could not be allocated (then nothing is logged)
    int32_t kind;      // the kind of the last Load: 1 = module from a resource, else a stream
    uint32_t music;    // the loaded module's handle; 0 = none
    uint32_t stream;   // the loaded stream's handle; 0 = none
    int32_t frequency; // output rate in Hz

    // Starts the log "soundsystem.log" in the current directory; the output rate is 44,100 Hz.
    TSoundSystem();
    // Frees the sound again, ends the log and deletes it.
    ~TSoundSystem();

    // Opens the default output device and logs the result (1 or 0).
    void Init();
    // With kind 1, loads the module of the RCDATA resource `source` (repeating at its end);
    // with any other kind, opens the file `source` as a stream. Whatever was loaded before is
    // stopped and freed first. Logs the handle, starts the output and logs that result.
    // Returns the handle, 0 on failure.
    uint32_t Load(TSoundSource source, int32_t kind);
    // Plays what the last Load loaded.
    void Play();
    // Stops the output.
    void Stop();
    // Stops the output and closes the device, freeing everything loaded.
    void Free();
};

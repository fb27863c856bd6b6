#pragma once
// The decoders behind the sound service's handles: tracker modules (libopenmpt) and sound
// files (libsndfile), each rendered as interleaved stereo float frames at the output's rate.

#include <cstddef>
#include <memory>

#include "platform/common/audio_mixer.h"

// One module or stream the service holds. Rendering and rewinding belong to the device
// thread once the voice is in the mixer; the flags are changed under the service's lock.
class AudioVoice {
  public:
    virtual ~AudioVoice() = default;
    // Renders up to `frames` frames; fewer when the sound has ended (a module that does not
    // repeat, a stream that does not loop).
    virtual int Render(float* samples, int frames) = 0;
    // Back to the beginning.
    virtual void Rewind() = 0;
    // Seconds of one pass through the sound (0 when unknown).
    virtual double Seconds() = 0;

    bool isModule = false;
    bool playing = false;
    bool loop = false; // streams only: start again at the end (modules repeat by themselves)
};

// Decodes a module from `size` bytes (copied; the caller keeps its bytes). A repeating module
// plays its order list again and again without a gap. Null when the bytes are no module.
std::unique_ptr<AudioVoice> LoadModuleVoice(const void* data, std::size_t size, bool repeat,
                                            int outputRate);

// Opens a sound file as a stream converted to `outputRate` stereo (through a converter of
// the device when the file's rate differs). Null when the file cannot be read as sound.
std::unique_ptr<AudioVoice> OpenStreamVoice(const char* path, const AudioDevice& device,
                                            int outputRate);

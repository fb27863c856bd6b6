#pragma once
// The sound service both backends share: the handles, the module and stream decoders and the
// mixer. A backend contributes only the output device: AudioInit opens it through
// AudioOpenService, and the device then pulls frames with AudioMixFrames.
//
// Threads: the game calls the service on its own thread; a real device pulls frames on
// another. Everything the device reads is changed only between device.lock() and
// device.unlock(), and only briefly: decoding a module or opening a file, and freeing them,
// happen outside.

#include <cstdint>
#include <memory>

// Converts the decoded stereo frames of a stream from the file's rate to the output's rate.
// Used from the device thread only, once the stream is handed to the mixer.
class AudioRateConverter {
  public:
    virtual ~AudioRateConverter() = default;
    // Takes `frames` interleaved stereo frames at the source rate; false when out of memory.
    virtual bool Put(const float* samples, int frames) = 0;
    // The input has ended: frames held back for the conversion become available.
    virtual void Flush() = 0;
    // Gives up to `frames` converted stereo frames; returns how many it gave.
    virtual int Get(float* samples, int frames) = 0;
    // Drops everything held, for a restart from the beginning.
    virtual void Clear() = 0;
};

// What a backend's output device offers the service.
struct AudioDevice {
    // Opens the output for `frequency` Hz stereo; answers the rate it really runs at, or 0
    // when there is no usable device. From then on the device may call AudioMixFrames.
    int (*open)(int frequency);
    // Closes the output; AudioMixFrames is not called any more when this returns.
    void (*close)();
    // Keep the device from pulling frames between lock and unlock.
    void (*lock)();
    void (*unlock)();
    // A converter from `sourceRate` to `outputRate`, both stereo; null when none can be made.
    std::unique_ptr<AudioRateConverter> (*makeConverter)(int sourceRate, int outputRate);
};

// The body of AudioInit: opens the output through `device` unless the service is open
// already. Only the default device number is known; the rate must lie in 8,000 to 192,000 Hz.
bool AudioOpenService(const AudioDevice& device, int deviceNumber, int frequency);

// Fills `frames` interleaved stereo frames with the mix of everything playing; silence while
// the output is stopped. Called by the device (the service's lock held).
void AudioMixFrames(float* samples, int frames);

// What the service holds, for the headless backend's checks.
struct AudioServiceState {
    bool open;     // a device is open
    bool running;  // the output is started
    int frequency; // the rate the device runs at (0 when closed)
    int modules;   // loaded modules
    int streams;   // open streams
    int playing;   // modules and streams that are playing
};
AudioServiceState AudioQueryService();

// The length of one pass through a loaded module in seconds; 0 for an unknown handle.
double AudioModuleSeconds(std::uint32_t music);

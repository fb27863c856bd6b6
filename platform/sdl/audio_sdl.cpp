// The sound output on SDL: the default device at the asked rate, stereo 32-bit float, its
// callback pulling from the shared mixer on SDL's audio thread. The service changes what the
// callback reads only under SDL_LockAudioDevice. Streams whose file has another rate go
// through an SDL_AudioStream.

#include <SDL.h>

#include "platform/audio.h"
#include "platform/common/audio_mixer.h"
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr Uint16 kDeviceFrames = 1024; // about 23 ms at 44,100 Hz

SDL_AudioDeviceID outputDevice = 0;

void SDLCALL PullFrames(void* /*user*/, Uint8* stream, int bytes) {
    AudioMixFrames(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Audio's hold on SDL ends; video may still hold it, and the last subsystem to go takes SDL
// with it.
void ReleaseAudioSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

int OpenDevice(int frequency) {
    // No device is no error worth a word: the caller logs the result and the game runs
    // silently. Nor are the sound libraries' own complaints about it.
    const QuietLibraries quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReleaseAudioSubsystem();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = PullFrames;
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioSpec obtained{};
    outputDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (outputDevice == 0) {
        ReleaseAudioSubsystem();
        return 0;
    }
    SDL_PauseAudioDevice(outputDevice, 0); // the mixer answers silence until AudioStart
    return obtained.freq;
}

void CloseDevice() {
    const QuietLibraries quiet;
    SDL_CloseAudioDevice(outputDevice);
    outputDevice = 0;
    ReleaseAudioSubsystem();
}

void LockDevice() {
    SDL_LockAudioDevice(outputDevice);
}
void UnlockDevice() {
    SDL_UnlockAudioDevice(outputDevice);
}

class SdlRateConverter final : public AudioRateConverter {
  public:
    explicit SdlRateConverter(SDL_AudioStream* stream) : stream_(stream) {}
    ~SdlRateConverter() override { SDL_FreeAudioStream(stream_); }
    SdlRateConverter(const SdlRateConverter&) = delete;
    SdlRateConverter& operator=(const SdlRateConverter&) = delete;

    bool Put(const float* samples, int frames) override {
        return SDL_AudioStreamPut(stream_, samples, frames * kFrameBytes) == 0;
    }
    void Flush() override { SDL_AudioStreamFlush(stream_); }
    int Get(float* samples, int frames) override {
        const int bytes = SDL_AudioStreamGet(stream_, samples, frames * kFrameBytes);
        return bytes > 0 ? bytes / kFrameBytes : 0;
    }
    void Clear() override { SDL_AudioStreamClear(stream_); }

  private:
    static constexpr int kFrameBytes = 2 * sizeof(float);
    SDL_AudioStream* stream_;
};

std::unique_ptr<AudioRateConverter> MakeConverter(int sourceRate, int outputRate) {
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 2, sourceRate, AUDIO_F32SYS, 2, outputRate);
    if (stream == nullptr)
        return nullptr;
    return std::make_unique<SdlRateConverter>(stream);
}

const AudioDevice kSdlDevice = {OpenDevice, CloseDevice, LockDevice, UnlockDevice, MakeConverter};

} // namespace

bool AudioInit(int device, int frequency, std::uint32_t /*flags*/, WindowHandle /*window*/) {
    return AudioOpenService(kSdlDevice, device, frequency);
}

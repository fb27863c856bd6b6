// The sound service given a mutated module: a load may fail, nothing may crash or read past
// the bytes. A module that loads is played for a moment on the headless device.

#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/null/null_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = AudioInit(AUDIO_DEFAULT_DEVICE, 44100, 0, nullptr) && AudioStart();
    if (!ready)
        return 0;
    const uint32_t music = AudioLoadModule(data, size, AUDIO_MUSIC_LOOP);
    if (music != 0) {
        AudioPlayModule(music);
        static float samples[2 * 2048];
        NullAudioRender(samples, 2048);
        AudioFreeModule(music);
    }
    return 0;
}

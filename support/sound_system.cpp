#include "support/sound_system.h"

#include <new>

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {
constexpr int32_t kModuleFromResource = 1;
}

TSoundSystem::TSoundSystem() : log(nullptr), kind(0), music(0), stream(0), frequency(44100) {
    log = new (std::nothrow) TLogFile("soundsystem.log");
}

TSoundSystem::~TSoundSystem() {
    Free();
    if (log != nullptr) {
        log->Finish();
        delete log;
    }
}

void TSoundSystem::Init() {
    // Init runs before the game's window exists: this is whatever window is in front, if any.
    WindowHandle window = GetFrontWindow();
    const int result = AudioInit(AUDIO_DEFAULT_DEVICE, frequency, 0, window) ? 1 : 0;
    if (log != nullptr)
        log->Write("TSoundSystem->Init->BASS_Init returned: %d", result);
}

uint32_t TSoundSystem::Load(TSoundSource source, int32_t newKind) {
    kind = newKind;
    // The old handles are kept after they are freed; the service never hands a handle out
    // twice, so a later free of a stale one is answered with failure and nothing else.
    if (music != 0 || stream != 0) {
        AudioStop();
        if (music != 0)
            AudioFreeModule(music);
        if (stream != 0)
            AudioFreeStream(stream);
    }
    if (kind == kModuleFromResource) {
        // The module is read with the resource's own size: nothing past it.
        const ResourceBytes bytes = FindResourceBytes(source.resource, RT_RCDATA);
        music = AudioLoadModule(bytes.data, bytes.size, AUDIO_MUSIC_LOOP);
        if (log != nullptr)
            log->Write("TSoundSystem->Load->BASS_MusicLoad returned: %d",
                       static_cast<int32_t>(music));
        const int started = AudioStart() ? 1 : 0;
        if (log != nullptr)
            log->Write("BASS_Start() returned: %d", started);
        return music;
    }
    stream = AudioCreateFileStream(source.path, 0);
    if (log != nullptr)
        log->Write("TSoundSystem->Load->BASS_StreamCreateFile returned: %d",
                   static_cast<int32_t>(stream));
    const int started = AudioStart() ? 1 : 0;
    if (log != nullptr)
        log->Write("BASS_Start() returned: %d", started);
    return stream;
}

void TSoundSystem::Play() {
    if (kind == kModuleFromResource)
        AudioPlayModule(music);
    else
        AudioPlayStream(stream, 1, 0);
}

void TSoundSystem::Stop() {
    AudioStop();
}

void TSoundSystem::Free() {
    Stop();
    AudioFree();
}

// The sound service: handles for modules and streams, the output's start and stop, and the
// mix the device pulls. See audio_mixer.h for the threading rules.

#include "platform/common/audio_mixer.h"

#include <algorithm>
#include <map>

#include "platform/audio.h"
#include "platform/common/audio_decoders.h"

namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
// This is the largest number of frames a voice renders at once, matching the size of scratch. A
// device pull of 2,500 frames reaches each voice as 1,024, 1,024 and 452.
constexpr int kMixChunkFrames = 1024;

// The service's single state, shared by the game thread and the device thread. Voices are kept in
// a map ordered by handle, so the mix visits them in handle order.
struct Service {
    AudioDevice device{};
    bool open = false;    // written by the game thread only
    bool running = false; // read by the device under the lock
    int rate = 0;
    // Insert counts on from the last handle it gave out, so a freed handle is not given out again
    // until the count wraps around.
    std::uint32_t lastHandle = 0;
    std::map<std::uint32_t, std::unique_ptr<AudioVoice>> voices;
    // One voice renders into this buffer before being added into the mix; only AudioMixFrames uses
    // it.
    float scratch[2 * kMixChunkFrames] = {};
};

// Never destroyed: a device thread may still pull frames while the process exits.
Service& TheService() {
    static Service* service = new Service;
    return *service;
}

// This holds the device's lock for one scope, so every early return unlocks it again. It calls
// through TheService().device, so it is taken only after the open check.
class DeviceLock {
  public:
    DeviceLock() { TheService().device.lock(); }
    ~DeviceLock() { TheService().device.unlock(); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

std::uint32_t Insert(std::unique_ptr<AudioVoice> voice) {
    Service& service = TheService();
    DeviceLock lock;
    // The loop skips 0, which callers read as failure, and, once the count has wrapped, any handle
    // that is still in use.
    do {
        ++service.lastHandle;
    } while (service.lastHandle == 0 || service.voices.count(service.lastHandle) != 0);
    service.voices.emplace(service.lastHandle, std::move(voice));
    return service.lastHandle;
}

// The voice of `handle` when it is a module (or a stream); null otherwise. Lock held.
AudioVoice* Find(std::uint32_t handle, bool module) {
    auto found = TheService().voices.find(handle);
    if (found == TheService().voices.end() || found->second->isModule != module)
        return nullptr;
    return found->second.get();
}

// The kind must match: a module's handle passed as a stream, or the reverse, is refused by Find
// and the voice stays loaded.
bool Remove(std::uint32_t handle, bool module) {
    Service& service = TheService();
    if (!service.open)
        return false;
    std::unique_ptr<AudioVoice> removed;
    {
        DeviceLock lock;
        if (Find(handle, module) == nullptr)
            return false;
        auto found = service.voices.find(handle);
        removed = std::move(found->second);
        service.voices.erase(found);
    }
    return true; // `removed` is destroyed here, outside the lock
}

} // namespace

bool AudioOpenService(const AudioDevice& device, int deviceNumber, int frequency) {
    Service& service = TheService();
    // The call is refused while the service is open, for any device number other than
    // AUDIO_DEFAULT_DEVICE, and for rates outside 8,000 to 192,000.
    if (service.open || deviceNumber != AUDIO_DEFAULT_DEVICE || frequency < kLowestRate ||
        frequency > kHighestRate)
        return false;
    // The device may call AudioMixFrames as soon as device.open returns, so running is cleared
    // first and those pulls give silence until AudioStart.
    service.running = false;
    const int rate = device.open(frequency);
    if (rate <= 0)
        return false;
    service.device = device;
    // The stored rate is the one the device answers, which can differ from the requested
    // frequency; decoders are built for this rate.
    service.rate = rate;
    service.open = true;
    return true;
}

void AudioMixFrames(float* samples, int frames) {
    Service& service = TheService();
    std::fill(samples, samples + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    if (!service.running)
        return;
    for (auto& entry : service.voices) {
        AudioVoice& voice = *entry.second;
        // Each playing voice is added in chunks until the pull is full. Asking for 1,024 frames
        // and getting 300 means the voice has ended: 300 frames are mixed, and the rest of this
        // pull stays silent for that voice.
        for (int done = 0; voice.playing && done < frames;) {
            const int want = std::min(kMixChunkFrames, frames - done);
            const int got = voice.Render(service.scratch, want);
            float* out = samples + 2 * done;
            for (int i = 0; i < 2 * got; ++i)
                out[i] += service.scratch[i];
            done += got;
            if (got < want) {
                // Ended: it stops, ready to play again from the beginning.
                voice.playing = false;
                voice.Rewind();
            }
        }
    }
    // Several voices can sum past full scale, so each sample is limited to −1 to 1: two voices at
    // 0.7 give 1.0, not 1.4.
    for (int i = 0; i < 2 * frames; ++i)
        samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

AudioServiceState AudioQueryService() {
    const Service& service = TheService();
    AudioServiceState state{service.open, service.running, service.rate, 0, 0, 0};
    for (const auto& entry : service.voices) {
        // Modules and streams are counted apart, while playing counts both kinds together.
        ++(entry.second->isModule ? state.modules : state.streams);
        if (entry.second->playing)
            ++state.playing;
    }
    return state;
}

double AudioModuleSeconds(std::uint32_t music) {
    if (!TheService().open)
        return 0.0;
    // The lock is taken because the device thread may be rendering this same voice.
    DeviceLock lock;
    AudioVoice* voice = Find(music, true);
    return voice ? voice->Seconds() : 0.0;
}

std::uint32_t AudioLoadModule(const void* data, std::size_t size, std::uint32_t flags) {
    Service& service = TheService();
    if (!service.open)
        return 0;
    // Decoding runs before any lock is taken; only Insert holds the lock. Flags other than
    // AUDIO_MUSIC_LOOP have no effect.
    std::unique_ptr<AudioVoice> voice =
        LoadModuleVoice(data, size, (flags & AUDIO_MUSIC_LOOP) != 0, service.rate);
    return voice ? Insert(std::move(voice)) : 0;
}

// A stream's flags are ignored when it is opened; looping is set each time the stream is played,
// by AudioPlayStream.
std::uint32_t AudioCreateFileStream(const char* path, std::uint32_t /*flags*/) {
    Service& service = TheService();
    if (!service.open)
        return 0;
    std::unique_ptr<AudioVoice> voice = OpenStreamVoice(path, service.device, service.rate);
    return voice ? Insert(std::move(voice)) : 0;
}

bool AudioStart() {
    Service& service = TheService();
    if (!service.open)
        return false;
    DeviceLock lock;
    service.running = true;
    return true;
}

bool AudioStop() {
    Service& service = TheService();
    if (!service.open)
        return false;
    DeviceLock lock;
    service.running = false;
    // Every voice stops and none is rewound, so after a later AudioStart nothing is heard until
    // each voice is played again, from where it stood.
    for (auto& entry : service.voices)
        entry.second->playing = false;
    return true;
}

bool AudioPlayModule(std::uint32_t music) {
    if (!TheService().open)
        return false;
    DeviceLock lock;
    AudioVoice* voice = Find(music, true);
    if (voice == nullptr)
        return false;
    // No rewind happens here: a stopped module resumes where it stood, and one that ended starts
    // from its beginning because the mixer rewound it.
    voice->playing = true;
    return true;
}

bool AudioPlayStream(std::uint32_t stream, int flush, std::uint32_t flags) {
    if (!TheService().open)
        return false;
    DeviceLock lock;
    AudioVoice* voice = Find(stream, false);
    if (voice == nullptr)
        return false;
    if (flush != 0)
        voice->Rewind();
    // The loop flag is replaced on every call, so playing a stream again without AUDIO_STREAM_LOOP
    // ends a loop set earlier.
    voice->loop = (flags & AUDIO_STREAM_LOOP) != 0;
    voice->playing = true;
    return true;
}

bool AudioFreeModule(std::uint32_t music) {
    return Remove(music, true);
}

bool AudioFreeStream(std::uint32_t stream) {
    return Remove(stream, false);
}

void AudioFree() {
    Service& service = TheService();
    if (!service.open)
        return;
    service.device.close(); // the device pulls no more: no lock needed from here on
    // Every handle becomes invalid here, and with rate back at 0 the service can be opened again
    // through AudioOpenService.
    service.voices.clear();
    service.open = false;
    service.running = false;
    service.rate = 0;
}

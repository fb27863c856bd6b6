// The sound output in the browser: the page's audio context, and tracker modules played by
// libopenmpt in an audio worklet (sound.js). The program keeps the handles and the service's
// rules here; the page holds the modules' bytes and plays them. The context may start only
// after a gesture of the player (the start-up dialog's Go!), so the output is open at once but
// heard from then on. Sound files are not part of the site: streams cannot be opened.

#include <cstring>
#include <map>

#include "platform/audio.h"
#include "platform/web/web_backend.h"

namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

struct ModuleRecord {
    bool playing = false;
};

struct Service {
    bool open = false;
    bool running = false;
    std::uint32_t lastHandle = 0;
    std::map<std::uint32_t, ModuleRecord> modules;
};

Service service;

bool HasTag(const unsigned char* bytes, std::size_t size, std::size_t at, const char* tag) {
    const std::size_t length = std::strlen(tag);
    return size >= at + length && std::memcmp(bytes + at, tag, length) == 0;
}

// Whether the bytes start as one of the tracker formats: FastTracker 2, Impulse Tracker,
// Scream Tracker 3 and the ProTracker family (tagged at byte 1080).
bool LooksLikeModule(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return false;
    if (HasTag(bytes, size, 0, "Extended Module: ") || HasTag(bytes, size, 0, "IMPM") ||
        HasTag(bytes, size, 44, "SCRM"))
        return true;
    static const char* const kModTags[] = {"M.K.", "M!K!", "FLT4", "FLT8", "4CHN", "6CHN",
                                           "8CHN", "CD81", "OKTA", "16CH", "32CH"};
    for (const char* tag : kModTags)
        if (HasTag(bytes, size, 1080, tag))
            return true;
    return false;
}

std::uint32_t NewHandle() {
    do {
        ++service.lastHandle;
    } while (service.lastHandle == 0 || service.modules.count(service.lastHandle) != 0);
    return service.lastHandle;
}

} // namespace

bool AudioInit(int device, int frequency, std::uint32_t, WindowHandle) {
    if (service.open || device != AUDIO_DEFAULT_DEVICE || frequency < kLowestRate ||
        frequency > kHighestRate)
        return false;
    if (vrok_sound_open(frequency) <= 0)
        return false;
    service.open = true;
    service.running = false;
    return true;
}

std::uint32_t AudioLoadModule(const void* data, std::size_t size, std::uint32_t flags) {
    if (!service.open || !LooksLikeModule(data, size))
        return 0;
    const std::uint32_t handle = NewHandle();
    service.modules[handle] = ModuleRecord{};
    vrok_sound_load_module(handle, data, static_cast<int>(size),
                           (flags & AUDIO_MUSIC_LOOP) != 0 ? 1 : 0);
    return handle;
}

std::uint32_t AudioCreateFileStream(const char*, std::uint32_t) {
    return 0;
}

bool AudioStart() {
    if (!service.open)
        return false;
    service.running = true;
    vrok_sound_run(1);
    return true;
}

bool AudioStop() {
    if (!service.open)
        return false;
    service.running = false;
    vrok_sound_run(0);
    return true;
}

bool AudioPlayModule(std::uint32_t music) {
    if (!service.open)
        return false;
    auto found = service.modules.find(music);
    if (found == service.modules.end())
        return false;
    if (!found->second.playing) {
        found->second.playing = true;
        vrok_sound_play_module(music);
    }
    return true;
}

bool AudioPlayStream(std::uint32_t, int, std::uint32_t) {
    return false;
}

bool AudioFreeModule(std::uint32_t music) {
    if (!service.open || service.modules.erase(music) == 0)
        return false;
    vrok_sound_free_module(music);
    return true;
}

bool AudioFreeStream(std::uint32_t) {
    return false;
}

void AudioFree() {
    if (!service.open)
        return;
    AudioStop();
    for (const auto& [handle, module] : service.modules)
        vrok_sound_free_module(handle);
    service.modules.clear();
    vrok_sound_close();
    service.open = false;
}

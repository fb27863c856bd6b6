// Plays sound through the SDL backend with SDL's disk audio driver standing in for a sound
// card (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=<file>): first the music for two seconds,
// then a 22,050 Hz file stream (converted to the device's 44,100 Hz) for one. After each, the
// log must show the device, the handle and the start, and the file must hold sound: 32-bit
// float stereo frames, as the device was opened. Run in a directory of its own:
// "soundsystem.log" is written to the current one.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "support/sound_system.h"

namespace {

constexpr int kModule = 1;
constexpr int kStream = 0;

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A mono 16-bit WAV of a 440 Hz tone.
void WriteTone(const char* path, int rate, int frames) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 2 * static_cast<uint32_t>(frames));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * static_cast<uint32_t>(frames));
    for (int i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(16000 * std::sin(i * 2 * std::numbers::pi * 440 / rate))));
}

// Plays `source` for `seconds` and checks the log and the file; 0 when both are right.
int PlayAndCheck(const char* output, TSoundSource source, int kind, int seconds,
                 const char* loadLine) {
    std::remove(output);
    uint32_t handle = 0;
    {
        TSoundSystem sound;
        sound.Init();
        handle = sound.Load(source, kind);
        sound.Play();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        sound.Free();
    }
    const std::string log = ReadAll("soundsystem.log");
    for (const std::string& line :
         {std::string("BASS_Init returned: 1\n"),
          std::string(loadLine) + " returned: " + std::to_string(handle) + "\n",
          std::string("BASS_Start() returned: 1\n")}) {
        if (handle == 0 || log.find(line) == std::string::npos) {
            std::fprintf(stderr, "disk_playback: the log lacks \"%s\":\n%s",
                         line.substr(0, line.size() - 1).c_str(), log.c_str());
            return 1;
        }
    }

    const std::string bytes = ReadAll(output);
    const size_t frames = bytes.size() / (2 * sizeof(float));
    std::vector<float> samples(2 * frames);
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    float loudest = 0.0f;
    size_t sounding = 0;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
        if (std::fabs(s) > 0.001f)
            ++sounding;
    }
    std::printf("disk_playback: %s: %zu frames (%.2f s), loudest %.3f, %zu samples sounding\n",
                loadLine, frames, static_cast<double>(frames) / 44100.0,
                static_cast<double>(loudest), sounding);
    if (frames < static_cast<size_t>(seconds) * 44100 / 2) {
        std::fprintf(stderr, "disk_playback: too little audio was written\n");
        return 1;
    }
    if (loudest < 0.05f || sounding < frames / 2) {
        std::fprintf(stderr, "disk_playback: the written audio is silent\n");
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    const char* output = std::getenv("SDL_DISKAUDIOFILE");
    if (output == nullptr) {
        std::fprintf(stderr, "disk_playback: SDL_DISKAUDIOFILE is not set\n");
        return 1;
    }
    if (PlayAndCheck(output, 148, kModule, 2, "TSoundSystem->Load->BASS_MusicLoad") != 0)
        return 1;
    // Two seconds of tone, so that it still sounds after one.
    WriteTone("tone.wav", 22050, 2 * 22050);
    return PlayAndCheck(output, "tone.wav", kStream, 1,
                        "TSoundSystem->Load->BASS_StreamCreateFile");
}

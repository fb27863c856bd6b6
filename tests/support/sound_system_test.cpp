/*
 * Drives TSoundSystem over the headless audio device. Each test gets a fresh working directory,
 * because the log is written to the current one, plus a fixed log clock and a closed device set to
 * succeed. Tests call Init, Load, Play and Free as a run would. They then read the device through
 * NullGetAudioState, render samples with Loudest to hear whether anything plays, and compare the
 * log line by line. A later Load replaces what an earlier one loaded, and Play follows the kind
 * last loaded.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/null/null_audio.h"
#include "support/sound_system.h"

namespace {

namespace fs = std::filesystem;

// Kinds for Load's second argument: 1 loads a module from a source number, 0 a stream from a file
// path.
constexpr int32_t kModule = 1;
constexpr int32_t kStream = 0;
// The source number the module tests load; the stream test shows it is not taken as a file.
constexpr int32_t kMusic = 148;

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A 16-bit mono WAV of a 440 Hz tone: a tiny sound file for the stream path.
void WriteTone(const fs::path& path, int rate, int frames) {
    std::ofstream out(path, std::ios::binary);
    // Writes the integer's bytes as they lie in memory; this matches WAV's little-endian fields on
    // a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data header, plus 2 bytes per 16-bit mono frame. For example, 22050
    // frames give 44136.
    u32(36 + 2 * static_cast<uint32_t>(frames));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    // The byte rate is rate times 2 for one 16-bit channel; the block align that follows is 2
    // bytes per frame.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * static_cast<uint32_t>(frames));
    for (int i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(12000 * std::sin(i * 2 * std::numbers::pi * 440 / rate))));
}

// The loudest sample of `frames` frames pulled from the headless device.
float Loudest(int frames) {
    // Two floats per frame, as the rendered output is interleaved stereo: 4096 frames fill 8192
    // samples.
    std::vector<float> samples(2 * static_cast<size_t>(frames));
    NullAudioRender(samples.data(), frames);
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    return loudest;
}

// Every test runs in a fresh directory ("soundsystem.log" is written to the current one)
// with a fixed clock and a closed, working sound device.
class SoundSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vrok-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        previous = fs::current_path();
        fs::current_path(dir);
        std::tm time{};
        time.tm_year = 2026 - 1900;
        // tm_mon 2 is March, which gives the 5/03/2026 in the log's date lines.
        time.tm_mon = 2;
        time.tm_mday = 5;
        time.tm_hour = 9;
        time.tm_min = 7;
        SetLogClock([time] { return time; });
        // Frees whatever an earlier test left, so Init starts from a closed device even when a
        // test failed midway.
        AudioFree();
        NullFailAudioInit(false);
    }
    void TearDown() override {
        AudioFree();
        NullFailAudioInit(false);
        SetLogClock(nullptr);
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    // Reads through the directory's full path, so it still finds the log whatever the current
    // directory is.
    std::vector<std::string> Log() const { return Lines(dir / "soundsystem.log"); }

    fs::path dir;
    fs::path previous;
};

TEST_F(SoundSystemTest, ANormalRunLogsInitLoadAndStart) {
    uint32_t music = 0;
    {
        TSoundSystem sound;
        // Before Init the system holds the default frequency and no module or stream handle.
        EXPECT_EQ(sound.frequency, 44100);
        EXPECT_EQ(sound.music, 0u);
        EXPECT_EQ(sound.stream, 0u);
        sound.Init();
        music = sound.Load(kMusic, kModule);
        EXPECT_NE(music, 0u);
        EXPECT_EQ(sound.music, music);

        // Loaded and the output started, but the module waits for Play.
        NullAudioState state = NullGetAudioState();
        EXPECT_TRUE(state.open);
        EXPECT_TRUE(state.running);
        EXPECT_EQ(state.frequency, 44100);
        EXPECT_EQ(state.modules, 1);
        EXPECT_EQ(state.playing, 0);
        // A full second of output stays silent: a loaded module makes no sound until Play.
        EXPECT_EQ(Loudest(44100), 0.0f);

        sound.Play();
        EXPECT_EQ(NullGetAudioState().playing, 1);
        EXPECT_GT(Loudest(2 * 44100), 0.05f);

        sound.Free();
        EXPECT_FALSE(NullGetAudioState().open);
    } // the destructor frees once more: the service answers without effect
    // Handles are logged as signed 32-bit numbers, so a handle with the top bit set shows as
    // negative; the expected text converts the same way.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "---------- TALPOR LOG: soundsystem.log ---------",
                         "[09:07] Starting Log Session at 5/03/2026",
                         "[09:07] TSoundSystem->Init->BASS_Init returned: 1",
                         "[09:07] TSoundSystem->Load->BASS_MusicLoad returned: " +
                             std::to_string(static_cast<int32_t>(music)),
                         "[09:07] BASS_Start() returned: 1",
                         "[09:07] End Log Session at 5/03/2026",
                     }));
}

TEST_F(SoundSystemTest, WithoutADeviceTheRunGoesOnSilently) {
    // With the device made to fail, every call still runs and logs its attempt, each result is 0,
    // and the output stays silent.
    NullFailAudioInit(true);
    {
        TSoundSystem sound;
        sound.Init();
        EXPECT_EQ(sound.Load(kMusic, kModule), 0u);
        sound.Play();
        EXPECT_EQ(Loudest(4096), 0.0f);
        sound.Free();
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "---------- TALPOR LOG: soundsystem.log ---------",
                         "[09:07] Starting Log Session at 5/03/2026",
                         "[09:07] TSoundSystem->Init->BASS_Init returned: 0",
                         "[09:07] TSoundSystem->Load->BASS_MusicLoad returned: 0",
                         "[09:07] BASS_Start() returned: 0",
                         "[09:07] End Log Session at 5/03/2026",
                     }));
}

TEST_F(SoundSystemTest, ASecondLoadFreesTheFirst) {
    TSoundSystem sound;
    sound.Init();
    const uint32_t first = sound.Load(kMusic, kModule);
    sound.Play();
    const uint32_t second = sound.Load(kMusic, kModule);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    const NullAudioState state = NullGetAudioState();
    EXPECT_EQ(state.modules, 1);
    EXPECT_EQ(state.playing, 0); // the output was stopped, the new module not yet played
    EXPECT_TRUE(state.running);  // and started again
    // The first handle is no longer valid: the audio layer refuses to play it.
    EXPECT_FALSE(AudioPlayModule(first));
    const std::vector<std::string> log = Log();
    // Seven lines: header, start, Init, first Load, its start, second Load, its start. Play and
    // the freeing of the first module add no line.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[5], "[09:07] TSoundSystem->Load->BASS_MusicLoad returned: " +
                          std::to_string(static_cast<int32_t>(second)));
    EXPECT_EQ(log[6], "[09:07] BASS_Start() returned: 1");
}

TEST_F(SoundSystemTest, StreamsComeFromFilesNeverFromTheResources) {
    WriteTone(dir / "tone.wav", 22050, 22050);
    TSoundSystem sound;
    sound.Init();
    // Another kind takes the source as a path: a resource number is no file.
    EXPECT_EQ(sound.Load(kMusic, kStream), 0u);
    EXPECT_EQ(sound.music, 0u);
    // The failed stream load leaves the music handle empty and loads no module.
    EXPECT_EQ(NullGetAudioState().modules, 0);

    const uint32_t stream = sound.Load("tone.wav", kStream);
    EXPECT_NE(stream, 0u);
    EXPECT_EQ(sound.stream, stream);
    EXPECT_EQ(NullGetAudioState().streams, 1);
    EXPECT_EQ(NullGetAudioState().modules, 0);
    sound.Play();
    // 4410 frames are a tenth of a second at the device's 44100 Hz, well inside the one-second
    // tone.
    EXPECT_GT(Loudest(4410), 0.3f);

    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3], "[09:07] TSoundSystem->Load->BASS_StreamCreateFile returned: 0");
    EXPECT_EQ(log[5], "[09:07] TSoundSystem->Load->BASS_StreamCreateFile returned: " +
                          std::to_string(static_cast<int32_t>(stream)));
}

TEST_F(SoundSystemTest, ModuleThenStreamFreesTheModule) {
    // At 44100 Hz, 4410 frames make a 0.1 s tone; the 441 frames rendered below fall inside it.
    WriteTone(dir / "tone.wav", 44100, 4410);
    TSoundSystem sound;
    sound.Init();
    const uint32_t music = sound.Load(kMusic, kModule);
    const uint32_t stream = sound.Load("tone.wav", kStream);
    ASSERT_NE(music, 0u);
    ASSERT_NE(stream, 0u);
    // Loading a stream after a module frees the module, so only the stream is left.
    EXPECT_EQ(NullGetAudioState().modules, 0);
    EXPECT_EQ(NullGetAudioState().streams, 1);
    // Play follows the kind of the last Load.
    sound.Play();
    EXPECT_EQ(NullGetAudioState().playing, 1);
    EXPECT_GT(Loudest(441), 0.3f);
}

} // namespace

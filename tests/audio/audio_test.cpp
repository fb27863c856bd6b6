// The sound service on the headless backend: real decoders, the mix pulled by hand.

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
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Each call looks the resource up again, and the tests pair .data from one call with .size from
// another, so the lookup must answer the same block every time.
ResourceBytes Music() {
    return FindResourceBytes(148, RT_RCDATA);
}

// Pulls `seconds` of the mix and answers the loudest sample of each second.
std::vector<float> LoudestPerSecond(double seconds) {
    // Answers one peak per started second, so 2.5 seconds renders 44100, 44100 and then 22050
    // frames and answers three entries, the last covering only the half second.
    std::vector<float> loudest;
    // Sized for one full second of interleaved stereo, which is the most any pass renders.
    std::vector<float> samples(2 * kRate);
    for (double done = 0; done < seconds; done += 1.0) {
        // This is the remaining time capped at one second, in frames: with 0.5 seconds left it is
        // 0.5 * 44100 = 22050.
        const int frames = static_cast<int>(std::min(1.0, seconds - done) * kRate);
        NullAudioRender(samples.data(), frames);
        float peak = 0.0f;
        // Only the 2 * frames samples this pass rendered are scanned, because the rest of the
        // buffer still holds the previous pass.
        for (int i = 0; i < 2 * frames; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        loudest.push_back(peak);
    }
    return loudest;
}

// Answers 0.0 only when every rendered sample was exactly zero, which the tests take to mean
// silence.
float Loudest(double seconds) {
    float peak = 0.0f;
    for (float p : LoudestPerSecond(seconds))
        peak = std::max(peak, p);
    return peak;
}

// A 16-bit WAV of a 440 Hz tone at `rate`, `channels` channels.
void WriteTone(const fs::path& path, int rate, int channels, int frames) {
    // Writes a 44-byte PCM header followed by interleaved 16-bit samples.
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The data size in bytes is two bytes per sample times channels times frames: at 22050 Hz mono
    // with 11025 frames it is 22050.
    const uint32_t bytes = 2u * static_cast<uint32_t>(channels * frames);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
    // data.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is uncompressed PCM.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Byte rate and block align both follow from 2 bytes per sample: 48000 Hz stereo gives 192000
    // bytes a second and 4 bytes a frame.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Every channel of a frame gets the same sample, so stereo files are as balanced as mono ones,
    // and the peak of 16000 is about 0.49 of full scale.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            u16(static_cast<uint16_t>(
                static_cast<int16_t>(16000 * std::sin(i * 2 * std::numbers::pi * 440 / rate))));
}

// Each test starts with no device open, init failure disarmed and a fresh temporary directory for
// the WAV files it writes.
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        // A device left open would make the test's own AudioInit fail, since a second init is
        // refused.
        AudioFree();
        NullFailAudioInit(false);
        std::string pattern = (fs::temp_directory_path() / "vrok-audio-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the string ends up holding the directory's real
        // name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        AudioFree();
        NullFailAudioInit(false);
        fs::remove_all(dir);
    }
    fs::path dir;
};

// The loop covers two cases: the service was never initialised, and init was attempted and failed;
// in both, loading answers handle 0 and every other call answers false.
TEST_F(AudioTest, EveryCallFailsQuietlyWithoutADevice) {
    WriteTone(dir / "tone.wav", kRate, 1, 100);
    const std::string tone = (dir / "tone.wav").string();
    for (bool failedInit : {false, true}) {
        if (failedInit) {
            NullFailAudioInit(true);
            EXPECT_FALSE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
        }
        EXPECT_EQ(AudioLoadModule(Music().data, Music().size, AUDIO_MUSIC_LOOP), 0u);
        EXPECT_EQ(AudioCreateFileStream(tone.c_str(), 0), 0u);
        EXPECT_FALSE(AudioStart());
        EXPECT_FALSE(AudioStop());
        // Handle 1 was never handed out, so these calls can only fail.
        EXPECT_FALSE(AudioPlayModule(1));
        EXPECT_FALSE(AudioPlayStream(1, 1, 0));
        EXPECT_FALSE(AudioFreeModule(1));
        EXPECT_FALSE(AudioFreeStream(1));
        AudioFree();
        EXPECT_FALSE(NullGetAudioState().open);
    }
}

// Init refuses any device but the default and a zero rate, and refuses a second open without
// touching the first one's rate; freeing twice is harmless and a later init may choose a new rate.
TEST_F(AudioTest, TheDeviceOpensOnceAtAPlausibleRate) {
    EXPECT_FALSE(AudioInit(0, kRate, 0, nullptr)); // only the default device exists
    EXPECT_FALSE(AudioInit(AUDIO_DEFAULT_DEVICE, 0, 0, nullptr));
    EXPECT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    EXPECT_FALSE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    EXPECT_EQ(NullGetAudioState().frequency, kRate);
    AudioFree();
    AudioFree();
    EXPECT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, 22050, 0, nullptr));
    EXPECT_EQ(NullGetAudioState().frequency, 22050);
}

TEST_F(AudioTest, TheMusicPlaysOnlyWhenStartedAndPlaying) {
    ASSERT_NE(Music().data, nullptr);
    ASSERT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    const uint32_t music = AudioLoadModule(Music().data, Music().size, AUDIO_MUSIC_LOOP);
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(AudioPlayModule(music));
    // Silence has to be exact here: the module is playing, but the output has not been started.
    EXPECT_EQ(Loudest(0.5), 0.0f); // output not started
    EXPECT_TRUE(AudioStart());
    EXPECT_GT(Loudest(2.0), 0.05f);
    EXPECT_TRUE(AudioStop());
    EXPECT_EQ(Loudest(0.5), 0.0f);
    // Stop halts the modules as well, so starting the output again stays silent until the module
    // is played once more.
    EXPECT_TRUE(AudioStart()); // the output runs again, but Stop stopped the module too
    EXPECT_EQ(Loudest(0.5), 0.0f);
    EXPECT_TRUE(AudioPlayModule(music));
    EXPECT_GT(Loudest(1.0), 0.05f);
    EXPECT_TRUE(AudioFreeModule(music));
    // After a free the handle is dead: freeing or playing it fails, and nothing sounds.
    EXPECT_FALSE(AudioFreeModule(music));
    EXPECT_FALSE(AudioPlayModule(music));
    EXPECT_EQ(Loudest(0.5), 0.0f);
}

TEST_F(AudioTest, TheLoopFlagRepeatsTheOrderList) {
    ASSERT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    ASSERT_TRUE(AudioStart());
    for (bool loop : {true, false}) {
        const uint32_t music =
            AudioLoadModule(Music().data, Music().size, loop ? AUDIO_MUSIC_LOOP : 0);
        ASSERT_NE(music, 0u);
        const double seconds = NullAudioModuleSeconds(music);
        // The pass must outlast ten seconds so that the per-second checks cover a real stretch of
        // music.
        ASSERT_GT(seconds, 10.0);
        ASSERT_TRUE(AudioPlayModule(music));
        // The whole pass, then three seconds more.
        const std::vector<float> loudest = LoudestPerSecond(std::ceil(seconds) + 3);
        // Checks every whole second before the last partial one: for a 12.4-second pass, s runs
        // from 0 to 10.
        for (size_t s = 0; s + 1 < static_cast<size_t>(seconds); ++s)
            ASSERT_GT(loudest[s], 0.01f) << "second " << s << (loop ? " looping" : "");
        // This is the second-to-last rendered second: for 12.4 seconds, 16 entries are rendered
        // and index 14 covers 14 to 15 s, past the end of a single pass.
        const size_t after = loudest.size() - 2;
        if (loop) {
            EXPECT_GT(loudest[after], 0.01f) << "the module did not start again";
            EXPECT_EQ(NullGetAudioState().playing, 1);
        } else {
            EXPECT_EQ(loudest[after], 0.0f) << "the module did not end";
            EXPECT_EQ(NullGetAudioState().playing, 0);
        }
        EXPECT_TRUE(AudioFreeModule(music));
    }
}

TEST_F(AudioTest, BytesThatAreNoModuleGiveNoHandle) {
    ASSERT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    // 4096 bytes of one repeated value stand for data that is no module.
    const std::vector<unsigned char> noise(4096, 0x5A);
    EXPECT_EQ(AudioLoadModule(noise.data(), noise.size(), AUDIO_MUSIC_LOOP), 0u);
    EXPECT_EQ(AudioLoadModule(nullptr, 100, 0), 0u);
    EXPECT_EQ(AudioLoadModule(Music().data, 0, 0), 0u);
    // A module cut short may load or not, but is read no further than it goes.
    for (size_t size : {size_t{17}, size_t{60}, size_t{336}, Music().size / 2}) {
        std::vector<unsigned char> cut(Music().data, Music().data + size);
        const uint32_t music = AudioLoadModule(cut.data(), cut.size(), AUDIO_MUSIC_LOOP);
        // Whatever loads is played for half a second to read it through, then freed; the Start
        // result is ignored because the output may already be running from an earlier size.
        if (music != 0) {
            AudioStart();
            AudioPlayModule(music);
            Loudest(0.5);
            EXPECT_TRUE(AudioFreeModule(music));
        }
    }
    // No module may remain: each loaded cut was freed, and a failed load must leave nothing
    // behind.
    EXPECT_EQ(NullGetAudioState().modules, 0);
}

TEST_F(AudioTest, StreamsAreConvertedToTheOutputRateAndEnd) {
    ASSERT_TRUE(AudioInit(AUDIO_DEFAULT_DEVICE, kRate, 0, nullptr));
    ASSERT_TRUE(AudioStart());
    struct Case {
        int rate, channels;
    };
    for (const Case& c : {Case{22050, 1}, Case{44100, 2}, Case{48000, 2}}) {
        // Half a second of tone at the file's rate is half a second at the output's.
        const fs::path path = dir / ("tone" + std::to_string(c.rate) + ".wav");
        // c.rate / 2 frames is half a second at the file's own rate, so after conversion the sound
        // should end near frame 22050 of the output.
        WriteTone(path, c.rate, c.channels, c.rate / 2);
        const uint32_t stream = AudioCreateFileStream(path.string().c_str(), 0);
        ASSERT_NE(stream, 0u) << c.rate;
        EXPECT_FALSE(AudioPlayModule(stream)); // a stream is no module
        ASSERT_TRUE(AudioPlayStream(stream, 1, 0));
        std::vector<float> samples(2 * kRate);
        NullAudioRender(samples.data(), kRate);
        // Scans for the last output frame with sound on either side; -1 means the stream never
        // sounded.
        int lastSound = -1;
        for (int i = 0; i < kRate; ++i)
            if (samples[2 * i] != 0.0f || samples[2 * i + 1] != 0.0f)
                lastSound = i;
        // Allows 50 frames of slack around 22050 for the converter's edges.
        EXPECT_NEAR(lastSound, kRate / 2, 50) << c.rate;
        // Frame 1000 lies well inside the tone; both sides must match, and WriteTone makes them
        // match for stereo files too.
        EXPECT_NEAR(samples[2 * 1000], samples[2 * 1000 + 1], 1e-6) << "mono fills both sides";
        EXPECT_EQ(NullGetAudioState().playing, 0) << "the stream ended";

        // Flushed it starts again; looping it does not end.
        ASSERT_TRUE(AudioPlayStream(stream, 1, AUDIO_STREAM_LOOP));
        EXPECT_GT(Loudest(2.0), 0.3f);
        EXPECT_EQ(NullGetAudioState().playing, 1);
        // A stream handle is refused by module calls and freed only as a stream.
        EXPECT_FALSE(AudioFreeModule(stream));
        EXPECT_TRUE(AudioFreeStream(stream));
    }
    // A missing file, a file that is no sound and a null path all give handle 0.
    EXPECT_EQ(AudioCreateFileStream((dir / "missing.wav").string().c_str(), 0), 0u);
    std::ofstream(dir / "not-sound.wav") << "plain text, no sound at all";
    EXPECT_EQ(AudioCreateFileStream((dir / "not-sound.wav").string().c_str(), 0), 0u);
    EXPECT_EQ(AudioCreateFileStream(nullptr, 0), 0u);
}

} // namespace

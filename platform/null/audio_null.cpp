// The headless sound output: the shared decoders and mixer behind a device that exists only
// in memory. Nothing pulls its frames but NullAudioRender, on the caller's own thread, so the
// lock has nothing to guard.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/common/audio_mixer.h"
#include "platform/null/null_audio.h"

namespace {

bool failInit = false;

// Linear interpolation between neighbouring source frames: plain, deterministic, and good
// enough for a device nobody listens to.
class LinearConverter final : public AudioRateConverter {
  public:
    LinearConverter(int sourceRate, int outputRate)
        : step_(static_cast<double>(sourceRate) / static_cast<double>(outputRate)) {}

    bool Put(const float* samples, int frames) override {
        input_.insert(input_.end(), samples, samples + 2 * frames);
        return true;
    }

    void Flush() override { flushed_ = true; }

    int Get(float* samples, int frames) override {
        const std::size_t held = input_.size() / 2;
        int given = 0;
        while (given < frames) {
            const std::size_t i = static_cast<std::size_t>(position_);
            const double fraction = position_ - static_cast<double>(i);
            if (i + 1 < held) {
                for (int c = 0; c < 2; ++c) {
                    const float a = input_[2 * i + c];
                    const float b = input_[2 * i + 2 + c];
                    samples[2 * given + c] = static_cast<float>(a + (b - a) * fraction);
                }
            } else if (flushed_ && i < held) {
                // The last frame has no neighbour to lean towards.
                samples[2 * given] = input_[2 * i];
                samples[2 * given + 1] = input_[2 * i + 1];
            } else {
                break;
            }
            ++given;
            position_ += step_;
        }
        // Drop the frames the position has passed.
        const std::size_t passed = std::min(static_cast<std::size_t>(position_), held);
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(2 * passed));
        position_ -= static_cast<double>(passed);
        return given;
    }

    void Clear() override {
        input_.clear();
        position_ = 0.0;
        flushed_ = false;
    }

  private:
    double step_;           // source frames per output frame
    double position_ = 0.0; // the next output frame's place among the held source frames
    std::vector<float> input_;
    bool flushed_ = false;
};

int OpenDevice(int frequency) {
    return failInit ? 0 : frequency;
}
void CloseDevice() {}
void LockDevice() {}
void UnlockDevice() {}
std::unique_ptr<AudioRateConverter> MakeConverter(int sourceRate, int outputRate) {
    return std::make_unique<LinearConverter>(sourceRate, outputRate);
}

const AudioDevice kNullDevice = {OpenDevice, CloseDevice, LockDevice, UnlockDevice, MakeConverter};

} // namespace

bool AudioInit(int device, int frequency, std::uint32_t /*flags*/, WindowHandle /*window*/) {
    return AudioOpenService(kNullDevice, device, frequency);
}

void NullFailAudioInit(bool fail) {
    failInit = fail;
}

void NullAudioRender(float* samples, int frames) {
    if (AudioQueryService().open) {
        AudioMixFrames(samples, frames);
    } else {
        for (int i = 0; i < 2 * frames; ++i)
            samples[i] = 0.0f;
    }
}

NullAudioState NullGetAudioState() {
    const AudioServiceState state = AudioQueryService();
    return {state.open,    state.running, state.frequency,
            state.modules, state.streams, state.playing};
}

double NullAudioModuleSeconds(std::uint32_t music) {
    return AudioModuleSeconds(music);
}

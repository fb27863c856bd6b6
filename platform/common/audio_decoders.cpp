#include "platform/common/audio_decoders.h"

#include <algorithm>
#include <vector>

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

namespace {

class ModuleVoice final : public AudioVoice {
  public:
    ModuleVoice(openmpt_module* module, int rate) : module_(module), rate_(rate) {
        isModule = true;
    }
    ~ModuleVoice() override { openmpt_module_destroy(module_); }
    ModuleVoice(const ModuleVoice&) = delete;
    ModuleVoice& operator=(const ModuleVoice&) = delete;

    int Render(float* samples, int frames) override {
        int given = 0;
        while (given < frames) {
            // 0 frames means the end of the song; a repeating module never reaches it.
            const std::size_t got = openmpt_module_read_interleaved_float_stereo(
                module_, rate_, static_cast<std::size_t>(frames - given), samples + 2 * given);
            if (got == 0)
                break;
            given += static_cast<int>(got);
        }
        return given;
    }

    void Rewind() override { openmpt_module_set_position_seconds(module_, 0.0); }

    double Seconds() override { return openmpt_module_get_duration_seconds(module_); }

  private:
    openmpt_module* module_;
    int rate_;
};

class StreamVoice final : public AudioVoice {
  public:
    StreamVoice(SNDFILE* file, const SF_INFO& info, std::unique_ptr<AudioRateConverter> converter)
        : file_(file), info_(info), converter_(std::move(converter)),
          decoded_(static_cast<std::size_t>(kChunkFrames) *
                   static_cast<std::size_t>(info.channels)),
          stereo_(2 * kChunkFrames) {}
    ~StreamVoice() override { sf_close(file_); }
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    int Render(float* samples, int frames) override {
        int given = 0;
        while (given < frames) {
            if (converter_) {
                given += converter_->Get(samples + 2 * given, frames - given);
                if (given == frames || drained_)
                    break;
                const int got = Decode(stereo_.data(), kChunkFrames);
                if (got > 0) {
                    if (!converter_->Put(stereo_.data(), got))
                        break;
                } else if (!AtEnd()) {
                    // Looped back to the beginning: decode on.
                } else {
                    // The converter still holds the last few frames: release them, then end.
                    converter_->Flush();
                    drained_ = true;
                    given += converter_->Get(samples + 2 * given, frames - given);
                    break;
                }
            } else {
                const int got = Decode(samples + 2 * given, std::min(kChunkFrames, frames - given));
                if (got > 0)
                    given += got;
                else if (AtEnd())
                    break;
            }
        }
        return given;
    }

    void Rewind() override {
        sf_seek(file_, 0, SEEK_SET);
        if (converter_)
            converter_->Clear();
        drained_ = false;
        decodedSinceRewind_ = false;
    }

    double Seconds() override {
        return static_cast<double>(info_.frames) / static_cast<double>(info_.samplerate);
    }

  private:
    static constexpr int kChunkFrames = 1024;

    // Up to `frames` frames of the file as stereo: mono is doubled, more than two channels
    // keep the first two (front left and right).
    int Decode(float* out, int frames) {
        const sf_count_t got = sf_readf_float(file_, decoded_.data(), frames);
        const int channels = info_.channels;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = decoded_.data() + i * channels;
            out[2 * i] = frame[0];
            out[2 * i + 1] = channels > 1 ? frame[1] : frame[0];
        }
        if (got > 0)
            decodedSinceRewind_ = true;
        return static_cast<int>(got);
    }

    // At the end of the file: a looping stream goes back to the beginning and answers false,
    // unless it just did so and found nothing to decode (an empty file never loops).
    bool AtEnd() {
        if (!loop || !decodedSinceRewind_)
            return true;
        sf_seek(file_, 0, SEEK_SET);
        decodedSinceRewind_ = false;
        return false;
    }

    SNDFILE* file_;
    SF_INFO info_;
    std::unique_ptr<AudioRateConverter> converter_;
    std::vector<float> decoded_; // one chunk in the file's own channel layout
    std::vector<float> stereo_;  // one chunk as stereo, on its way into the converter
    bool drained_ = false;
    bool decodedSinceRewind_ = false;
};

} // namespace

std::unique_ptr<AudioVoice> LoadModuleVoice(const void* data, std::size_t size, bool repeat,
                                            int outputRate) {
    if (data == nullptr || size == 0)
        return nullptr;
    // Silent: a bad module is the caller's result to report, not ours to print.
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr)
        return nullptr;
    openmpt_module_set_repeat_count(module, repeat ? -1 : 0);
    return std::make_unique<ModuleVoice>(module, outputRate);
}

std::unique_ptr<AudioVoice> OpenStreamVoice(const char* path, const AudioDevice& device,
                                            int outputRate) {
    if (path == nullptr)
        return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr)
        return nullptr;
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        return nullptr;
    }
    std::unique_ptr<AudioRateConverter> converter;
    if (info.samplerate != outputRate) {
        converter = device.makeConverter(info.samplerate, outputRate);
        if (!converter) {
            sf_close(file);
            return nullptr;
        }
    }
    return std::make_unique<StreamVoice>(file, info, std::move(converter));
}

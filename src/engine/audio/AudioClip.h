#pragma once
// A decoded sound: interleaved float samples in [-1, 1], frame after frame. What audio
// sources play and the mixer resamples to its own rate.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/Asset.h"

namespace engine {

class AudioClip final : public Asset {
public:
    AudioClip(std::string name, int32_t channels, int32_t frequency, std::vector<float> samples);
    const char* typeName() const override { return "AudioClip"; }

    int32_t channels() const { return channels_; }
    int32_t frequency() const { return frequency_; }
    // Frames (one sample per channel each).
    int64_t samples() const { return frames_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0; }
    const std::vector<float>& data() const { return data_; }

private:
    void releaseContent() override { std::vector<float>().swap(data_); }

    int32_t channels_;
    int32_t frequency_;
    int64_t frames_;
    std::vector<float> data_;
};

}  // namespace engine

/*
 * Checks a sound's shape on construction and derives its frame count: 96000 samples over 2
 * channels give 48000 frames.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int32_t channels, int32_t frequency, std::vector<float> samples)
    : Asset(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    // The channel test comes first, so the remainder never divides by zero.
    if (channels_ <= 0 || frequency_ <= 0 || data_.size() % static_cast<size_t>(channels_) != 0)
        throw std::invalid_argument("AudioClip: the samples do not match the channels");
    frames_ = static_cast<int64_t>(data_.size() / static_cast<size_t>(channels_));
}

}  // namespace engine

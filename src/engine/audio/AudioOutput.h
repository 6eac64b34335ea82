#pragma once
// Where the mix goes. The mixer hands each rendered block, interleaved stereo float at
// Audio::kOutputRate, to the output on the main thread; an output that feeds another thread
// (the sound device) queues it without waiting.
#include <string>

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void write(const float* interleaved, int frames) = 0;
    virtual std::string describe() const = 0;
};

}  // namespace engine

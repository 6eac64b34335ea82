#pragma once
// The mix played on the sound device through SDL2. The main thread queues each block in a
// lock-free ring (half a second); SDL's callback copies out of it, never waiting, never
// allocating, and plays silence when the game falls behind.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/SampleRing.h"

namespace engine {

class DeviceOutput final : public AudioOutput {
public:
    // Null, with `error` filled, when there is no device to open.
    static std::unique_ptr<DeviceOutput> open(std::string& error);
    ~DeviceOutput() override;

    void write(const float* interleaved, int frames) override;
    std::string describe() const override { return "the sound device " + name_; }

private:
    DeviceOutput() : ring_(48000) {}
    static void callback(void* self, unsigned char* stream, int bytes);

    SampleRing ring_;
    unsigned device_ = 0;
    std::string name_;
};

}  // namespace engine

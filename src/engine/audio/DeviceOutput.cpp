/*
 * Plays the mix through an SDL device. write() pushes blocks into the ring on the main thread, and
 * SDL's audio thread pops them in callback(), so the ring is all the two sides share.
 */
#include "engine/audio/DeviceOutput.h"

#include <SDL.h>

#include "engine/audio/Audio.h"

namespace engine {

std::unique_ptr<DeviceOutput> DeviceOutput::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<DeviceOutput> output(new DeviceOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = Audio::kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &DeviceOutput::callback;
    // The callback gets this raw pointer, so the object is made before the device opens and must
    // outlive it.
    wanted.userdata = output.get();
    SDL_AudioSpec got{};
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (output->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    output->name_ = driver ? driver : "default";
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

DeviceOutput::~DeviceOutput() {
    // Closing the device ends the callbacks before the ring is destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceOutput::write(const float* interleaved, int frames) {
    ring_.push(interleaved, static_cast<size_t>(frames) * 2);
}

void DeviceOutput::callback(void* self, unsigned char* stream, int bytes) {
    // SDL counts bytes: 8192 are 2048 floats, or 1024 stereo frames.
    static_cast<DeviceOutput*>(self)->ring_.pop(reinterpret_cast<float*>(stream),
                                                static_cast<size_t>(bytes) / sizeof(float));
}

}  // namespace engine

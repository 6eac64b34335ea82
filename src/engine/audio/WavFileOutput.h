#pragma once
// The mix written to a WAV file exactly as rendered: 32-bit float, 48 kHz stereo (libsndfile).
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class WavFileOutput final : public AudioOutput {
public:
    // Null, with `error` filled, when the file cannot be created.
    static std::unique_ptr<WavFileOutput> create(const std::string& path, std::string& error);
    ~WavFileOutput() override;

    void write(const float* interleaved, int frames) override;
    std::string describe() const override { return "the file " + path_; }

private:
    WavFileOutput(std::string path, void* file) : path_(std::move(path)), file_(file) {}

    std::string path_;
    void* file_;  // SNDFILE
    bool failed_ = false;  // reported once; the rest of the run is not written
};

}  // namespace engine

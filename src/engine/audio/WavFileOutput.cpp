/*
 * Writes each mixed block to a float WAV file through libsndfile. create() opens the file, the
 * object owns the handle, and the destructor closes it, which completes the file.
 */
#include "engine/audio/WavFileOutput.h"

#include <sndfile.h>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"

namespace engine {

std::unique_ptr<WavFileOutput> WavFileOutput::create(const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = Audio::kOutputRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        // No handle exists after a failed open, so null asks for the library's last error.
        error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    return std::unique_ptr<WavFileOutput>(new WavFileOutput(path, file));
}

WavFileOutput::~WavFileOutput() { sf_close(static_cast<SNDFILE*>(file_)); }

void WavFileOutput::write(const float* interleaved, int frames) {
    if (failed_) return;
    if (sf_writef_float(static_cast<SNDFILE*>(file_), interleaved, frames) == frames) return;
    // Set before logging; later blocks return early.
    failed_ = true;
    Log::error("audio output: writing " + path_ + " failed: " + sf_strerror(static_cast<SNDFILE*>(file_)));
}

}  // namespace engine

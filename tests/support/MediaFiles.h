#pragma once
// Media made in memory for tests: PNG images (libspng) and sounds (libsndfile), so no
// binary fixture is needed.
#include <cstdint>
#include <string>
#include <vector>

namespace media_files {

// A PNG of `width` x `height` RGBA pixels, each (x, y, 0x40, 0xff).
std::string png(uint32_t width, uint32_t height);
// "wav" (16-bit PCM), "wavf" (32-bit float), "flac" or "ogg" bytes of interleaved samples.
std::string sound(const std::string& format, int channels, int frequency, const std::vector<float>& samples);
// `frames` frames of a constant `value` on every channel.
std::string constantWav(int channels, int frequency, int64_t frames, float value);

}  // namespace media_files

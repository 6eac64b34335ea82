/*
 * Decodes a sound held in memory into interleaved float samples through libsndfile. The library
 * pulls bytes through the memory callbacks, which share one MemoryFile as their cursor.
 * decodeSound() checks the channels, frequency and length from the header before it allocates
 * samples, then reads, trims and clamps them.
 */
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/media/MediaDecoders.h"

namespace engine::media {
namespace {

// libsndfile reads through these callbacks from the bytes in memory.
struct MemoryFile {
    // Borrowed, so the caller's bytes must outlive the open sound.
    std::string_view bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? memoryLength(user) : 0;
    sf_count_t to = base + offset;
    // A refused seek leaves the position alone, which keeps it within 0 and the length. In 100
    // bytes, -10 from the end goes to 90 and +1 from the end is refused.
    if (to < 0 || to > memoryLength(user)) return -1;
    return file.at = to;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    sf_count_t left = memoryLength(user) - file.at;
    // A read never passes the end: at 90 of 100 bytes, asking for 50 gives 10, and at the end
    // gives 0.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    std::memcpy(out, file.bytes.data() + file.at, static_cast<size_t>(n));
    file.at += n;
    return n;
}

// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

struct SoundFile {
    SNDFILE* file = nullptr;
    ~SoundFile() {
        if (file) sf_close(file);
    }
};

Decoded<AudioClip> refused(const std::string& name, const std::string& why) {
    return {nullptr, fmt::format("{}: not a sound file: {}", name, why)};
}

}  // namespace

Decoded<AudioClip> decodeSound(std::string_view bytes, const std::string& name) {
    if (bytes.size() > kMaxSoundFileBytes)
        return refused(name, fmt::format("{} bytes, more than the limit of {}", bytes.size(), kMaxSoundFileBytes));
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    // Declared after memory and io, so it is closed while both still exist.
    SoundFile sound;
    sound.file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    // There is no handle to ask after a failed open, so the null handle fetches the library's last
    // open error.
    if (!sound.file) return refused(name, sf_strerror(nullptr));
    if (info.channels <= 0 || info.channels > kMaxSoundChannels)
        return refused(name, fmt::format("{} channels (at most {})", info.channels, kMaxSoundChannels));
    if (info.samplerate < kMinSoundFrequency || info.samplerate > kMaxSoundFrequency)
        return refused(name, fmt::format("a frequency of {} Hz (from {} to {})", info.samplerate, kMinSoundFrequency,
                                         kMaxSoundFrequency));
    // Divides the limit instead of multiplying the frame count, which could overflow. Stereo
    // allows 57600000 / 2 = 28800000 frames.
    if (info.frames < 0 || info.frames > kMaxSoundSamples / info.channels)
        return refused(name, fmt::format("{} frames, more than the limit of {}", info.frames,
                                         kMaxSoundSamples / info.channels));
    sf_command(sound.file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t read = info.frames > 0 ? sf_readf_float(sound.file, samples.data(), info.frames) : 0;
    if (read < info.frames) {
        // A short read is a refusal only when the library reports an error; otherwise the unread
        // tail is cut off.
        if (sf_error(sound.file) != SF_ERR_NO_ERROR) return refused(name, sf_strerror(sound.file));
        // A stream cut short keeps what it held, as players do.
        samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)) * static_cast<size_t>(info.channels));
    }
    // Float files can hold values outside the range: 1.5 becomes 1, and NaN or infinity becomes
    // silence. The finite test is needed because clamp lets NaN through.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return {std::make_shared<AudioClip>(name, info.channels, info.samplerate, std::move(samples)), {}};
}

}  // namespace engine::media

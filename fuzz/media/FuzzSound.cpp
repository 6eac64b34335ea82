// Sound file bytes of any kind (WAV, FLAC, Ogg or none): never crash, and a decoded clip keeps
// within the limits with samples in [-1, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/media/MediaDecoders.h"

// libvorbis (through libsndfile) leaks its stream information on some damaged Ogg headers:
// the system library's fault, a few kilobytes per refused file, not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::media;
    auto decoded = decodeSound(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wav");
    if (!decoded) {
        check(!decoded.error.empty());
        return 0;
    }
    const auto& clip = *decoded.value;
    check(clip.channels() >= 1 && clip.channels() <= kMaxSoundChannels);
    check(clip.frequency() >= kMinSoundFrequency && clip.frequency() <= kMaxSoundFrequency);
    check(static_cast<int64_t>(clip.data().size()) <= kMaxSoundSamples);
    for (float s : clip.data()) check(s >= -1.0f && s <= 1.0f);
    return 0;
}

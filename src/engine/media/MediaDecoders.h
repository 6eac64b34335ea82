#pragma once
// Decoders of the media that content brings: PNG images (libspng) and sounds (libsndfile:
// WAV, FLAC, Ogg Vorbis). The bytes come from content and may be damaged or hostile: every
// size is checked against its limit before anything is decoded, and a refusal carries a
// message a person can act on. Callable from any thread; nothing is shared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"

namespace engine::media {

// Far above what a UI atlas or a game's music needs.
inline constexpr size_t kMaxImageFileBytes = 32u << 20;
inline constexpr uint32_t kMaxImageSide = 8192;
inline constexpr size_t kMaxImagePixels = 16u << 20;
inline constexpr size_t kMaxSoundFileBytes = 64u << 20;
inline constexpr int kMaxSoundChannels = 8;
inline constexpr int kMinSoundFrequency = 1000;
inline constexpr int kMaxSoundFrequency = 192000;
// Ten minutes of 48 kHz stereo, decoded.
inline constexpr int64_t kMaxSoundSamples = int64_t{48000} * 2 * 600;

template <class T>
struct Decoded {
    std::shared_ptr<T> value;  // none when refused
    std::string error;         // why, when refused
    explicit operator bool() const { return value != nullptr; }
};

// `name` names the texture or clip (and the errors: "<name>: not a PNG image: ...").
Decoded<Texture2D> decodePng(std::string_view bytes, const std::string& name);
Decoded<AudioClip> decodeSound(std::string_view bytes, const std::string& name);

}  // namespace engine::media

/*
 * Plays one clip by keeping a position in it, as a whole frame plus a fraction, and adding samples
 * to the mixer's block from there. play() and stop() register and remove the source with Audio
 * through setPlaying(), and Audio then calls renderInto(), which advances the position and stops
 * the source when an unlooped clip ends. Pausing leaves the source registered but holds its
 * position.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() { Audio::removeVoice(this); }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Stops first, so the old clip's position does not carry over to the new one.
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f); }
void AudioSource::setPitch(float pitch) { pitch_ = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, -3.0f, 3.0f); }

// Calling this while already playing just rewinds: setPlaying() sees no change, so no second voice
// is added.
void AudioSource::play() {
    if (!clip_ || isDestroyed()) return;
    frame_ = 0;
    fraction_ = 0;
    paused_ = false;
    setPlaying(true);
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::stop() {
    setPlaying(false);
    paused_ = false;
    frame_ = 0;
    fraction_ = 0;
}

float AudioSource::time() const {
    if (!clip_) return 0;
    return static_cast<float>((static_cast<double>(frame_) + fraction_) / clip_->frequency());
}

void AudioSource::setTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    // The position is limited to the clip. At 44100 Hz, 1.5 seconds becomes frame 66150 with no
    // fraction.
    double at = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0, static_cast<double>(clip_->samples()));
    frame_ = static_cast<int64_t>(at);
    fraction_ = at - static_cast<double>(frame_);
}

void AudioSource::setPlaying(bool playing) {
    // This check keeps a source in the mixer's list at most once; a duplicate would be mixed twice
    // per block.
    if (playing == playing_) return;
    playing_ = playing;
    if (playing) Audio::addVoice(this);
    else Audio::removeVoice(this);
}

void AudioSource::renderInto(float* out, int frames, int outputRate, float gain) {
    // A zero or negative pitch is accepted by setPitch() but adds no sound and moves nothing, so
    // the source still counts as playing.
    if (!playing_ || paused_ || !clip_ || pitch_ <= 0) return;
    const float* data = clip_->data().data();
    const int64_t length = clip_->samples();
    const int channels = clip_->channels();
    // Mono feeds both sides from channel 0; beyond two channels, only the first two are heard.
    const int right = channels > 1 ? 1 : 0;
    const float g = volume_ * gain;
    // Clip frames per output frame: 44100 Hz at pitch 1 into 48000 gives 0.91875.
    const double step = static_cast<double>(clip_->frequency()) * pitch_ / outputRate;
    if (length == 0) {
        stop();
        return;
    }
    int i = 0;
    if (step == 1.0 && fraction_ == 0) {
        // The common case: the clip at the output's rate, frame for frame.
        while (i < frames) {
            // Copies up to the block's end or the clip's end, whichever is nearer; a loop then
            // goes round again from frame 0.
            int64_t run = std::min<int64_t>(frames - i, length - frame_);
            const float* at = data + frame_ * channels;
            float* to = out + static_cast<ptrdiff_t>(i) * 2;
            for (int64_t k = 0; k < run; ++k) {
                to[2 * k] += at[k * channels] * g;
                to[2 * k + 1] += at[k * channels + right] * g;
            }
            i += static_cast<int>(run);
            frame_ += run;
            if (frame_ < length) break;
            if (!loop_) {
                stop();
                return;
            }
            frame_ = 0;
        }
        return;
    }
    for (; i < frames; ++i) {
        const float* a = data + frame_ * channels;
        // The last frame blends into the first when looping, otherwise with itself.
        const int64_t nextFrame = frame_ + 1 < length ? frame_ + 1 : (loop_ ? 0 : frame_);
        const float* b = data + nextFrame * channels;
        const float t = static_cast<float>(fraction_);
        out[2 * i] += (a[0] + (b[0] - a[0]) * t) * g;
        out[2 * i + 1] += (a[right] + (b[right] - a[right]) * t) * g;
        fraction_ += step;
        const auto whole = static_cast<int64_t>(fraction_);
        frame_ += whole;
        fraction_ -= static_cast<double>(whole);
        if (frame_ >= length) {
            if (!loop_) {
                stop();
                return;
            }
            // A step can pass the end by several frames: in a 100-frame clip, frame 102 wraps to
            // 2, and the fraction is kept.
            frame_ %= length;
        }
    }
}

}  // namespace engine

#pragma once
// A component that plays one clip: volume (0 to 1), pitch (a speed factor that also shifts
// the tone), loop, play / pause / unPause / stop, the play position, and whether it plays.
// The mixer (Audio) advances playing sources as it renders the output, on the engine's
// real-time clock; a clip that is not looped stops at its end. A source that is disabled,
// deactivated or destroyed stops. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;
    const char* typeName() const override { return "AudioSource"; }

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops the source and rewinds it.
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // From the start (also while playing); nothing without a clip.
    void play();
    void pause();
    void unPause();
    void stop();
    // Playing and not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const;
    void setTime(float seconds);

    // The mixer's step: adds `frames` frames of output at `outputRate` into `out`
    // (interleaved stereo), scaled by the volume and `gain`, and moves on. Allocates nothing.
    void renderInto(float* out, int frames, int outputRate, float gain);

protected:
    void onDisable() override { stop(); }

private:
    void setPlaying(bool playing);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int64_t frame_ = 0;     // whole frames into the clip
    double fraction_ = 0;   // and the part of the next one
};

}  // namespace engine

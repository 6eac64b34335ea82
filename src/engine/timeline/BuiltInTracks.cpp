/*
 * Implements the mixers behind the audio, animation and camera rig tracks, each created by its
 * track's createMixer(). On an evaluated frame a mixer reads the weights and local times it is
 * given, checks the clip's asset by dynamic_cast and acts on the bound object. Sounds and camera
 * changes leave through two process-wide callbacks set on TimelineOutputs, and nothing is sent
 * while a callback is empty. The audio and camera mixers remember the previous frame so that they
 * report changes only.
 */
#include "engine/timeline/BuiltInTracks.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineOutputs.h"
#include "engine/timeline/TrackMixer.h"

namespace engine {
namespace {

TimelineOutputs::SoundPlayer& soundPlayer() {
    static TimelineOutputs::SoundPlayer player;
    return player;
}
TimelineOutputs::ShotListener& shotListener() {
    static TimelineOutputs::ShotListener listener;
    return listener;
}

// Plays each clip once as the time enters it.
class AudioMixer final : public TrackMixer {
public:
    explicit AudioMixer(size_t clips) : playing_(clips, false) {}
    void processFrame(const FrameData&, std::span<const MixerInput> inputs, Object* bound) override {
        for (size_t i = 0; i < inputs.size() && i < playing_.size(); ++i) {
            bool on = inputs[i].weight > 0.0f;
            // Only the step from weight 0 to above 0 triggers the sound: weights 0, 1, 1, 0, 1
            // over five frames play it twice.
            if (on && !playing_[i]) {
                if (auto* sound = dynamic_cast<const AudioPlayableAsset*>(inputs[i].clip->asset.get()))
                    TimelineOutputs::playSound(bound, sound->sound);
            }
            playing_[i] = on;
        }
    }

private:
    // One flag per clip, sized when the graph is built; a new graph gets a new mixer, so its clips
    // can sound again.
    std::vector<bool> playing_;
};

class AnimationMixer final : public TrackMixer {
public:
    void processFrame(const FrameData&, std::span<const MixerInput> inputs, Object* bound) override {
        auto* animator = dynamic_cast<Animator*>(bound);
        if (!animator) return;
        for (const auto& input : inputs) {
            if (input.weight <= 0.0f) continue;
            if (auto* asset = dynamic_cast<const AnimationPlayableAsset*>(input.clip->asset.get()))
                if (asset->clip) animator->sampleClip(asset->clip, static_cast<float>(input.localTime));
        }
    }
};

class CameraRigMixer final : public TrackMixer {
public:
    explicit CameraRigMixer(PlayableDirector& director) : director_(director) {}
    void processFrame(const FrameData&, std::span<const MixerInput> inputs, Object* bound) override {
        if (!bound) return;
        for (const auto& input : inputs) {
            if (input.weight <= 0.0f) continue;
            auto* shot = dynamic_cast<const CameraShotAsset*>(input.clip->asset.get());
            if (!shot) continue;
            auto camera = director_.getReferenceValue(shot->virtualCamera);
            // A shot that spans many frames is announced once; two adjacent shots on the same
            // camera cause no second call.
            if (camera.get() != live_) {
                live_ = camera.get();
                TimelineOutputs::liveShot(bound, live_);
            }
            // The first active shot in clip order wins, so overlapping shots do not alternate.
            return;
        }
        // Between shots the brain goes back to its priorities.
        if (live_) {
            // Resetting the pointer makes the gap reported once and lets the same camera be
            // announced again by the next shot.
            live_ = nullptr;
            TimelineOutputs::liveShot(bound, nullptr);
        }
    }

private:
    PlayableDirector& director_;
    Object* live_ = nullptr;  // compared only, never followed
};

}  // namespace

void TimelineOutputs::setSoundPlayer(SoundPlayer player) { soundPlayer() = std::move(player); }
void TimelineOutputs::setShotListener(ShotListener listener) { shotListener() = std::move(listener); }
void TimelineOutputs::playSound(Object* bound, const std::string& sound) {
    if (soundPlayer()) soundPlayer()(bound, sound);
}
void TimelineOutputs::liveShot(Object* brain, Object* virtualCamera) {
    if (shotListener()) shotListener()(brain, virtualCamera);
}

std::unique_ptr<TrackMixer> AudioTrack::createMixer(const MixerContext&) {
    return std::make_unique<AudioMixer>(clips.size());
}
std::unique_ptr<TrackMixer> AnimationTrack::createMixer(const MixerContext&) { return std::make_unique<AnimationMixer>(); }
std::unique_ptr<TrackMixer> CameraRigTrack::createMixer(const MixerContext& context) {
    return std::make_unique<CameraRigMixer>(context.director);
}

}  // namespace engine

#pragma once
// The engine's own track kinds and what their mixers do each frame:
// - audio: a clip that starts playing is handed to the audio output (TimelineOutputs) with
//   the bound object; a muted track has no mixer and stays silent;
// - animation: the bound Animator is posed by the clip under the time (its local time);
// - camera rig: the bound brain is told the virtual camera of the shot under the time
//   (the director's exposed reference of that shot).
#include "engine/timeline/TimelineAsset.h"

namespace engine {

class GroupTrack final : public TrackAsset {
public:
    GroupTrack() : TrackAsset(TrackKind::Group) {}
};

class AudioTrack final : public TrackAsset {
public:
    AudioTrack() : TrackAsset(TrackKind::Audio) {}
    std::unique_ptr<TrackMixer> createMixer(const MixerContext& context) override;
};

class AnimationTrack final : public TrackAsset {
public:
    AnimationTrack() : TrackAsset(TrackKind::Animation) {}
    std::unique_ptr<TrackMixer> createMixer(const MixerContext& context) override;
};

class CameraRigTrack final : public TrackAsset {
public:
    CameraRigTrack() : TrackAsset(TrackKind::CameraRig) {}
    std::unique_ptr<TrackMixer> createMixer(const MixerContext& context) override;
};

}  // namespace engine

#pragma once
// A timeline asset: root tracks (groups hold child tracks) whose clips lie on a time line
// in seconds. Every track that is not a group is an output: the director binds one object
// to it and calls its mixer with that object each evaluated frame. Built-in kinds are the
// group, audio, animation and camera-rig tracks; further kinds are registered by name
// (TrackTypes) and derive from TrackAsset with their own clip assets and mixers.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class PlayableDirector;
class TrackMixer;

enum class TrackKind { Group, Audio, Animation, CameraRig, Custom };

enum class ClipCaps { None = 0, Blending = 1 };

// What a clip carries into the graph. Subclassed per kind.
class ClipAsset {
public:
    virtual ~ClipAsset() = default;
    virtual ClipCaps clipCaps() const { return ClipCaps::None; }
};

// The clip asset of animation tracks: the clip it plays, which binding may replace.
class AnimationPlayableAsset final : public ClipAsset {
public:
    std::shared_ptr<AnimationClip> clip;
};

// The clip asset of audio tracks: the sound's address or name.
class AudioPlayableAsset final : public ClipAsset {
public:
    std::string sound;
};

// A shot of a camera-rig track: the exposed name under which the director holds its
// virtual camera.
class CameraShotAsset final : public ClipAsset {
public:
    std::string virtualCamera;
};

struct TimelineClip {
    double start = 0;
    double duration = 0;
    std::string displayName;
    std::shared_ptr<ClipAsset> asset;  // none for a clip authored without one

    double end() const { return start + duration; }
};

struct MixerContext;

class TrackAsset {
public:
    explicit TrackAsset(TrackKind kind) : kind_(kind) {}
    virtual ~TrackAsset() = default;

    TrackKind kind() const { return kind_; }
    // The registered kind name for custom tracks ("PositionTweenTrack"); the built-ins'
    // names for the rest ("GroupTrack", "AudioTrack", "AnimationTrack", "CinemachineTrack").
    virtual const char* typeName() const;

    std::string name;
    bool muted = false;
    std::vector<TimelineClip> clips;
    std::vector<std::shared_ptr<TrackAsset>> children;  // groups only

    // The mixer of this track in a new graph; null for a track without per-frame logic.
    virtual std::unique_ptr<TrackMixer> createMixer(const MixerContext& context);

private:
    TrackKind kind_;
};

class TimelineAsset final : public Object {
public:
    explicit TimelineAsset(std::string name) : Object(std::move(name)) {}
    const char* typeName() const override { return "TimelineAsset"; }

    std::vector<std::shared_ptr<TrackAsset>> tracks;  // root tracks, in order
    double fixedDuration = -1;                        // below 0: the end of the last clip
    std::vector<std::shared_ptr<AnimationClip>> animationClips;

    double duration() const;
    // Every track that is not a group, depth-first in authored order: the output bindings.
    // Worked out when first asked (with the clips' end): the track tree is fixed once the
    // asset is loaded, so the frames after that allocate nothing.
    const std::vector<TrackAsset*>& outputTracks() const;

private:
    void collectOutputs() const;
    mutable bool collected_ = false;
    mutable std::vector<TrackAsset*> outputs_;
    mutable double clipsEnd_ = 0;
};

}  // namespace engine

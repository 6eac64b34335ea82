#pragma once
// The position-tween track: moves its bound object along a line or an arc towards a point
// or a followed target, its progress over each clip given by the clip's curve. Each clip
// begins once the graph's time reaches its start (recording where the object is, keeping
// the start height with sameY, turning towards the end point with LookAt); from then on
// each frame places the object at curve(progress) along its path, and a clip that has
// ended keeps placing it at its end. Later clips win. With endReset on the clip that began
// last, destroying the graph puts the object back where it was before the track played.
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TrackMixer.h"

namespace timeline {

enum class TweenSpace : int32_t { World = 0, Self = 1 };

class PositionTweenClip final : public engine::ClipAsset {
public:
    engine::ClipCaps clipCaps() const override { return engine::ClipCaps::Blending; }

    TweenSpace space = TweenSpace::Self;
    glm::vec3 endLocation{0.0f};
    bool sameY = true;
    bool useTargetPos = true;
    bool followTarget = false;
    std::weak_ptr<engine::GameObject> follow;
    float endOff = 0;
    bool LookAt = false;
    bool endReset = false;
    std::optional<engine::AnimationCurve> currentCurve;
    float height = 0;
    double start = 0;
};

struct PositionTweenBehaviour {
    TweenSpace space = TweenSpace::Self;
    glm::vec3 endLocation{0.0f};
    std::weak_ptr<engine::GameObject> follow;
    bool LookAt = false;
    bool sameY = true;
    bool useTargetPos = true;
    bool endReset = false;
    std::optional<engine::AnimationCurve> currentCurve;
    float height = 0;
    double start = 0;
    float endOff = 0;
    glm::vec3 starPos{0.0f};
    double duration = 0;
};

class PositionTweenMixerBehaviour final : public engine::TrackMixer {
public:
    explicit PositionTweenMixerBehaviour(std::vector<PositionTweenBehaviour> behaviours)
        : behaviours_(std::move(behaviours)) {}
    void processFrame(const engine::FrameData& frame, std::span<const engine::MixerInput> inputs,
                      engine::Object* bound) override;
    void onGraphDestroy(engine::Object* bound) override;

    // The arc of the bullets and tweens: x and z linear in t clamped to [0, 1], y the same
    // plus 4 × height × (t − t²) with t as given, so the path rises by `height` at t = 0.5.
    static glm::vec3 arcPoint(const glm::vec3& from, const glm::vec3& to, float height, float t);

private:
    std::vector<PositionTweenBehaviour> behaviours_;
    std::vector<bool> lastSate;
    bool endReset = false;
    std::weak_ptr<engine::GameObject> m_trackBinding;
    glm::vec3 initPosition{0.0f};
    glm::quat initRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PositionTweenTrack final : public engine::TrackAsset {
public:
    PositionTweenTrack() : TrackAsset(engine::TrackKind::Custom) {}
    const char* typeName() const override { return "PositionTweenTrack"; }
    // Writes each clip's start time into its asset; a clip of no length fails the graph
    // ("A TransformTween cannot have a duration of zero.").
    std::unique_ptr<engine::TrackMixer> createMixer(const engine::MixerContext& context) override;
};

// Turns `object` (world rotation) to look from its position towards `point`; no turn
// within 0.00001.
void lookTowards(engine::Transform& object, const glm::vec3& point);

}  // namespace timeline

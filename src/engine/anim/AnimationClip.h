#pragma once
// An animation clip: a name, a length, looping, the root's motion as three position curves
// (x, y, z over the clip's time) and events at clip times that call a named method on the
// object's components with a parameter text.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"

namespace engine {

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string parameter;
};

class AnimationClip final : public Object {
public:
    explicit AnimationClip(std::string name) : Object(std::move(name)) {}
    const char* typeName() const override { return "AnimationClip"; }

    float length = 1.0f;
    bool loop = false;
    AnimationCurve rootX, rootY, rootZ;
    std::vector<AnimationEvent> events;  // sorted by time

    // The root's position at clip time t (clamped to the clip).
    glm::vec3 rootPosition(float t) const { return {rootX.evaluate(t), rootY.evaluate(t), rootZ.evaluate(t)}; }
    bool hasRootMotion() const { return !rootX.empty() || !rootY.empty() || !rootZ.empty(); }
};

}  // namespace engine

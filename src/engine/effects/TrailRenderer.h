#pragma once
// A trail behind a moving object: each frame, once the object has moved at least
// minVertexDistance from the last point, its world position becomes a new point; points
// older than `time` seconds fade out of the trail.
#include <deque>

#include <glm/glm.hpp>

#include "engine/effects/EffectMaterial.h"

namespace engine {

class TrailRenderer final : public EffectRendererBase {
public:
    const char* typeName() const override { return "TrailRenderer"; }

    float time = 5.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 getPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }
    void clear() { points_.clear(); }

    std::shared_ptr<Component> clone() const override;

protected:
    void lateUpdate() override;

private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    std::deque<Point> points_;
};

}  // namespace engine

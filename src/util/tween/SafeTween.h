#pragma once
// Scale tweens of transforms that tolerate the transform being destroyed while they run:
// the getter yields the zero vector and the setter does nothing once the target is gone,
// so the tween runs to its end (and completes) without errors.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace util {

class SafeTween {
public:
    // An absent or already destroyed target gives a tween that changes nothing.
    static std::shared_ptr<engine::Tween> DOScale(engine::Transform* target, float endValue, float duration);
    static std::shared_ptr<engine::Tween> DOScale(engine::Transform* target, const glm::vec3& endValue, float duration);
};

}  // namespace util

#pragma once
// Moves a character by its animation's root motion along a straight path to a target:
// init() sets the target (thousandths of a unit), each root-motion step moves the object
// (x by the animation; z along the line on fight maps) until it has come as far as the
// target, where it stops on the target. Its "Bone001_root" child takes the vertical part.
#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace presentation {

class AnimatorMove final : public engine::Behaviour, public engine::RootMotionHandler {
public:
    static constexpr const char* kTypeName = "AnimatorMove";
    const char* typeName() const override { return kTypeName; }

    std::weak_ptr<engine::Animator> _animator;
    glm::vec3 targetPos{0.0f};
    glm::vec3 start{0.0f};
    glm::vec3 dir{0.0f};
    float max = 0;
    bool isReach = true;
    bool isFightMap = false;
    engine::Transform* rootBone = nullptr;  // a child: lives while this object does

    void init(const glm::vec3& pos);
    void reset();
    void onAnimatorMove(const glm::vec3& d) override;

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void awake() override;
};

}  // namespace presentation

/*
 * Carries a character from where it stands to a target using the animation's own steps. init
 * records start, direction and length; onAnimatorMove advances until that length is covered; reset
 * ends the move early.
 */
#include "presentation/gameplay/AnimatorMove.h"

#include "engine/core/GameObject.h"

namespace presentation {

void AnimatorMove::awake() {
    rootBone = transform()->find("Bone001_root");
    _animator = getComponent<engine::Animator>();
}

void AnimatorMove::init(const glm::vec3& pos) {
    engine::Transform* t = transform();
    targetPos = pos / 1000.0f;
    // Height is matched before start is recorded, so on fight maps the path is level.
    if (isFightMap) {
        glm::vec3 p = t->position();
        t->setPosition({p.x, targetPos.y, p.z});
    }
    start = t->position();
    dir = targetPos - start;
    // onAnimatorMove divides by dir.x, so it must not be zero.
    if (dir.x == 0.0f) dir.x = 0.001f;
    max = glm::length(dir);
    if (rootBone) rootBone->setLocalPosition(glm::vec3(0.0f));
    isReach = false;
}

void AnimatorMove::onAnimatorMove(const glm::vec3& d) {
    if (isReach) return;
    engine::Transform* t = transform();
    const glm::vec3 p = t->position();
    glm::vec3 next;
    if (isFightMap) {
        next.x = p.x + d.x;
        // Keeps z on the line: with dir.x 4 and dir.z 2, one unit of x gives half a unit of z.
        next.z = start.z + (next.x - start.x) / dir.x * dir.z;
        next.y = p.y;
        if (rootBone) rootBone->setPosition(rootBone->position() + glm::vec3(0, d.y, d.z));
    } else {
        next = {p.x + d.x, p.y, p.z + d.z};
        if (rootBone) rootBone->setPosition(rootBone->position() + glm::vec3(0, d.y, 0));
    }
    if (glm::distance(start, next) >= max) {
        isReach = true;
        next = targetPos;
        if (rootBone) rootBone->setLocalPosition(glm::vec3(0.0f));
    }
    t->setPosition(next);
}

// Stops where the character stands, without jumping to the target.
void AnimatorMove::reset() {
    if (isReach) return;
    if (rootBone) rootBone->setLocalPosition(glm::vec3(0.0f));
    isReach = true;
}

std::shared_ptr<engine::Component> AnimatorMove::clone() const {
    auto copy = std::make_shared<AnimatorMove>();
    copy->isFightMap = isFightMap;
    return copy;
}

}  // namespace presentation

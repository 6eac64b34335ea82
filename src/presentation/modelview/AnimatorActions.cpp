/*
 * Passes the model views' animation calls on to an engine animator that is held weakly. Each call
 * asks live() first, so once the animator is gone or destroyed, playback calls are skipped and
 * queries return empty results.
 */
#include "presentation/modelview/AnimatorActions.h"

#include "engine/core/GameObject.h"
#include "presentation/modelview/ModelActions.h"

namespace presentation {

// Locking is not enough: a destroyed animator can still be referenced elsewhere, so the destroyed
// flag is checked too.
std::shared_ptr<engine::Animator> AnimatorActions::live() const {
    auto animator = animator_.lock();
    return animator && !animator->isDestroyed() ? animator : nullptr;
}

bool AnimatorActions::isAlive() const { return live() != nullptr; }

void AnimatorActions::setSpeed(float speed) {
    if (auto animator = live()) animator->speed = speed;
}

void AnimatorActions::crossFade(std::string_view state, float duration) {
    if (auto animator = live()) animator->crossFade(state, duration, true);
}

void AnimatorActions::play(std::string_view state) {
    if (auto animator = live()) animator->play(state);
}

std::vector<std::pair<std::string, float>> AnimatorActions::clips() const {
    std::vector<std::pair<std::string, float>> list;
    // Null clips are left out, so positions in this list need not match those in the animator's
    // own.
    if (auto animator = live())
        for (const auto& clip : animator->animationClips())
            if (clip) list.emplace_back(clip->name(), clip->length);
    return list;
}

std::string AnimatorActions::controllerName() const {
    auto animator = live();
    return animator && animator->controller() ? animator->controller()->name() : std::string();
}

// The mode is recorded even without a live animator. The given speed counts only for unscaled
// time: (true, 2) sets 2, while (false, 2) sets 1.
void AnimatorActions::setUnscaledTime(bool unscaled, float speed) {
    unscaledTime = unscaled;
    if (auto animator = live()) animator->speed = unscaled ? speed : 1.0f;
}

void AnimatorActions::setApplyRootMotion(bool on) {
    if (auto animator = live()) animator->applyRootMotion = on;
}

ModelAnimation::Finder AnimatorActions::finder() {
    return [authored = ModelActions::finder()](engine::GameObject& object, bool inChildren)
               -> std::shared_ptr<ActionController> {
        // With inChildren set, a ModelActions on a child wins even over an animator on the object
        // itself.
        if (auto actions = authored(object, inChildren)) return actions;
        auto animator = inChildren ? object.getComponentInChildren<engine::Animator>() : object.getComponent<engine::Animator>();
        // Every call wraps the animator anew, so unscaledTime starts out false in each result.
        return animator ? std::make_shared<AnimatorActions>(animator) : nullptr;
    };
}

}  // namespace presentation

#include "util/tween/SafeTween.h"

#include "engine/tween/Tweens.h"

namespace util {

std::shared_ptr<engine::Tween> SafeTween::DOScale(engine::Transform* target, float endValue, float duration) {
    return DOScale(target, glm::vec3(endValue), duration);
}

std::shared_ptr<engine::Tween> SafeTween::DOScale(engine::Transform* target, const glm::vec3& endValue, float duration) {
    // A target that is already gone gives a tween that runs on nothing, like one whose
    // target goes while it runs.
    std::weak_ptr<engine::Object> weak;
    if (!engine::isNull(target)) weak = target->weak_from_this();
    auto live = [weak]() -> engine::Transform* {
        auto object = weak.lock();
        return engine::isNull(object.get()) ? nullptr : static_cast<engine::Transform*>(object.get());
    };
    return engine::Tweens::to<glm::vec3>(
        [live] {
            engine::Transform* t = live();
            return t ? t->localScale() : glm::vec3(0.0f);
        },
        [live](const glm::vec3& scale) {
            if (engine::Transform* t = live()) t->setLocalScale(scale);
        },
        endValue, duration);
}

}  // namespace util

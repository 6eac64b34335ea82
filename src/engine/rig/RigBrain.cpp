/*
 * Drives its own transform, and the Camera beside it, from the virtual camera that wins the
 * current update. manualUpdate refreshes the registered cameras, picks one, starts or advances a
 * blend if needed, and then writes the pose. weight() turns the blend's elapsed time into a mix
 * factor.
 */
#include "engine/rig/RigBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/rig/RigState.h"
#include "engine/time/Time.h"

namespace engine {

std::shared_ptr<Component> RigBrain::clone() const {
    auto copy = std::make_shared<RigBrain>();
    copy->blendTime = blendTime;
    copy->blendStyle = blendStyle;
    copy->ignoreTimeScale = ignoreTimeScale;
    return copy;
}

std::shared_ptr<VirtualCamera> RigBrain::activeVirtualCamera() const {
    auto camera = live_.lock();
    return camera && !camera->isDestroyed() && camera->isActiveAndEnabled() ? camera : nullptr;
}

float RigBrain::weight(float elapsed) const {
    if (blendStyle == RigBlendStyle::Cut || blendTime <= 0) return 1;
    float t = std::clamp(elapsed / blendTime, 0.0f, 1.0f);
    // The smooth style starts and ends slowly: 0.5 s into a 2 s blend, t is 0.25 and the weight is
    // 0.0625 * 2.5 = 0.156.
    return blendStyle == RigBlendStyle::Linear ? t : t * t * (3 - 2 * t);
}

void RigBrain::manualUpdate() {
    Transform* own = transform();
    if (!own) return;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : RigState::current().cameras) {
        camera->updateState();
        // Highest priority wins; among equals, the one with the higher activation order.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->activationOrder() > best->activationOrder()))
            best = camera;
    }
    // A usable shot overrides the choice by priority.
    if (auto shot = shot_.lock(); shot && !shot->isDestroyed() && shot->isActiveAndEnabled()) best = shot.get();
    if (!best) {
        live_.reset();
        // With no live camera the transform stays where it is, and the next camera to appear cuts
        // in instead of blending.
        livePointer_ = nullptr;
        blending_ = false;
        return;
    }
    if (best != livePointer_) {
        // A change of live camera blends from where the camera is now; the first one cuts.
        blending_ = livePointer_ != nullptr && weight(0) < 1;
        // Taken from the transform, so a change in the middle of a blend continues from the pose
        // already reached. Elapsed time starts at 0 and isn't advanced in this update, so a
        // blend's first frame keeps the old pose.
        blendFrom_ = {own->position(), own->rotation()};
        blendElapsed_ = 0;
        livePointer_ = best;
        live_ = std::static_pointer_cast<VirtualCamera>(best->shared_from_this());
    } else if (blending_) {
        blendElapsed_ += static_cast<float>(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // The target is read anew each update, so a blend follows a virtual camera that is still
    // moving.
    const CameraPose& target = best->state();
    CameraPose pose = target;
    if (blending_) {
        float w = weight(blendElapsed_);
        pose.position = glm::mix(blendFrom_.position, target.position, w);
        pose.rotation = glm::slerp(blendFrom_.rotation, target.rotation, w);
        if (w >= 1) blending_ = false;
    }
    own->setPositionAndRotation(pose.position, pose.rotation);
    // Field of view is not blended; it takes the new camera's value at once.
    if (auto camera = getComponent<Camera>()) camera->fieldOfView = best->fieldOfView;
}

}  // namespace engine

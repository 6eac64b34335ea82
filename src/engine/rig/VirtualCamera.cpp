/*
 * Computes each virtual camera's pose and keeps the lists that the rig works from. A frame's pose
 * starts at the camera's own transform, passes through the body, the aim and then the extensions,
 * and is written back to the transform, where the next frame picks it up. Cameras enter and leave
 * the shared `RigState` as they are enabled and disabled, and extensions do the same with the
 * camera on their object. Those lists hold raw pointers, so the disable callbacks must take the
 * entries out.
 */
#include "engine/rig/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/rig/Aim.h"
#include "engine/rig/ObjectPath.h"
#include "engine/rig/RigState.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
std::shared_ptr<Transform> live(const std::weak_ptr<Transform>& target) {
    auto t = target.lock();
    return t && !t->isDestroyed() ? t : nullptr;
}

// The share of the remaining way covered in `dt` seconds: 99% in `damping` seconds.
float dampedShare(float damping, float dt) {
    // The power form makes the result independent of the frame rate: with damping 1, a step of 0.5
    // s covers 90%, and a second one covers 90% of the rest, 99% in all.
    if (!(damping > 0.0f)) return 1.0f;
    return 1.0f - std::pow(0.01f, std::max(dt, 0.0f) / damping);
}
}  // namespace

void FramingTransposer::place(const VirtualCamera& camera, CameraPose& pose) const {
    auto follow = live(camera.follow);
    if (!follow) return;
    glm::vec3 forward = pose.rotation * glm::vec3(0, 0, 1);
    glm::vec3 wanted = follow->position() + trackedObjectOffset - forward * cameraDistance;
    if (xDamping <= 0 && yDamping <= 0 && zDamping <= 0) {
        pose.position = wanted;
        return;
    }
    float dt = static_cast<float>(Time::deltaTime());
    // Turned into the camera's own axes so that each damping acts on its axis, then turned back
    // when added to the position.
    glm::vec3 local = glm::inverse(pose.rotation) * (wanted - pose.position);
    local *= glm::vec3(dampedShare(xDamping, dt), dampedShare(yDamping, dt), dampedShare(zDamping, dt));
    pose.position += pose.rotation * local;
}

// The copy gets its own body but the same follow and look-at targets. Its extension list and
// activation order are not copied, since enabling fills them.
std::shared_ptr<Component> VirtualCamera::clone() const {
    auto copy = std::make_shared<VirtualCamera>();
    copy->setEnabled(enabled());
    copy->priority = priority;
    copy->fieldOfView = fieldOfView;
    copy->follow = follow;
    copy->lookAt = lookAt;
    copy->followPath = followPath;
    copy->lookAtPath = lookAtPath;
    if (body_) copy->body_ = body_->copy();
    return copy;
}

FramingTransposer& VirtualCamera::framingTransposer() {
    // A body of another type is replaced, and its settings go with it.
    if (!bodyAs<FramingTransposer>()) body_ = std::make_unique<FramingTransposer>();
    return *bodyAs<FramingTransposer>();
}

std::shared_ptr<Transform> VirtualCamera::target() const {
    if (auto t = live(lookAt)) return t;
    return live(follow);
}

const CameraPose& VirtualCamera::updateState() {
    Transform* own = transform();
    if (!own) return state_;
    // Damping needs the last pose as its start, and the transform holds it.
    CameraPose pose{own->position(), own->rotation()};
    if (auto aim = live(lookAt)) {
        // The body places the camera for the aim's rotation of the previous pose, then the aim
        // faces the target from where the body put it.
        if (body_) body_->place(*this, pose);
        pose.rotation = lookRotation(aim->position() - pose.position);
    } else if (body_) {
        body_->place(*this, pose);
    }
    // Extensions run in the order they joined, each on the pose left by the one before.
    for (RigExtension* extension : extensions_) extension->adjust(*this, pose);
    own->setPositionAndRotation(pose.position, pose.rotation);
    state_ = pose;
    return state_;
}

void VirtualCamera::awake() {
    // A target already set in code wins over the authored path.
    if (!followPath.empty() && !live(follow)) follow = resolveTransformPath(transform(), followPath);
    if (!lookAtPath.empty() && !live(lookAt)) lookAt = resolveTransformPath(transform(), lookAtPath);
}

void VirtualCamera::onEnable() {
    RigState& rig = RigState::current();
    // Each enabling takes a new number, so a camera switched off and on again counts as the
    // latest.
    activation_ = rig.nextActivation++;
    rig.cameras.push_back(this);
    // Extensions enabled before this camera was added join it now.
    if (auto object = gameObject())
        for (const auto& extension : object->getComponents<RigExtension>())
            if (extension->isActiveAndEnabled()) extension->join();
}

void VirtualCamera::onDisable() {
    // `find` may give null, in which case there is no list left to leave.
    if (RigState* rig = RigState::find()) std::erase(rig->cameras, this);
}

void RigExtension::onEnable() { join(); }

void RigExtension::join() {
    auto camera = getComponent<VirtualCamera>();
    // Both enable callbacks may call this, so a second join to the same camera must not add a
    // second entry.
    if (!camera || joined_.lock() == camera) return;
    camera->extensions_.push_back(this);
    joined_ = camera;
}

void RigExtension::onDisable() {
    if (auto camera = joined_.lock()) std::erase(camera->extensions_, this);
    joined_.reset();
}

}  // namespace engine

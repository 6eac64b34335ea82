/*
 * Finds the camera and centre at start, aims the camera once, and then on each update either
 * orbits it or reads its pose into the inspection fields.
 */
#include "input/camera/CameraDragComonent.h"

#include "engine/rig/Aim.h"
#include "engine/rig/ObjectPath.h"

namespace input {

std::shared_ptr<engine::Component> CameraDragComonent::clone() const {
    auto copy = std::make_shared<CameraDragComonent>();
    // The copy shares the same centre, camera and limit objects. Rot_XY and curDis are left out,
    // as update() refills them.
    copy->center = center;
    copy->camera = camera;
    copy->last = last;
    copy->cameraMove = cameraMove;
    copy->minRotX = minRotX;
    copy->maxRotX = maxRotX;
    copy->minDis = minDis;
    copy->maxDis = maxDis;
    copy->isUpdate = isUpdate;
    copy->speed = speed;
    copy->centerPath = centerPath;
    copy->cameraPath = cameraPath;
    return copy;
}

bool CameraDragComonent::ready() const {
    return center && !center->isDestroyed() && camera && !camera->isDestroyed() && camera->transform();
}

void CameraDragComonent::start() {
    // A reference already set wins over its path.
    if (!center && !centerPath.empty()) center = engine::resolveTransformPath(transform(), centerPath);
    if (!camera && !cameraPath.empty()) camera = engine::resolveComponentPath<engine::VirtualCamera>(transform(), cameraPath);
    if (ready()) engine::lookAt(*camera->transform(), center->position());
}

void CameraDragComonent::update() {
    if (!ready()) return;
    engine::Transform& t = *camera->transform();
    // A negative speed turns the other way. While spinning, the recorded angles and distance keep
    // their old values.
    if (speed != 0) {
        engine::rotateAround(t, center->position(), {0, 1, 0}, speed);
        return;
    }
    glm::vec3 euler = t.eulerAngles();
    Rot_XY = {euler.x, euler.y};
    if (auto* body = camera->bodyAs<engine::FramingTransposer>()) curDis = body->cameraDistance;
}

}  // namespace input

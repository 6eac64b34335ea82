/*
 * Stores a camera's limits and lets its pose be saved and restored.
 */
#include "input/camera/CameraLimit.h"

namespace input {

// cameraMoveI is an integer copy taken here; changing cameraMove later does not update it.
CameraLimit::CameraLimit(std::shared_ptr<engine::VirtualCamera> camera_, std::shared_ptr<engine::Transform> center_,
                         float maxRotX_, float minRotX_, float minDis_, float maxDis_, CameraMove cameraMove_,
                         float minRotY_, float maxRotY_)
    : camera(std::move(camera_)),
      center(std::move(center_)),
      minRotX(minRotX_),
      maxRotX(maxRotX_),
      minRotY(minRotY_),
      maxRotY(maxRotY_),
      cameraMove(cameraMove_),
      minDis(minDis_),
      maxDis(maxDis_),
      cameraMoveI(static_cast<int32_t>(cameraMove_)) {}

void CameraLimit::save() {
    if (!hasCamera()) return;
    pos = camera->transform()->position();
    rot = camera->transform()->rotation();
    if (auto* body = camera->bodyAs<engine::FramingTransposer>()) dis = body->cameraDistance;
}

// Needs an earlier save(): before one, the stored pose is the world origin with no rotation and a
// distance of 0.
void CameraLimit::reset() {
    if (!hasCamera()) return;
    camera->transform()->setPositionAndRotation(pos, rot);
    if (auto* body = camera->bodyAs<engine::FramingTransposer>()) body->cameraDistance = dis;
}

}  // namespace input

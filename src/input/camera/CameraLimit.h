#pragma once
// The limits within which the scripts let the player turn and zoom one virtual camera of a
// level (the scripts apply them), and a saved pose to return to: save() keeps the camera's
// world position and rotation and, with a framing transposer body, its camera distance;
// reset() puts them back.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/rig/VirtualCamera.h"
#include "input/camera/CameraMove.h"

namespace input {

class CameraLimit {
public:
    CameraLimit() = default;
    // Note the order: the largest vertical angle comes before the smallest.
    CameraLimit(std::shared_ptr<engine::VirtualCamera> camera, std::shared_ptr<engine::Transform> center,
                float maxRotX, float minRotX, float minDis, float maxDis, CameraMove cameraMove, float minRotY,
                float maxRotY);

    std::shared_ptr<engine::VirtualCamera> camera;
    std::shared_ptr<engine::Transform> center;
    float minRotX = 5;
    float maxRotX = 30;
    float minRotY = -1;
    float maxRotY = -1;
    CameraMove cameraMove = CameraMove::ALL;
    float minDis = 40;
    float maxDis = 70;
    int32_t cameraMoveI = 0;

    glm::vec3 pos{0.0f};
    glm::quat rot{1, 0, 0, 0};
    float dis = 0;

    // Both do nothing without a live camera.
    void save();
    void reset();

private:
    bool hasCamera() const { return camera && !camera->isDestroyed() && camera->transform(); }
};

}  // namespace input

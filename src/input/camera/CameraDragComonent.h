#pragma once
// An authoring aid on a level: keeps a virtual camera aimed at a centre and, with a speed,
// spins it around that centre about the world up axis, `speed` degrees per frame (not per
// second). Standing still, it records the camera's angles and distance for the author.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/rig/VirtualCamera.h"
#include "input/camera/CameraLimit.h"

namespace input {

class CameraDragComonent : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraDragComonent";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    std::shared_ptr<engine::Transform> center;
    std::shared_ptr<engine::VirtualCamera> camera;
    std::shared_ptr<CameraLimit> last;
    CameraMove cameraMove = CameraMove::ALL;
    float minRotX = 5;
    float maxRotX = 30;
    float minDis = 40;
    float maxDis = 70;
    float curDis = 0;
    glm::vec2 Rot_XY{0.0f};
    bool isUpdate = false;
    float speed = 0;
    // Authored references (engine/rig/ObjectPath.h), resolved when it starts.
    std::string centerPath;
    std::string cameraPath;

protected:
    void start() override;
    void update() override;

private:
    bool ready() const;
};

}  // namespace input

#pragma once
// The rig's collider extension: keeps a virtual camera's view of its target clear. When a
// collider of `collideAgainst` lies between the target and the camera, the camera is pulled
// in front of it (its radius clear of the obstacle, never nearer the target than
// `minimumDistanceFromTarget`); with PreserveCameraHeight it then takes back its height
// where the view from the target stays clear, trying up to `maximumEffort` heights between.
#include <cstdint>
#include <memory>

#include "engine/rig/VirtualCamera.h"

namespace engine {

enum class ResolutionStrategy { PullCameraForward = 0, PreserveCameraHeight = 1, PreserveCameraDistance = 2 };

class RigCollider : public RigExtension {
public:
    const char* typeName() const override { return "RigCollider"; }
    std::shared_ptr<Component> clone() const override;

    int32_t collideAgainst = 1;
    float minimumDistanceFromTarget = 0.1f;
    bool avoidObstacles = true;
    float distanceLimit = 0;  // 0: as far as the camera
    float cameraRadius = 0.1f;
    ResolutionStrategy strategy = ResolutionStrategy::PreserveCameraHeight;
    int32_t maximumEffort = 4;

    // Whether the last adjustment moved the camera.
    bool cameraWasDisplaced() const { return displaced_; }

    void adjust(const VirtualCamera& camera, CameraPose& pose) override;

private:
    bool clearFrom(const glm::vec3& target, const glm::vec3& point) const;

    bool displaced_ = false;
};

}  // namespace engine

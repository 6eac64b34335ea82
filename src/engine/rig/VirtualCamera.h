#pragma once
// A virtual camera of the camera rig: a pose the main camera may take, computed each late
// frame by the brain (RigBrain) from its follow and look-at targets through its body stage
// (FramingTransposer: keep the follow target at a camera distance in front) and its aim
// (face the look-at target), then adjusted by its extensions (RigCollider). The computed
// pose is written back to the virtual camera's own transform, as the rig does. The brain
// shows the live camera: the enabled one of highest priority (the latest enabled among
// equals).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class VirtualCamera;

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

// The body stage: where the camera goes.
class RigBody {
public:
    virtual ~RigBody() = default;
    virtual const char* typeName() const = 0;
    virtual void place(const VirtualCamera& camera, CameraPose& pose) const = 0;
    virtual std::unique_ptr<RigBody> copy() const = 0;
};

// Keeps the follow target (plus an offset) at `cameraDistance` along the camera's forward,
// approaching that place with the damping of each axis over the frame's time.
class FramingTransposer final : public RigBody {
public:
    const char* typeName() const override { return "FramingTransposer"; }
    void place(const VirtualCamera& camera, CameraPose& pose) const override;
    std::unique_ptr<RigBody> copy() const override { return std::make_unique<FramingTransposer>(*this); }

    float cameraDistance = 10;
    glm::vec3 trackedObjectOffset{0.0f};
    // Per-axis damping along the camera's own axes: the seconds in which the camera covers
    // 99% of the way to where the body wants it. 0 follows at once.
    float xDamping = 0, yDamping = 0, zDamping = 0;
};

// Adjusts a computed pose (obstacle avoidance); an enabled extension joins the virtual
// camera on its object.
class RigExtension : public Behaviour {
public:
    virtual void adjust(const VirtualCamera& camera, CameraPose& pose) = 0;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class VirtualCamera;
    // Joins the camera on this object, once (whichever of the two is enabled first).
    void join();

    std::weak_ptr<VirtualCamera> joined_;
};

class VirtualCamera : public Behaviour {
public:
    const char* typeName() const override { return "VirtualCamera"; }
    std::shared_ptr<Component> clone() const override;

    int32_t priority = 10;
    float fieldOfView = 60;
    std::weak_ptr<Transform> follow;
    std::weak_ptr<Transform> lookAt;
    // Authored targets (ObjectPath.h), resolved when the camera awakes.
    std::string followPath;
    std::string lookAtPath;

    RigBody* body() const { return body_.get(); }
    template <class T>
    T* bodyAs() const {
        return dynamic_cast<T*>(body_.get());
    }
    void setBody(std::unique_ptr<RigBody> body) { body_ = std::move(body); }
    // The framing transposer body, made when the camera has another body or none.
    FramingTransposer& framingTransposer();

    // The target the camera aims at, else the one it follows; null when it has neither.
    std::shared_ptr<Transform> target() const;

    // Computes this frame's pose and writes it to the transform. The brain calls it.
    const CameraPose& updateState();
    const CameraPose& state() const { return state_; }
    // Order in which cameras became enabled: a later one wins among equal priorities.
    uint64_t activationOrder() const { return activation_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class RigExtension;
    std::unique_ptr<RigBody> body_;
    std::vector<RigExtension*> extensions_;
    CameraPose state_;
    uint64_t activation_ = 0;
};

}  // namespace engine

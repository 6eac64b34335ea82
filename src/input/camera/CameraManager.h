#pragma once
// Makes the host's main camera and the rig's brain on it known to the rest of the host and
// to the scripts: a single-instance component on the main camera's object. When it is made
// it takes the camera and the brain of its object; the scripts may set another camera.
#include <memory>

#include "engine/render/Camera.h"
#include "engine/rig/RigBrain.h"
#include "host/single/SingletonComponent.h"

namespace input {

class CameraManager : public host::SingletonComponent<CameraManager> {
public:
    static constexpr const char* kTypeName = "CameraManager";
    const char* typeName() const override { return kTypeName; }

    // Null when none is set or it was destroyed.
    static std::shared_ptr<engine::Camera> mainCamera();
    static void setMainCamera(const std::shared_ptr<engine::Camera>& camera);
    static std::shared_ptr<engine::RigBrain> rigBrain();

protected:
    void awake() override;

private:
    static inline std::weak_ptr<engine::Camera> _mainCamera;
    static inline std::weak_ptr<engine::RigBrain> _rigBrain;
};

}  // namespace input

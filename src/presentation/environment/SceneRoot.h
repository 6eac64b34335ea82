#pragma once
// The root component of a level: its lights, its day, night and dusk set-ups, the level
// camera whose settings the host camera takes (see host::Scene), the level's camera limits,
// the objects with camera-angle transparency, and a hidden pool in which the scripts park
// objects for reuse. References to the level's objects are authored as paths from the root
// (ObjectPath.h) and resolved when the root awakes, or when first asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "host/scene/SceneRootBase.h"
#include "input/camera/CameraLimit.h"
#include "presentation/environment/AlphaGO.h"
#include "presentation/environment/DayNightSetting.h"
#include "presentation/environment/SceneRootAuthoring.h"

namespace environment {

class SceneRoot : public host::SceneRootBase {
public:
    static constexpr const char* kTypeName = "SceneRoot";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    struct voxFileItem {
        std::string file;
        glm::vec3 group_off{0.0f};
        glm::vec3 group_rot{0.0f};
    };

    std::shared_ptr<engine::Transform> weather_camera_root;
    std::shared_ptr<engine::Light> main_light;
    std::shared_ptr<engine::Light> vice_Light;
    std::shared_ptr<DayNightSetting> night;
    std::shared_ptr<DayNightSetting> day;
    std::shared_ptr<DayNightSetting> dusk;
    std::vector<std::shared_ptr<AlphaGO>> alphaGOs;
    std::shared_ptr<engine::Camera> mainCamera;
    std::shared_ptr<engine::GameObject> FBVisible;
    std::vector<std::shared_ptr<input::CameraLimit>> cameraLimit;
    std::string file;
    glm::vec3 group_off{0.0f};
    glm::vec3 group_rot{0.0f};
    std::vector<voxFileItem> fileItem;
    std::vector<std::shared_ptr<engine::GameObject>> nodes;

    // What the level's source said, paths unresolved (filled by the component type's setters).
    SceneRootAuthoring authored;
    void resolveReferences();

    std::shared_ptr<engine::Transform> GetObjectPool();
    void AddObjectToPool(const std::shared_ptr<engine::GameObject>& object);
    void ChangeDayNight(int32_t dayOrNight);
    void resetLight_Weather();

    std::shared_ptr<engine::Camera> levelCamera() override;
    int32_t cameraLimitCount() const { return cameraLimitCount_; }

protected:
    void awake() override { resolveReferences(); }
    void start() override;

private:
    void fallBackToSimpleWater(DayNightSetting& setup);

    std::shared_ptr<engine::GameObject> pool_;
    int32_t cameraLimitCount_ = 0;
    bool resolved_ = false;
};

}  // namespace environment

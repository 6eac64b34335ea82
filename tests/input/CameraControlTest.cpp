// Camera limits' saved pose, the drag component's spin and the camera manager.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "input/camera/CameraDragComonent.h"
#include "input/camera/CameraLimit.h"
#include "input/camera/CameraManager.h"
#include "input/camera/LauncherCameras.h"
#include "support/EngineTest.h"

using namespace input;

namespace {

// Makes virtual cameras and centre points at given positions; each sits on a GameObject of its
// own.
class CameraControlTest : public EngineTest {
protected:
    std::shared_ptr<engine::VirtualCamera> virtualCamera(glm::vec3 position) {
        auto object = engine::GameObject::create("vcam");
        object->transform()->setPosition(position);
        return object->addComponent<engine::VirtualCamera>();
    }
    std::shared_ptr<engine::Transform> centre(glm::vec3 position) {
        auto object = engine::GameObject::create("centre");
        object->transform()->setPosition(position);
        // shared_from_this returns a pointer to a base type, hence the cast. The result shares
        // ownership with the object's transform instead of creating a second owner.
        return std::static_pointer_cast<engine::Transform>(object->transform()->shared_from_this());
    }
};

TEST_F(CameraControlTest, ResetPutsBackThePoseAndTheTransposerDistance) {
    auto camera = virtualCamera({1, 2, 3});
    camera->transform()->setEulerAngles({20, 45, 0});
    camera->framingTransposer().cameraDistance = 55;
    CameraLimit limit(camera, centre({0, 0, 0}), 30, 5, 40, 70, CameraMove::NO_ZOOM, -1, -1);
    // The constructor takes the upper rotation limit before the lower one: 30, then 5.
    EXPECT_EQ(limit.maxRotX, 30);
    EXPECT_EQ(limit.minRotX, 5);
    EXPECT_EQ(limit.cameraMoveI, 3);
    limit.save();
    glm::vec3 savedPosition = camera->transform()->position();
    glm::quat savedRotation = camera->transform()->rotation();

    camera->transform()->setPosition({9, 9, 9});
    camera->transform()->setEulerAngles({0, 0, 0});
    // Moves away from the saved 55, so that finding 55 again can only come from reset().
    camera->framingTransposer().cameraDistance = 41;
    limit.reset();
    EXPECT_EQ(camera->transform()->position(), savedPosition);
    EXPECT_EQ(camera->transform()->rotation(), savedRotation);
    EXPECT_EQ(camera->framingTransposer().cameraDistance, 55);
}

TEST_F(CameraControlTest, WithoutATransposerOnlyThePoseIsRestored) {
    auto camera = virtualCamera({1, 2, 3});
    CameraLimit limit(camera, nullptr, 30, 5, 40, 70, CameraMove::ALL, -1, -1);
    limit.save();
    // With no transposer there is no distance to read, so the saved value is 0.
    EXPECT_EQ(limit.dis, 0);
    camera->transform()->setPosition({0, 0, 0});
    limit.reset();
    EXPECT_EQ(camera->transform()->position(), glm::vec3(1, 2, 3));
    // Neither save() nor reset() may add a transposer to a camera that had none.
    EXPECT_EQ(camera->body(), nullptr);
    CameraLimit none;
    none.save();
    none.reset();  // a limit with no camera does nothing
}

TEST_F(CameraControlTest, DragAimsAtTheCentreAndSpinsPerFrame) {
    auto camera = virtualCamera({0, 10, -20});
    auto drag = engine::GameObject::create("drag")->addComponent<CameraDragComonent>();
    drag->camera = camera;
    drag->center = centre({0, 0, 0});
    frame();
    // From the camera at (0, 10, -20) to the origin. A dot product of two unit vectors near 1
    // means they point the same way.
    glm::vec3 toCentre = glm::normalize(glm::vec3(0, -10, 20));
    EXPECT_NEAR(glm::dot(camera->transform()->forward(), toCentre), 1, 1e-5);
    EXPECT_NEAR(drag->Rot_XY.x, camera->transform()->eulerAngles().x, 1e-4);

    drag->speed = 2;
    // Two degrees per frame over 60 frames gives the 120 degrees expected below.
    frames(60, 1.0 / 60);
    glm::vec3 p = camera->transform()->position();
    // 120 degrees about the up axis through the centre, whatever the frame time.
    float angle = glm::degrees(std::atan2(p.x, p.z));
    // The camera starts at 180 degrees, since atan2(0, -20) is 180, and ends at 300. atan2 reports
    // that as -60, so adding 360 before fmod brings both sides into the same range.
    EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), std::fmod(180.0f + 120.0f, 360.0f), 1e-2);
    // The spin is about the vertical axis, so the height must not change.
    EXPECT_NEAR(p.y, 10, 1e-4);
    // The centre is the origin, so -p is the direction from the camera to it.
    EXPECT_NEAR(glm::dot(camera->transform()->forward(), glm::normalize(-p)), 1, 1e-4) << "still aimed";
}

TEST_F(CameraControlTest, TheManagerKnowsTheMainCameraAndBrain) {
    auto launcher = engine::GameObject::create("Launcher");
    addLauncherCameras(*launcher);
    auto main = launcher->transform()->find("Main Camera");
    ASSERT_TRUE(main);
    EXPECT_EQ(CameraManager::mainCamera(), main->getComponent<engine::Camera>());
    EXPECT_EQ(CameraManager::rigBrain(), main->getComponent<engine::RigBrain>());
    EXPECT_EQ(CameraManager::Instance()->gameObject()->name(), "Main Camera");
    EXPECT_TRUE(launcher->transform()->find("uiModel/UIModelCamera"));
    // The main camera is a child of the launcher, and keeping a child alive across scenes would
    // log this message.
    EXPECT_EQ(log.count("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects."), 0);
    // Null is accepted and clears the camera instead of leaving the old one in place.
    CameraManager::setMainCamera(nullptr);
    EXPECT_EQ(CameraManager::mainCamera(), nullptr);
}

}  // namespace

// The camera rig: virtual cameras by priority, the framing transposer, the brain's blend and
// the collider extension's obstacle avoidance.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/rig/Aim.h"
#include "engine/rig/RigBrain.h"
#include "engine/rig/RigCollider.h"
#include "support/EngineTest.h"

using namespace engine;

// Puts the brain on the main camera's object, so the outcome of each test can be read from that
// object's transform. Virtual cameras are separate objects: in a frame they pose themselves, then
// the brain copies or blends the live one's pose onto the main camera. Settings changed between
// frames show only after the next frame() call.
class RigTest : public EngineTest {
protected:
    RigTest() {
        auto main = GameObject::create("Main Camera");
        main->addComponent<Camera>();
        brain = main->addComponent<RigBrain>();
        target = GameObject::create("target");
    }
    // Creates the object, places it, adds the component and only then sets the priority. All of
    // this happens before any frame runs, so the brain's first choice already sees the final
    // values.
    std::shared_ptr<VirtualCamera> virtualCamera(const char* name, int priority, glm::vec3 position) {
        auto object = GameObject::create(name);
        object->transform()->setPosition(position);
        auto camera = object->addComponent<VirtualCamera>();
        camera->priority = priority;
        return camera;
    }
    Transform& mainTransform() { return *brain->transform(); }

    std::shared_ptr<RigBrain> brain;
    std::shared_ptr<GameObject> target;
};

// Covers a cut, a timed blend and the fall back to another camera when the live one is disabled.
// Each change takes effect in the next frame.
TEST_F(RigTest, TheHighestPriorityIsLiveAndChangesBlendOverTheBlendTime) {
    brain->blendTime = 1;
    brain->blendStyle = RigBlendStyle::Linear;
    auto low = virtualCamera("low", 5, {0, 0, 0});
    auto high = virtualCamera("high", 20, {10, 0, 0});
    frame(0.1);
    EXPECT_EQ(brain->activeVirtualCamera(), high);
    EXPECT_EQ(mainTransform().position(), glm::vec3(10, 0, 0)) << "the first camera cuts";

    // The frame that notices the switch starts the blend at weight zero, so x is still 10 although
    // 0.25 passed. The next frame gives 10 + (0 - 10) * 0.25 = 7.5, and three more bring the blend
    // to its full time of 1, at x 0.
    low->priority = 30;
    frame(0.25);
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_NEAR(mainTransform().position().x, 10, 1e-4);
    frame(0.25);
    EXPECT_NEAR(mainTransform().position().x, 7.5f, 1e-4);
    frames(3, 0.25);
    EXPECT_NEAR(mainTransform().position().x, 0, 1e-4);
    EXPECT_FALSE(brain->isBlending());

    low->setEnabled(false);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), high);
}

TEST_F(RigTest, EqualPrioritiesGoToTheLatestEnabled) {
    auto first = virtualCamera("first", 10, {0, 0, 0});
    auto second = virtualCamera("second", 10, {1, 0, 0});
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), second);
    // Turning the camera off and on again makes it the latest enabled one, which now wins the tie
    // although it was created first.
    first->setEnabled(false);
    first->setEnabled(true);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), first);
}

// A shot overrides priority: low wins with 5 against 20. The brain keeps the shot while its camera
// is disabled, so enabling the camera again brings it back without another setShot() call; only
// setShot(nullptr) ends it here.
TEST_F(RigTest, ATimelineShotIsLiveWhileItsCameraIsEnabled) {
    auto low = virtualCamera("low", 5, {0, 0, 0});
    auto high = virtualCamera("high", 20, {10, 0, 0});
    brain->setShot(low);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    low->setEnabled(false);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), high) << "a disabled shot gives way to the priorities";
    low->setEnabled(true);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    brain->setShot(nullptr);
    frame();
    EXPECT_EQ(brain->activeVirtualCamera(), high);
}

TEST_F(RigTest, TheFramingTransposerKeepsItsDistanceAndTheAimFacesTheTarget) {
    target->transform()->setPosition({0, 0, 20});
    auto camera = virtualCamera("vcam", 10, {0, 0, 0});
    camera->transform()->setEulerAngles({30, 0, 0});
    // transform() gives a plain pointer, so shared_from_this() supplies a handle that shares the
    // existing ownership, and the cast brings it back to Transform.
    camera->follow = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    camera->framingTransposer().cameraDistance = 40;
    frame();
    glm::vec3 forward = camera->transform()->forward();
    // The transposer places the camera cameraDistance behind the target along its own view
    // direction. Walking 40 units forward from the camera must therefore land on the target at z
    // 20, whatever the pitch.
    EXPECT_NEAR(glm::distance(camera->transform()->position() + forward * 40.0f, glm::vec3(0, 0, 20)), 0, 1e-3);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 30, 1e-3) << "the transposer does not turn the camera";
    EXPECT_NEAR(glm::distance(mainTransform().position(), camera->transform()->position()), 0, 1e-4);

    // With nothing to follow, the position set by hand is the starting point, and only the aim
    // acts. From (0, 10, 0) to the target at (0, 0, 20) the direction is (0, -10, 20), and a dot
    // product of 1 means the camera faces it.
    camera->follow.reset();
    camera->lookAt = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    camera->transform()->setPosition({0, 10, 0});
    frame();
    glm::vec3 toTarget = glm::normalize(glm::vec3(0, -10, 20));
    EXPECT_NEAR(glm::dot(camera->transform()->forward(), toTarget), 1, 1e-5);
}

TEST_F(RigTest, DampingCovers99PercentOfTheWayInItsTimePerAxis) {
    auto camera = virtualCamera("vcam", 10, {0, 0, -10});
    camera->follow = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    auto& body = camera->framingTransposer();
    body.cameraDistance = 10;
    // This frame settles the camera at its undamped place, 10 units behind the target, so that the
    // damped move below starts from a known point.
    frame();
    ASSERT_NEAR(glm::distance(camera->transform()->position(), glm::vec3(0, 0, -10)), 0, 1e-4);

    body.xDamping = 1;  // sideways only; the height follows at once
    target->transform()->setPosition({10, 10, 0});
    // Steps of 0.1 add up with rounding errors, and ten of them can end just below 1.0. The
    // tolerance of 1e-9 keeps the loop from running an eleventh frame, which would bring x closer
    // to 10 than the expected 9.9.
    double start = Time::time();
    while (Time::time() < start + 1.0 - 1e-9) frame(0.1);
    glm::vec3 p = camera->transform()->position();
    EXPECT_NEAR(p.x, 9.9f, 1e-3) << "99% of the way in the damping's time";
    EXPECT_NEAR(p.y, 10, 1e-4);
    EXPECT_NEAR(p.z, -10, 1e-4);
}

// The wall is 1 thick around z -10, so its faces lie at -10.5 and -9.5. The line from the target
// at the origin to the camera crosses it, and the camera must end on the target's side, within
// half a unit of the near face.
TEST_F(RigTest, TheColliderPullsTheCameraInFrontOfAnObstacle) {
    auto camera = virtualCamera("vcam", 10, {0, 2, -20});
    camera->lookAt = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    auto collider = camera->gameObject()->addComponent<RigCollider>();
    collider->strategy = ResolutionStrategy::PullCameraForward;
    auto wall = GameObject::create("wall");
    wall->transform()->setPosition({0, 0, -10});
    wall->addComponent<BoxCollider>()->size = {20, 20, 1};
    wall->getComponent<BoxCollider>()->shapeChanged();
    frame();
    EXPECT_TRUE(collider->cameraWasDisplaced());
    glm::vec3 p = camera->transform()->position();
    EXPECT_GT(p.z, -9.5f) << "in front of the wall";
    EXPECT_LT(p.z, -9.0f);

    wall->setLayer(8);  // not in the collider's mask
    // The collider wrote the displaced position into the camera's own transform, so the starting
    // position has to be restored before the second check.
    camera->transform()->setPosition({0, 2, -20});
    frame();
    EXPECT_FALSE(collider->cameraWasDisplaced());
    EXPECT_EQ(camera->transform()->position(), glm::vec3(0, 2, -20));
}

TEST_F(RigTest, AnExtensionAddedBeforeItsCameraStillJoinsIt) {
    auto object = GameObject::create("vcam");
    object->transform()->setPosition({0, 2, -20});
    auto collider = object->addComponent<RigCollider>();
    collider->strategy = ResolutionStrategy::PullCameraForward;
    auto camera = object->addComponent<VirtualCamera>();
    camera->lookAt = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    auto wall = GameObject::create("wall");
    wall->transform()->setPosition({0, 0, -10});
    auto box = wall->addComponent<BoxCollider>();
    box->size = {20, 20, 1};
    box->shapeChanged();
    frame();
    EXPECT_TRUE(collider->cameraWasDisplaced());
    camera->setEnabled(false);
    camera->setEnabled(true);  // joined once, not twice
    // Restored for the same reason as above: without it the camera would already stand in front of
    // the wall, and the check would pass without the collider doing anything.
    object->transform()->setPosition({0, 2, -20});
    frame();
    EXPECT_GT(camera->transform()->position().z, -9.5f);
}

// The strategy is left at its default here. The sight line from the origin to (0, 10, -20) has
// height 4.75 at z -9.5, which is inside the wall's range of 3 to 5. At height 10 the camera sees
// over the wall, so it only has to move in along z.
TEST_F(RigTest, PreservingHeightKeepsTheCameraHighWhereTheViewIsClear) {
    auto camera = virtualCamera("vcam", 10, {0, 10, -20});
    camera->lookAt = std::static_pointer_cast<Transform>(target->transform()->shared_from_this());
    auto collider = camera->gameObject()->addComponent<RigCollider>();
    // A low wall cuts the line to the camera, but not the line to a point above it.
    auto wall = GameObject::create("wall");
    wall->transform()->setPosition({0, 4, -10});
    auto box = wall->addComponent<BoxCollider>();
    box->size = {20, 2, 1};
    box->shapeChanged();
    frame();
    EXPECT_TRUE(collider->cameraWasDisplaced());
    glm::vec3 p = camera->transform()->position();
    EXPECT_LT(p.z, -9.0f);
    EXPECT_GT(p.z, -10.0f);
    EXPECT_NEAR(p.y, 10, 1e-4) << "the height is kept";
}

TEST_F(RigTest, RotateAroundTurnsPositionAndRotation) {
    auto object = GameObject::create("o");
    object->transform()->setPosition({10, 0, 0});
    // The arguments are pivot, axis and degrees. A quarter turn about the y axis takes (10, 0, 0)
    // to (0, 0, -10), and the object's own yaw turns by the same 90 degrees.
    rotateAround(*object->transform(), {0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(glm::distance(object->transform()->position(), glm::vec3(0, 0, -10)), 0, 1e-4);
    EXPECT_NEAR(object->transform()->eulerAngles().y, 90, 1e-3);
}

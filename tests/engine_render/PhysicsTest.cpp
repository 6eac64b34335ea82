// Colliders in the collision world: rays, sphere casts and overlaps against layer masks.
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "support/EngineTest.h"

using namespace engine;

// Places colliders in the scene and queries the world they enter. Position and layer are set
// before the component is added, so a collider can be queried at once without a sync.
class PhysicsTest : public EngineTest {
protected:
    template <class T>
    std::shared_ptr<T> place(const char* name, glm::vec3 position, int layer = 0) {
        auto object = GameObject::create(name);
        object->transform()->setPosition(position);
        object->setLayer(layer);
        return object->addComponent<T>();
    }
};

TEST_F(PhysicsTest, EachShapeIsHitAtItsSurface) {
    auto box = place<BoxCollider>("box", {0, 0, 10});
    box->size = {2, 2, 2};
    // Writing a shape field does not reach the collision world by itself; shapeChanged() passes it
    // on.
    box->shapeChanged();
    auto sphere = place<SphereCollider>("sphere", {10, 0, 10});
    sphere->radius = 1.5f;
    sphere->shapeChanged();
    auto capsule = place<CapsuleCollider>("capsule", {20, 0, 10});
    auto ground = place<MeshCollider>("ground", {0, -1, 0});
    ground->sharedMesh = Mesh::grid(4, 100);
    ground->shapeChanged();

    struct Case {
        glm::vec3 origin;
        glm::vec3 direction;
        const char* name;
        float distance;
    };
    // Distances run from the origin to the near surface: box 10 - 1 = 9, sphere 10 - 1.5 = 8.5,
    // capsule 10 - 0.5 = 9.5, and ground from y = 5 down to -1 = 6. The shapes stand apart in x,
    // so a ray meets just the one named.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 1}, "box", 9}, Case{{10, 0, 0}, {0, 0, 1}, "sphere", 8.5f},
                          Case{{20, 0, 0}, {0, 0, 1}, "capsule", 9.5f}, Case{{30, 5, 0}, {0, -1, 0}, "ground", 6}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(c.origin, c.direction, hit)) << c.name;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.name;
    }
    RaycastHit hit;
    // The distance is the travel of the sphere's centre, which stops one radius short of the box
    // face: 9 - 0.5 = 8.5. The hit point lies on the face itself, at z = 9.
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-2);
    EXPECT_NEAR(hit.point.z, 9, 1e-2);
    // The first sphere reaches z = 9.1, past the face at 9; the second ends at 7.5.
    EXPECT_TRUE(Physics::checkSphere({0, 0, 8.5f}, 0.6f));
    EXPECT_FALSE(Physics::checkSphere({0, 0, 7}, 0.5f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 8.9f)) << "beyond reach";
}

TEST_F(PhysicsTest, LayerMasksMovesAndDisabledColliders) {
    auto wall = place<BoxCollider>("wall", {0, 0, 5}, 8);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 0));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 8));

    wall->gameObject()->transform()->setPosition({0, 0, 20});
    // A moved transform must be synced before a query sees it. The default box is 1 wide, so its
    // face is now at 20 - 0.5 = 19.5.
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3);

    wall->gameObject()->setLayer(2);
    frame();
    // No mask is given here, so the default applies, which omits layer 2. The calls below pass -1,
    // so their misses come from disabling or destroying the collider and not from its layer.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit)) << "Ignore Raycast is left out by default";

    wall->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
    EXPECT_EQ(Physics::colliderCount(), 0);
    wall->setEnabled(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
    destroyImmediate(wall->gameObject());
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
}

// The test holds a collider across the restart, so it is released after the world that it was in.
// The new world must not contain it, and dropping the last reference must not touch the old one.
TEST_F(PhysicsTest, ColliderHeldPastTheEngineIsHarmless) {
    std::shared_ptr<BoxCollider> kept = place<BoxCollider>("kept", {0, 0, 5});
    auto other = place<SphereCollider>("other", {0, 0, 9});
    restart();
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, -1));
    kept.reset();
}

#pragma once
// Internal to physics/: the collision world (one part of engine::EngineRuntime) and the
// record each enabled collider keeps in it.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"

namespace engine {

struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<Collider*> colliders;  // enabled ones; each knows its index
    int64_t syncedFrame = -1;
    size_t addedSinceBalance = 0;  // objects inserted since the broadphase tree was last rebuilt
    uint64_t generation = 0;  // tells a world apart from a later one at the same address

    static PhysicsWorld& current();
    static PhysicsWorld* find();
};

struct Collider::Entry {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    uint64_t generation = 0;
    size_t index = 0;  // in PhysicsWorld::colliders
    bool inWorld = false;
    int32_t layer = -1;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{0.0f};
};

inline btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace engine

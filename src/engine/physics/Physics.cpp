/*
 * Answers ray, sphere sweep and overlap queries from Bullet's collision world. Each query first
 * gets the world through syncedWorld(), which runs syncTransforms() if this frame has had none,
 * then converts to Bullet types, sets the layer filter and tests. Colliders moved after that sync
 * are seen at their old place until syncTransforms() is called again or the next frame's first
 * query runs.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Bullet works in floats: a ray "to infinity" is cut where float precision still holds.
constexpr float kLongestQuery = 100000.0f;

PhysicsWorld& syncedWorld() {
    PhysicsWorld& state = PhysicsWorld::current();
    if (state.syncedFrame != Time::frameCount()) Physics::syncTransforms();
    return state;
}

// Relies on onEnable() having stored the Collider in the user pointer; the shared_ptr in a hit
// then keeps that collider alive.
std::shared_ptr<Collider> colliderOf(const btCollisionObject* object) {
    auto* collider = static_cast<Collider*>(object->getUserPointer());
    return std::static_pointer_cast<Collider>(collider->shared_from_this());
}

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        hit = true;
        return 0;
    }
};

}  // namespace

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask) {
    PhysicsWorld& state = syncedWorld();
    float length = glm::length(direction);
    // The form !(x > 0) refuses NaN too, and hit stays untouched on a false return.
    if (length == 0 || !(maxDistance > 0)) return false;
    float distance = std::min(maxDistance, kLongestQuery);
    // Dividing by length makes distance count in world units: direction (0,0,2) with distance 10
    // ends 10 units away, and a hit fraction of 0.25 gives hit.distance 2.5.
    btVector3 from = toBullet(origin), to = toBullet(origin + direction / length * distance);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // With all group bits set, layerMask alone decides: an object on layer 2 has group 4, the bit
    // that DefaultRaycastLayers clears.
    result.m_collisionFilterGroup = -1;
    result.m_collisionFilterMask = layerMask;
    state.world->rayTest(from, to, result);
    if (!result.hasHit()) return false;
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = glm::normalize(fromBullet(result.m_hitNormalWorld));
    hit.distance = result.m_closestHitFraction * distance;
    hit.collider = colliderOf(result.m_collisionObject);
    return true;
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask) {
    PhysicsWorld& state = syncedWorld();
    float length = glm::length(direction);
    if (length == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    float distance = std::min(maxDistance, kLongestQuery);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBullet(origin));
    btTransform to(btQuaternion::getIdentity(), toBullet(origin + direction / length * distance));
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    result.m_collisionFilterGroup = -1;
    result.m_collisionFilterMask = layerMask;
    state.world->convexSweepTest(&sphere, from, to, result);
    if (!result.hasHit()) return false;
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = glm::normalize(fromBullet(result.m_hitNormalWorld));
    // How far the sphere's centre travelled, not the distance from origin to hit.point.
    hit.distance = result.m_closestHitFraction * distance;
    hit.collider = colliderOf(result.m_hitCollisionObject);
    return true;
}

bool Physics::checkSphere(const glm::vec3& position, float radius, int32_t layerMask) {
    PhysicsWorld& state = syncedWorld();
    btSphereShape sphere(radius);
    // The probe lives on the stack and is never added to the world; contactTest() only compares it
    // with the objects there.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
    AnyContact result;
    result.m_collisionFilterGroup = -1;
    result.m_collisionFilterMask = layerMask;
    state.world->contactTest(&probe, result);
    return result.hit;
}

void Physics::syncTransforms() {
    PhysicsWorld& state = PhysicsWorld::current();
    state.syncedFrame = Time::frameCount();
    for (Collider* collider : state.colliders) collider->sync();
    // Inserting one by one leaves the broadphase tree unbalanced (a level's colliders arrive
    // in load order); once a good share of it is new, it is rebuilt top-down, so that a
    // query's cost follows the tree's depth rather than the order objects came in.
    if (state.addedSinceBalance >= 64 && state.addedSinceBalance * 4 >= state.colliders.size()) {
        // With 300 colliders this is reached at 75 new ones (75 * 4 = 300); with 100, only at the
        // floor of 64.
        state.broadphase->optimize();
        state.addedSinceBalance = 0;
    }
}

// Counts enabled colliders, including a MeshCollider that has no mesh and so no shape.
int32_t Physics::colliderCount() { return static_cast<int32_t>(PhysicsWorld::current().colliders.size()); }

}  // namespace engine

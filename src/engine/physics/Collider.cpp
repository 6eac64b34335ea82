/*
 * Mirrors colliders into Bullet's collision world and builds their shapes. Enabling one lists it
 * in the PhysicsWorld and calls sync(), which compares transform, scale and layer with the values
 * kept in the Entry and rebuilds, refilters or moves the Bullet object as needed. Scale is baked
 * into the shape, so a new scale means a new shape. Disabling or destroying goes through
 * leaveWorld(). The generation number ties an Entry to the world it joined, so one left from an
 * earlier world is ignored.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// The arrays a triangle mesh shape reads, built before the shape that refers to them.
struct MeshArrays {
    // Bullet keeps pointers into these vectors rather than copies, so they must not be resized
    // once the part is added.
    MeshArrays(const Mesh& mesh, const glm::vec3& scale) : indices(mesh.triangles()) {
        vertices.reserve(mesh.vertices().size() * 3);
        for (const auto& v : mesh.vertices()) {
            glm::vec3 scaled = v * scale;
            vertices.insert(vertices.end(), {scaled.x, scaled.y, scaled.z});
        }
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int32_t);
        part.m_numVertices = static_cast<int>(mesh.vertices().size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        array.addIndexedMesh(part, PHY_INTEGER);
    }
    std::vector<int32_t> indices;
    std::vector<float> vertices;
    btTriangleIndexVertexArray array;
};

// Bases are built in the order listed and destroyed in reverse, so the arrays exist before the
// Bullet shape reads them and outlast it.
struct MeshShape : private MeshArrays, public btBvhTriangleMeshShape {
    MeshShape(const Mesh& mesh, const glm::vec3& scale)
        : MeshArrays(mesh, scale), btBvhTriangleMeshShape(&array, true) {}
};

float largest(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

Collider::Collider() = default;
Collider::~Collider() { leaveWorld(); }

void Collider::leaveWorld() {
    PhysicsWorld* state = PhysicsWorld::find();
    if (!entry_ || !state || state->generation != entry_->generation) return;
    if (entry_->inWorld) state->world->removeCollisionObject(&entry_->object);
    entry_->inWorld = false;
    // Removal swaps in the last entry: from A, B, C, removing A leaves C, B and sets C's index to
    // 0. Removing the last one just writes it onto itself.
    Collider* last = state->colliders.back();
    state->colliders[entry_->index] = last;
    last->entry_->index = entry_->index;
    state->colliders.pop_back();
    // World generations start at 1, so 0 matches none and a second call, such as the destructor's
    // after onDisable(), returns early.
    entry_->generation = 0;
}

void Collider::onEnable() {
    PhysicsWorld& state = PhysicsWorld::current();
    if (!entry_) entry_ = std::make_unique<Entry>();
    entry_->object.setUserPointer(this);
    entry_->generation = state.generation;
    entry_->index = state.colliders.size();
    // A layer is a bit number and so not negative; -1 gets the sync() below past its early return,
    // even when nothing has moved since the collider was last enabled.
    entry_->layer = -1;
    state.colliders.push_back(this);
    sync();
}

void Collider::onDisable() { leaveWorld(); }

bool Collider::sync() {
    PhysicsWorld* state = PhysicsWorld::find();
    Transform* t = transform();
    if (!entry_ || !state || !t || state->generation != entry_->generation) return false;
    Entry& e = *entry_;
    glm::vec3 position = t->position();
    glm::quat rotation = t->rotation();
    glm::vec3 scale = t->lossyScale();
    int32_t layer = gameObject()->layer();
    bool rebuild = shapeDirty_ || scale != e.scale;
    bool refilter = layer != e.layer;
    bool moved = position != e.position || rotation != e.rotation;
    if (!rebuild && !refilter && !moved) return false;

    if (rebuild) {
        // The object leaves the world before the assignment to e.shape frees the shape it still
        // points to.
        if (e.inWorld) state->world->removeCollisionObject(&e.object);
        e.inWorld = false;
        e.shape = makeShape(scale);
        shapeDirty_ = false;
        e.scale = scale;
        if (e.shape) e.object.setCollisionShape(e.shape.get());
    }
    // Scaled first, then rotated, then moved: centre (0,1,0) at scale 2 on an unrotated object at
    // (5,0,0) lands at (5,2,0).
    glm::vec3 center = position + rotation * (localCenter() * scale);
    btTransform pose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), toBullet(center));
    e.object.setWorldTransform(pose);
    e.position = position;
    e.rotation = rotation;
    if (!e.shape) return true;
    // Bullet takes the filter group at insertion, so a layer change needs removal and re-adding.
    if (e.inWorld && refilter) {
        state->world->removeCollisionObject(&e.object);
        e.inWorld = false;
    }
    e.layer = layer;
    if (!e.inWorld) {
        // The filter group is the object's layer bit; queries pass their layer mask.
        state->world->addCollisionObject(&e.object, static_cast<int>(1u << layer), -1);
        e.inWorld = true;
        ++state->addedSinceBalance;
    } else {
        state->world->updateSingleAabb(&e.object);
    }
    return true;
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    // Bullet wants half extents, and abs keeps them positive under a mirrored scale: size 1 at
    // scale -4 gives 2.
    return std::make_unique<btBoxShape>(toBullet(glm::abs(size * scale) * 0.5f));
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1,-3,2) gives 1.5.
    return std::make_unique<btSphereShape>(radius * std::max(largest(scale.x, scale.y), std::abs(scale.z)));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    int axis = std::clamp(direction, 0, 2);
    // Radius 0.5, height 2, direction 1 at scale (1,3,2): along is 3, across 2, r 1 and the
    // cylinder 6 - 2 = 4. A height below two radii clamps to 0, leaving a sphere.
    float along = std::abs(scale[axis]);
    float across = largest(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = radius * across;
    // Bullet's height is the cylinder between the caps.
    float cylinder = std::max(height * along - 2 * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const glm::vec3& scale) const {
    if (!sharedMesh || sharedMesh->triangles().empty()) return nullptr;
    return std::make_unique<MeshShape>(*sharedMesh, scale);
}

std::shared_ptr<Component> BoxCollider::clone() const {
    auto copy = std::make_shared<BoxCollider>();
    copy->center = center;
    copy->size = size;
    copy->isTrigger = isTrigger;
    copy->setEnabled(enabled());
    return copy;
}

std::shared_ptr<Component> SphereCollider::clone() const {
    auto copy = std::make_shared<SphereCollider>();
    copy->center = center;
    copy->radius = radius;
    copy->isTrigger = isTrigger;
    copy->setEnabled(enabled());
    return copy;
}

std::shared_ptr<Component> CapsuleCollider::clone() const {
    auto copy = std::make_shared<CapsuleCollider>();
    copy->center = center;
    copy->radius = radius;
    copy->height = height;
    copy->direction = direction;
    copy->isTrigger = isTrigger;
    copy->setEnabled(enabled());
    return copy;
}

std::shared_ptr<Component> MeshCollider::clone() const {
    auto copy = std::make_shared<MeshCollider>();
    // The mesh is shared, while the copy builds its own shape.
    copy->sharedMesh = sharedMesh;
    copy->isTrigger = isTrigger;
    copy->setEnabled(enabled());
    return copy;
}

}  // namespace engine

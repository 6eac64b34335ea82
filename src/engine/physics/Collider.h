#pragma once
// Colliders: the shapes that physics queries hit. Each enabled collider on an active object
// is one object of the engine's collision world (Bullet's), filtered by its object's layer.
// Moving an object moves its collider at the next sync (Physics::syncTransforms, which the
// first query of each frame runs), as the engine syncs transforms before its queries.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Collider : public Behaviour {
public:
    const char* typeName() const override { return "Collider"; }
    ~Collider() override;

    bool isTrigger = false;

    // Call after changing the shape's dimensions (or the mesh): the shape is rebuilt.
    void shapeChanged() { shapeDirty_ = true; }

    // Internal to the physics world.
    struct Entry;
    Entry* entry() const { return entry_.get(); }
    // Brings the world's copy up to the transform and dimensions; false when nothing changed.
    bool sync();

protected:
    Collider();
    // The shape for the object's world scale, centred on the collider's origin.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
    // The shape's centre in the object's local space.
    virtual glm::vec3 localCenter() const { return glm::vec3(0.0f); }

    void onEnable() override;
    void onDisable() override;

private:
    void leaveWorld();

    std::unique_ptr<Entry> entry_;
    bool shapeDirty_ = true;
};

class BoxCollider : public Collider {
public:
    const char* typeName() const override { return "BoxCollider"; }
    std::shared_ptr<Component> clone() const override;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec3 localCenter() const override { return center; }
};

class SphereCollider : public Collider {
public:
    const char* typeName() const override { return "SphereCollider"; }
    std::shared_ptr<Component> clone() const override;
    glm::vec3 center{0.0f};
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec3 localCenter() const override { return center; }
};

class CapsuleCollider : public Collider {
public:
    const char* typeName() const override { return "CapsuleCollider"; }
    std::shared_ptr<Component> clone() const override;
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2;       // end to end, caps included
    int32_t direction = 1;  // the axis: 0 x, 1 y, 2 z

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec3 localCenter() const override { return center; }
};

// A triangle mesh (static geometry: level ground, walls).
class MeshCollider : public Collider {
public:
    const char* typeName() const override { return "MeshCollider"; }
    std::shared_ptr<Component> clone() const override;
    std::shared_ptr<Mesh> sharedMesh;

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
};

}  // namespace engine

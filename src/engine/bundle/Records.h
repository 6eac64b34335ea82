#pragma once
// The records that object-template, scene and data entries hold. The packer builds them
// from its text sources and hands them to BundleWriter; the engine decodes them back
// (RecordCodec) and builds objects from them (ObjectTreeBuilder).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/bundle/PropertyValue.h"

namespace engine {

// One component of an object: its registered type name (ComponentTypes) and property values.
struct ComponentRecord {
    std::string type;
    bool enabled = true;  // applies to behaviours
    std::vector<Property> properties;

    bool operator==(const ComponentRecord& other) const = default;
};

struct ObjectRecord {
    std::string name;
    int32_t parent = -1;  // index of an earlier object of the tree; -1 for a root
    bool active = true;
    int32_t layer = 0;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    std::vector<ComponentRecord> components;

    bool operator==(const ObjectRecord& other) const = default;
};

// Objects with parents listed before their children. A template has exactly one root, the
// first object; a scene any number of roots (in the scene's root order).
struct ObjectTreeRecord {
    std::vector<ObjectRecord> objects;

    // Appends an object under `parent` (-1: a root) and returns its index.
    int32_t add(std::string name, int32_t parent = -1) {
        ObjectRecord object;
        object.name = std::move(name);
        object.parent = parent;
        objects.push_back(std::move(object));
        return static_cast<int32_t>(objects.size() - 1);
    }

    bool operator==(const ObjectTreeRecord& other) const = default;
};

// A data asset: its type (such as "Sprite", "AnimationClip", "Material") and its fields.
struct DataRecord {
    std::string type;
    std::vector<Property> properties;

    bool operator==(const DataRecord& other) const = default;
};

}  // namespace engine

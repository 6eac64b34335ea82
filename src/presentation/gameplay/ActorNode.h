#pragma once
// Records of the level data the scene root holds: actors with their dependencies, and the
// nodes of a scene's group tree.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace presentation {

enum class EActorType : int32_t { Default = 0, Fence = 1, Space = 2 };

struct ActorNode {
    EActorType type = EActorType::Default;
    std::vector<ActorNode> depend;
    int32_t onlyID = 0;
    int32_t typeID = 0;
    int32_t parent = 0;
};

struct GroupNode {
    std::string name;
    glm::vec3 pos{0.0f}, euler{0.0f}, scale{1.0f}, size{0.0f};
    std::weak_ptr<engine::GameObject> obj;
    int32_t parent = 0;
    int32_t group = 0;
    std::weak_ptr<engine::GameObject> group_obj;
    std::vector<GroupNode> Children;
};

}  // namespace presentation

#pragma once
// Components by type from Lua: the type is a bound class table (Engine.Transform) or its
// name ("Transform"); a component matches when its bound type is that class or derives
// from it.
#include <lua.hpp>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "bridge/TypeInfo.h"

namespace script {

// The bound type named by the Lua value at idx, or null.
const bridge::TypeInfo* boundTypeAt(lua_State* L, int idx);
bool componentIs(const engine::Component& component, const bridge::TypeInfo* type);

// An engine object argument as a game object: itself, or the object of a component; else null.
engine::GameObject* gameObjectOf(const std::shared_ptr<engine::Object>& object);

std::shared_ptr<engine::Component> findComponent(const engine::GameObject& object, const bridge::TypeInfo* type);
std::vector<std::shared_ptr<engine::Component>> findComponents(const engine::GameObject& object,
                                                               const bridge::TypeInfo* type, bool inChildren,
                                                               bool includeInactive);

}  // namespace script

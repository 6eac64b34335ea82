/*
 * Resolves a type given by a script and finds components of that type on game objects. boundTypeAt
 * turns the Lua value into a TypeInfo, and the searches test each component against it through
 * componentIs. findComponent stops at the first match on one object, while findComponents can
 * descend through the transform hierarchy.
 */
#include "script/bind/ComponentLookup.h"

#include <string>

#include "bridge/Bridge.h"
#include "bridge/Registry.h"

namespace script {
namespace {

const bridge::TypeInfo* dynamicTypeOf(const engine::Component& component) {
    return bridge::findDynamicType(typeid(component));
}

// Appends matches depth first, parents before children. Without includeInactive an inactive object
// ends the walk for its whole subtree, and this applies to the starting object too.
void collect(const engine::GameObject& object, const bridge::TypeInfo* type, bool inChildren, bool includeInactive,
             std::vector<std::shared_ptr<engine::Component>>& out) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (const auto& c : object.components())
        if (componentIs(*c, type)) out.push_back(c);
    if (!inChildren) return;
    for (engine::Transform* child : object.transform()->children())
        collect(*child->gameObject(), type, true, includeInactive, out);
}

}  // namespace

const bridge::TypeInfo* boundTypeAt(lua_State* L, int idx) {
    if (lua_istable(L, idx)) return bridge::registry::typeOfClassTable(L, idx);
    // lua_type tells numbers from strings, so a number is refused here rather than converted to a
    // name.
    if (lua_type(L, idx) != LUA_TSTRING) return nullptr;
    // By name: look the class table up under the Engine module first, then the globals.
    std::string name = lua_tostring(L, idx);
    // The null entry stands for the globals, so a bound class in Engine wins over a global of the
    // same name.
    const char* modules[] = {"Engine", nullptr};
    for (const char* module : modules) {
        if (module) {
            lua_getglobal(L, module);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            lua_getfield(L, -1, name.c_str());
            // Dropping the module table leaves one value on the stack in both branches, which the
            // single pop below relies on.
            lua_remove(L, -2);
        } else {
            lua_getglobal(L, name.c_str());
        }
        const bridge::TypeInfo* type = lua_istable(L, -1) ? bridge::registry::typeOfClassTable(L, -1) : nullptr;
        lua_pop(L, 1);
        if (type) return type;
    }
    return nullptr;
}

// A null type, or a component whose class has no binding, matches nothing.
bool componentIs(const engine::Component& component, const bridge::TypeInfo* type) {
    const bridge::TypeInfo* own = dynamicTypeOf(component);
    return type && own && own->isA(type);
}

std::shared_ptr<engine::Component> findComponent(const engine::GameObject& object, const bridge::TypeInfo* type) {
    for (const auto& c : object.components())
        if (componentIs(*c, type)) return c;
    return nullptr;
}

std::vector<std::shared_ptr<engine::Component>> findComponents(const engine::GameObject& object,
                                                               const bridge::TypeInfo* type, bool inChildren,
                                                               bool includeInactive) {
    std::vector<std::shared_ptr<engine::Component>> out;
    collect(object, type, inChildren, includeInactive, out);
    return out;
}

engine::GameObject* gameObjectOf(const std::shared_ptr<engine::Object>& object) {
    if (auto* go = dynamic_cast<engine::GameObject*>(object.get())) return go;
    if (auto* component = dynamic_cast<engine::Component*>(object.get())) return component->gameObject().get();
    return nullptr;
}

}  // namespace script

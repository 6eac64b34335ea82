/*
 * Exposes SafeTween's scale tween to scripts through a single C function, doScale. Init registers
 * it twice: in the bound class table of Transform, where the receiver becomes argument 1, and in
 * the global TweenHelp table, where the transform is passed explicitly.
 */
#include "script/bind/TweenHelp.h"

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "bridge/CFunctions.h"
#include "bridge/Registry.h"
#include "bridge/TypeInfo.h"
#include "util/tween/SafeTween.h"

namespace script {
namespace {

constexpr int luaGlobalsIndex = -10002;

// The tween is made and pushed by C++ code that may throw (allocation): see bridge::catchHostErrors.
int doScale(lua_State* L) {
    bool fits = lua_gettop(L) == 3 && lua_type(L, 3) == LUA_TNUMBER;
    engine::Transform* target = nullptr;
    if (fits) {
        bridge::Box* box = bridge::toBox(L, 1);
        fits = box && bridge::castBox(*box, &bridge::typeInfoOf<engine::Transform>());
        // A destroyed transform is still a transform: the tween then runs on nothing.
        if (fits && !box->isDestroyedEngineObject())
            target = static_cast<engine::Transform*>(bridge::castBox(*box, &bridge::typeInfoOf<engine::Transform>()));
    }
    // Each check depends on fits, so a wrong count, duration or receiver ends in the same error as
    // a bad scale. lua_type is strict here: the string "2" is not taken as a number.
    const bool byNumber = fits && lua_type(L, 2) == LUA_TNUMBER;
    const glm::vec3* byVector = fits && !byNumber ? bridge::toObject<glm::vec3>(L, 2) : nullptr;
    if (!byNumber && !byVector) return luaL_error(L, "invalid arguments to method: TweenHelp.DOScale");
    const auto duration = static_cast<float>(lua_tonumber(L, 3));
    return bridge::catchHostErrors(L, [&] {
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        const glm::vec3 end = byVector ? *byVector : glm::vec3(static_cast<float>(lua_tonumber(L, 2)));
        bridge::pushObject(L, util::SafeTween::DOScale(target, end, duration));
        return 1;
    });
}

}  // namespace

void TweenHelp::Init(lua_State* L) {
    int top = lua_gettop(L);
    bridge::registry::pushClassTable(L, &bridge::typeInfoOf<engine::Transform>());
    // If there is no class table for Transform, the method is skipped but the global function is
    // still installed.
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "DOScale");
        lua_pushcfunction(L, doScale);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
    lua_getfield(L, luaGlobalsIndex, "TweenHelp");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setfield pops its value, so a copy is stored and the table itself stays on the
        // stack.
        lua_pushvalue(L, -1);
        lua_setfield(L, luaGlobalsIndex, "TweenHelp");
    }
    lua_pushstring(L, "DOScale");
    lua_pushcfunction(L, doScale);
    lua_rawset(L, -3);
    lua_settop(L, top);
}

}  // namespace script

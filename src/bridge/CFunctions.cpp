/*
 * Argument checks and error raising for host functions in the Lua C form; a failed check leaves
 * through a Lua error.
 */
#include "bridge/CFunctions.h"

#include "bridge/TypeInfo.h"

namespace bridge {
namespace {

// The array position is tried only when the named key is nil, so {1, 2, 3} gives y from [2]. A
// numeric string is refused, and the stack ends level.
bool numberField(lua_State* L, int idx, const char* name, int position, float& out) {
    lua_getfield(L, idx, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_rawgeti(L, idx, position);
    }
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
}

}  // namespace

void raiseError(lua_State* L, const std::string& message) {
    lua_pushlstring(L, message.data(), message.size());
    lua_error(L);
    __builtin_unreachable();
}

void checkArgCount(lua_State* L, int count) {
    int got = lua_gettop(L);
    if (got != count) luaL_error(L, "expected %d arguments, got %d", count, got);
}

glm::vec3 readVector3(lua_State* L, int idx) {
    // Made absolute because numberField pushes values before indexing again: with three slots, -1
    // becomes 3.
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    if (auto* v = toObject<glm::vec3>(L, idx)) return *v;
    glm::vec3 out(0.0f);
    if (lua_istable(L, idx) && numberField(L, idx, "x", 1, out.x) && numberField(L, idx, "y", 2, out.y) &&
        numberField(L, idx, "z", 3, out.z))
        return out;
    luaL_error(L, "bad argument #%d: a Vector3 expected, got %s", idx, luaL_typename(L, idx));
    return out;
}

}  // namespace bridge

/*
 * Turns bound host functions into Lua closures and runs them. pushMethod stores a Method in a
 * userdata that becomes the closure's upvalue; when a script calls the closure, dispatch tries
 * that Method's overloads in order and the first that fits runs. The rest serves binding time:
 * signatures for display and errors for incomplete descriptions.
 */
#include "script/bridge/Invoke.h"

#include <cassert>
#include <exception>
#include <new>

namespace bridge {
namespace {

// Only the address matters: it is a registry key that no string key can collide with.
char methodMetatableKey;

// Runs the destructor only; the memory block belongs to Lua, which frees it itself.
int collectMethod(lua_State* L) {
    static_cast<Method*>(lua_touserdata(L, 1))->~Method();
    return 0;
}

int dispatch(lua_State* L) {
    auto* method = static_cast<Method*>(lua_touserdata(L, lua_upvalueindex(1)));
    int count = lua_gettop(L);
    // Stays -1 when no overload fits, which keeps that case apart from a call that returns 0
    // results.
    int results = -1;
    bool failed = false;
    // Host exceptions stop here; the Lua error is raised after the catch block is left,
    // so the error's jump never skips a destructor.
    try {
        BoxLookupScope lookups;
        for (auto& overload : method->overloads) {
            if (overload->fits(L, 1, count)) {
                results = overload->call(L, 1);
                break;
            }
        }
    } catch (const std::exception& e) {
        // Lua copies the text here, while the exception still exists.
        lua_pushstring(L, e.what());
        failed = true;
    }
    if (failed) return lua_error(L);
    if (results < 0) return luaL_error(L, "invalid arguments to method: %s", method->fullName.c_str());
    // Overloads push their results above the arguments and never pop them.
    assert(lua_gettop(L) == count + results);
    return results;
}

}  // namespace

std::logic_error describedWrongly(const std::string& fullName, size_t expected, size_t described) {
    return std::logic_error(fullName + ": " + std::to_string(described) + " parameter name(s) for " +
                            std::to_string(expected) + " parameter(s); name each one where it is bound");
}

// Works on a copy, so repeated calls never add a second self. With a receiver, a described (n:
// number) comes out as (self, n: number).
Signature RawOverload::signature() const {
    Signature s = description_;
    for (auto& param : s.params)
        if (param.type.empty()) param.type = "any";
    if (receiver_) s.params.insert(s.params.begin(), Param{"self", luaTypeName(*receiver_)});
    return s;
}

void RawOverload::bindAt(const std::string& fullName, const TypeInfo* receiver) {
    receiver_ = receiver;
    if (!described_)
        throw std::logic_error(fullName + ": a function in the Lua C form needs its signature where it is bound, "
                               "as \"(name: type, ...): result\"");
}

void pushMethod(lua_State* L, Method method) {
    void* memory = lua_newuserdata(L, sizeof(Method));
    // The Method is built before the metatable is attached, so __gc cannot run on raw memory.
    new (memory) Method(std::move(method));
    lua_pushlightuserdata(L, &methodMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, collectMethod);
        lua_setfield(L, -2, "__gc");
        lua_pushlightuserdata(L, &methodMetatableKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, dispatch, 1);
}

}  // namespace bridge

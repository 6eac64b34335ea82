#pragma once
// Helpers for host functions written in the standard Lua C form (state in, result count
// out). Raising functions never return: they unwind to the caller's protected call.
//
// catchHostErrors is the one way a host error becomes a Lua error: a C++ exception must not
// cross LuaJIT's frames (the script would see only "C++ exception"), so the body runs
// inside a catch block that copies the message onto the Lua stack, and the error is raised
// once that block has been left, so its jump never skips a destructor:
//
//   int doThing(lua_State* L) { return bridge::catchHostErrors(L, [&] { ...; return 1; }); }
//
// Lua errors raised by the body pass through: they unwind as foreign exceptions, which only
// a catch (...) would stop.
#include <lua.hpp>

#include <exception>
#include <string>

#include <glm/vec3.hpp>

namespace bridge {

[[noreturn]] void raiseError(lua_State* L, const std::string& message);

// The body's result, or its host error's message raised as a Lua error.
template <class Body>
int catchHostErrors(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        lua_pushstring(L, error.what());
    }
    return lua_error(L);
}

// Raises "expected N arguments, got M" unless the call has exactly `count` arguments.
void checkArgCount(lua_State* L, int count);
// A 3-float vector from a bound vector value, a table {x, y, z} or {[1], [2], [3]}.
// Raises when the slot holds none of these.
glm::vec3 readVector3(lua_State* L, int idx);

}  // namespace bridge

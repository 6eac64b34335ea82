#pragma once
// Helpers for host functions written in the standard Lua C form (state in, result count
// out). Raising functions never return: they unwind to the caller's protected call.
#include <lua.hpp>

#include <exception>
#include <string>

#include <glm/vec3.hpp>

namespace bridge {

[[noreturn]] void raiseError(lua_State* L, const std::string& message);
// The host error's message as a Lua error. Call it outside the catch block that caught
// the error (copy the message first), so that unwinding never skips a destructor.
[[noreturn]] void raiseHostError(lua_State* L, const std::string& hostMessage);
// Raises "expected N arguments, got M" unless the call has exactly `count` arguments.
void checkArgCount(lua_State* L, int count);
// A 3-float vector from a bound vector value, a table {x, y, z} or {[1], [2], [3]}.
// Raises when the slot holds none of these.
glm::vec3 readVector3(lua_State* L, int idx);

}  // namespace bridge

#pragma once
// The body of a raw Lua C function that calls C++ code which may throw. A C++ exception
// must not cross LuaJIT's frames: the script would see only "C++ exception". Its message is
// copied onto the Lua stack in the catch block and raised once the block has been left, so
// the error's jump never skips a destructor. Lua errors raised by the body pass through.
//
//   int doThing(lua_State* L) { return util::catchHostErrors(L, [L] { ...; return 1; }); }
#include <lua.hpp>

#include <exception>

namespace util {

template <class Body>
int catchHostErrors(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        lua_pushstring(L, error.what());
    }
    return lua_error(L);
}

}  // namespace util

#pragma once
// The host's protected calls into Lua. Each runs with a message handler that leaves the
// error object as it is (the host sees the message a script's pcall would see) and records
// the stack at the point of the error beside it, so that the LuaException carries the
// traceback of where the error happened, not of where the host caught it.
#include <lua.hpp>

#include <string>

namespace bridge {

struct StateHandle;

// Pins the message handler in a new state's registry; the returned reference pushes it.
int installMessageHandler(lua_State* L);

// Pushes the message handler; the function and its arguments go on top of it.
void pushMessageHandler(lua_State* L, const StateHandle& state);

// Calls the function above the handler at `base` + 1 with its `nargs` arguments, keeping
// `nresults` results above the handler (the caller drops it with them). On a Lua error the
// stack is set back to `base` and LuaException is thrown.
void protectedCall(lua_State* L, int base, int nargs, int nresults);

// The error object at the top as a LuaException (with the traceback recorded for it, if
// any); the stack is set back to `base` first.
[[noreturn]] void throwLuaError(lua_State* L, int base);

}  // namespace bridge

#pragma once
// The libraries register into whatever state they are given; VM start-up first compares
// that state with the facade's own and logs a mismatch (the registration still goes on).
#include <lua.hpp>

namespace script {

// Logs "lua state not correct!" and returns false when state is not expected.
bool CheckLuaState(lua_State* state, lua_State* expected);

}  // namespace script

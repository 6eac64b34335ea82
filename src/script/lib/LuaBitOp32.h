#pragma once
// The "BitOp32" Lua library: nine 32-bit bitwise functions on signed int32 operands.
// Bad calls raise no Lua error; they return nil and a fixed message.
#include <lua.hpp>

namespace script {

class LuaBitOp32 {
public:
    static constexpr const char* rpcModuleName = "BitOp32";
    // The Lua 5.1 globals pseudo-index (LUA_GLOBALSINDEX, which lua.h defines as a macro).
    static constexpr int luaGlobalsIndex = -10002;

    // Opens the module in state: extends an existing global BitOp32 table, or creates
    // one when the global is not a table. Compare the state with the VM facade's first
    // (CheckLuaState).
    static void Init(lua_State* state);
};

}  // namespace script

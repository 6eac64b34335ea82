/*
 * Exposes the 32-bit operations to scripts as functions in a global table. Arguments are checked,
 * saturated to int32 and passed to the operation, whose result goes back as a Lua number. A
 * rejected call does not raise an error: it returns nil and a message, so scripts have to test the
 * first result.
 */
#include "script/lib/LuaBitOp32.h"

#include <cstdint>

#include "script/lib/BitOp32.h"

namespace script {
namespace {

// Init uses this constant as a pseudo-index, so the build stops if it differs from Lua's own.
static_assert(LuaBitOp32::luaGlobalsIndex == LUA_GLOBALSINDEX);

using Unary = int32_t (*)(int32_t);
using Binary = int32_t (*)(int32_t, int32_t);

int fail(lua_State* L, const char* message) {
    lua_pushnil(L);
    lua_pushstring(L, message);
    return 2;
}

// Saturation shows in results: 2147483648 becomes 2147483647, so And with 1 gives 1, not 0.
int32_t operand(lua_State* L, int index) { return bitop::ToInt32Saturated(lua_tonumber(L, index)); }

// Arguments are counted first (surplus ones count as wrong), then type-checked.
template <Binary op, bool checkTypes>
int binary(lua_State* L, const char* countMessage, const char* typeMessage) {
    if (lua_gettop(L) != 2) return fail(L, countMessage);
    // lua_isnumber also accepts strings that convert to numbers, such as "12". With checkTypes
    // false the message is never read, so it may be null.
    if (checkTypes && (!lua_isnumber(L, 1) || !lua_isnumber(L, 2))) return fail(L, typeMessage);
    lua_pushinteger(L, op(operand(L, 1), operand(L, 2)));
    return 1;
}

int lua_BitAnd(lua_State* L) {
    return binary<bitop::And, true>(L, "lua_BitAnd:参数数量错误", "lua_BitAnd:参数类型错误");
}
int lua_BitOr(lua_State* L) {
    return binary<bitop::Or, true>(L, "lua_BitOr:参数数量错误", "lua_BitOr:参数类型错误");
}
// Xor never checked its operands: a non-number counts as 0, and scripts rely on that.
int lua_BitXor(lua_State* L) { return binary<bitop::Xor, false>(L, "lua_BitXor:参数数量错误", nullptr); }
// The count wraps at 32: shifting 1 by 33 uses 33 & 31 = 1 and gives 2.
int lua_BitLShift(lua_State* L) {
    return binary<bitop::LShift, true>(L, "lua_BitLShift:参数数量错误", "lua_BitLShift:参数类型错误");
}
int lua_BitRShift(lua_State* L) {
    return binary<bitop::RShift, true>(L, "lua_BitRShift:参数数量错误", "lua_BitRShift:参数类型错误");
}
// Bit 31 is the sign bit, so setting it in 0 gives -2147483648.
int lua_BitSet(lua_State* L) {
    return binary<bitop::Set, true>(L, "lua_BitSet:参数数量错误", "lua_BitSet:参数类型错误");
}
int lua_BitGet(lua_State* L) {
    return binary<bitop::Get, true>(L, "lua_BitGet:参数数量错误", "lua_BitGet:参数类型错误");
}
int lua_BitClear(lua_State* L) {
    return binary<bitop::Clear, true>(L, "lua_BitClear:参数数量错误", "lua_BitClear:参数类型错误");
}

int lua_BitNot(lua_State* L) {
    if (lua_gettop(L) != 1) return fail(L, "lua_BitNot:参数数量错误");
    if (!lua_isnumber(L, 1)) return fail(L, "lua_BitNot:参数类型错误");
    lua_pushinteger(L, bitop::Not(operand(L, 1)));
    return 1;
}

constexpr luaL_Reg functions[] = {
    {"And", lua_BitAnd},       {"Or", lua_BitOr},   {"Xor", lua_BitXor},
    {"Not", lua_BitNot},       {"LShift", lua_BitLShift}, {"RShift", lua_BitRShift},
    {"Set", lua_BitSet},       {"Get", lua_BitGet}, {"Clear", lua_BitClear},
};

}  // namespace

// An existing global table is extended, keeping its other entries; any other value under that name
// is replaced by a new table.
void LuaBitOp32::Init(lua_State* state) {
    lua_getfield(state, LuaBitOp32::luaGlobalsIndex, rpcModuleName);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, rpcModuleName);
        lua_pushvalue(state, -2);
        // The raw write skips a __newindex handler on the globals table and leaves the new table
        // on the stack for the loop.
        lua_rawset(state, luaGlobalsIndex);
    }
    for (const luaL_Reg& function : functions) {
        lua_pushstring(state, function.name);
        lua_pushcfunction(state, function.func);
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

}  // namespace script

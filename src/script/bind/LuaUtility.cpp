/*
 * Gives scripts functions for checking objects, naming types, reading the clock and measuring Lua
 * memory. Init puts them into the global UtilProxy table. Host objects are recognised by their
 * bridge Box, whose TypeInfo supplies the class name and base chain; other values fall back to
 * fixed names from plainTypeName.
 */
#include "script/bind/LuaUtility.h"

#include <string>

#include "bridge/CFunctions.h"
#include "bridge/TypeInfo.h"
#include "util/toolbox/CoreUtility.h"

namespace script {
namespace {

constexpr int luaGlobalsIndex = -10002;  // LUA_GLOBALSINDEX of the Lua 5.1 API

// Null for plain Lua values and also for boxes that hold something other than an engine object.
bridge::Box* engineBox(lua_State* L, int idx) {
    bridge::Box* box = bridge::toBox(L, idx);
    return box && box->engineObject() ? box : nullptr;
}

// The class name scripts see for plain Lua values, as the bridge's host runtime names them.
const char* plainTypeName(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNUMBER: return "Double";
        case LUA_TSTRING: return "String";
        case LUA_TBOOLEAN: return "Boolean";
        case LUA_TTABLE: return "LuaTable";
        case LUA_TFUNCTION: return "LuaFunction";
        case LUA_TTHREAD: return "LuaThread";
        default: return "Object";
    }
}

// False covers nil, plain values, other host objects and destroyed engine objects alike;
// IsValideUObject tells the destroyed ones apart.
int isValideObject(lua_State* L) {
    bridge::checkArgCount(L, 1);
    bridge::Box* box = engineBox(L, 1);
    lua_pushboolean(L, box && !box->isDestroyedEngineObject());
    return 1;
}

// Returns -1 when the value is no engine object, 0 when it is a destroyed one and 1 when it is
// alive.
int isValideUObject(lua_State* L) {
    bridge::checkArgCount(L, 1);
    bridge::Box* box = engineBox(L, 1);
    lua_pushinteger(L, !box ? -1 : box->isDestroyedEngineObject() ? 0 : 1);
    return 1;
}

int getType(lua_State* L) {
    bridge::checkArgCount(L, 1);
    if (lua_isnil(L, 1)) return luaL_error(L, "lua Util.GetType value is null!");
    lua_pushstring(L, LuaUtility::typeName(L, 1));
    return 1;
}

// Returns 0 when the name is the value's own class, 1 when it is one of the base classes and -1
// otherwise. Plain values have no bases, so a number gives 0 for "Double" and -1 for "Object".
int isType(lua_State* L) {
    bridge::checkArgCount(L, 2);
    if (lua_isnil(L, 1)) return luaL_error(L, "lua Util.IsType object value is null!");
    if (lua_isnil(L, 2)) return luaL_error(L, "lua Util.IsType name value is null!");
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    if (!text) return luaL_error(L, "invalid arguments to method: UtilProxy.IsType");
    // Building the string may throw, and a C++ exception must not travel through Lua's C frames.
    return bridge::catchHostErrors(L, [&] {
        const std::string name(text, length);
        int result = -1;
        if (bridge::Box* box = bridge::toBox(L, 1)) {
            if (box->type->name == name) result = 0;
            else
                for (const bridge::TypeInfo* t = box->type->base; t; t = t->base)
                    if (t->name == name) {
                        result = 1;
                        break;
                    }
        } else if (name == plainTypeName(L, 1)) {
            result = 0;
        }
        lua_pushinteger(L, result);
        return 1;
    });
}

int getTime(lua_State* L) {
    bridge::checkArgCount(L, 0);
    return bridge::catchHostErrors(L, [L] {
        lua_pushnumber(L, util::CoreUtility::GetCurrentTimeDouble());
        return 1;
    });
}

// Result in megabytes. Lua reports whole kilobytes and the remaining bytes separately: 2048 and
// 512 give 2048.5 KB, about 2.0005 MB.
int getLuaGCSize(lua_State* L) {
    bridge::checkArgCount(L, 0);
    double kilobytes = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
    lua_pushnumber(L, kilobytes / 1024.0);
    return 1;
}

}  // namespace

const char* LuaUtility::typeName(lua_State* L, int idx) {
    if (bridge::Box* box = bridge::toBox(L, idx)) return box->type->name.c_str();
    return plainTypeName(L, idx);
}

void LuaUtility::Init(lua_State* L) {
    int top = lua_gettop(L);
    lua_getfield(L, luaGlobalsIndex, "UtilProxy");
    // An existing table is kept, so its other entries survive and only these six names are
    // overwritten.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, "UtilProxy");
        lua_pushvalue(L, -2);
        // The raw set bypasses any __newindex on the globals table and consumes the key and the
        // copy, leaving the new table on top for the loop below.
        lua_rawset(L, luaGlobalsIndex);
    }
    const luaL_Reg functions[] = {
        {"IsValideObject", isValideObject}, {"IsValideUObject", isValideUObject}, {"GetType", getType},
        {"IsType", isType},                 {"GetTime", getTime},                 {"GetLuaGCSize", getLuaGCSize},
    };
    for (const auto& f : functions) {
        lua_pushstring(L, f.name);
        lua_pushcfunction(L, f.func);
        lua_rawset(L, -3);
    }
    lua_settop(L, top);
}

}  // namespace script

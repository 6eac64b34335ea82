#include "bridge/ProtectedCall.h"

#include "bridge/LuaError.h"
#include "bridge/LuaRef.h"

namespace bridge {
namespace {

char tracebackKey;  // registry slot of the traceback of the last error that reached a handler

// Runs where the error was raised, before the stack unwinds. Level 1 is the function
// that raised it.
int recordTraceback(lua_State* L) {
    lua_pushlightuserdata(L, &tracebackKey);
    luaL_traceback(L, L, nullptr, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_settop(L, 1);
    return 1;
}

std::string takeTraceback(lua_State* L) {
    lua_pushlightuserdata(L, &tracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    std::string traceback;
    size_t n = 0;
    if (const char* s = lua_tolstring(L, -1, &n)) traceback.assign(s, n);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &tracebackKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return traceback;
}

}  // namespace

int installMessageHandler(lua_State* L) {
    lua_pushcfunction(L, recordTraceback);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void pushMessageHandler(lua_State* L, const StateHandle& state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, state.messageHandler);
}

void protectedCall(lua_State* L, int base, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, base + 1) != 0) throwLuaError(L, base);
}

void throwLuaError(lua_State* L, int base) {
    std::string message;
    size_t n = 0;
    if (const char* s = lua_tolstring(L, -1, &n)) message.assign(s, n);
    else message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    std::string traceback = takeTraceback(L);
    lua_settop(L, base);
    throw LuaException(message, std::move(traceback));
}

}  // namespace bridge

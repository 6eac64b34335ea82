/*
 * Publishes two functions that ignore their arguments and return fixed values; lua_setglobal pops
 * each one, so init leaves the stack balanced.
 */
#include "script/startup/RegisterCSFunctionGlobal.h"


namespace script {
namespace {

int zoneId(lua_State* L) {
    lua_pushinteger(L, 20001);
    return 1;
}

int editorPlaying(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

}  // namespace

void RegisterCSFunctionGlobal::init(lua_State* state) {
    lua_State* L = state;
    lua_pushcfunction(L, zoneId);
    lua_setglobal(L, "CI_GetZoneID");
    lua_pushcfunction(L, editorPlaying);
    lua_setglobal(L, "IS_EDITOR_PLAYING");
}

}  // namespace script
